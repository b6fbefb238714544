#pragma once
// The encoder-multiplexer's page (tree type 13): a plain frame that the main window holds
// once on a tab of its own. The encoder part shows the four channels' parameters
// (TfmEnParams) and the output settings; the multiplex part holds the channels' alarm
// lamps, the live output rate, the PID filter and the NIT editor. The status thread tells
// the page when its device comes and goes and hands it the alarm replies (DTV_DEV_GUI,
// ShowAlarmLamps), always on the user-interface thread.
//
// Every exchange runs on a worker in the page's name (DeviceCall) and goes to the page's
// address on the port of the device selected in the tree. The monitor polls in the
// background (StartDevicePoll): its tick is skipped while its last poll or an exchange of
// the page is in flight, and a reading that comes after the page was given another
// address is dropped.
//
// Confirm sends the whole parameter record, reserved bytes and fields no control shows
// included, so it goes only to the device whose Get gave the record (or after a
// configuration file the operator loaded while it was shown). Everything else the page
// keeps from a read (the Auto flags, the output tables, the PID pass list, the highest
// rate the monitor saw) is held for the device it came from: the window shows the page's
// sheet another device (ShowDevice), the page goes back to its look before any device and
// forgets it all, and a write that would carry it, or clear what it never read, asks the
// operator to read this device first.
#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/RecordExchange.h"
#include "DEVFRAME/WriteSequence.h"
#include "Partial/EnMul/EnMulRecord.h"
#include "z/transparent.h"

#include <QFrame>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QChartView;
class QGroupBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QPushButton;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TRadioGroup;
class TYesNoShape;
class TfmEnParams;
class TfmNIT;
class TfmTransparentTransmit;
class TfrPidFilter;

// The device tree's type of the encoder-multiplexer.
constexpr int kEnMulTreeType = 13;

class TfmEn_Mul : public QFrame, public DTV_DEV_GUI {
    Q_OBJECT

public:
    explicit TfmEn_Mul(QWidget* owner = nullptr);

    void InitFrame();
    // The address the page's exchanges go to. The window has shown the sheet this device
    // first (ShowDevice): what the page held of the device shown before is gone by then.
    void SetAddress(const QString& ip);
    // Where a write sequence given up part-way is written down (the window's report list).
    void SetWriteLog(TMainInterface* main) { m_main = main; }
    QString Address() const { return m_ip; }

    void btnGetClick();
    void btnSetClick();
    // What the page reads when its device is selected: Get, every input list, every output
    // list, in that order. The first exchange the device does not answer at all ends them
    // (a silent device costs one wait, not one per list). No failure shows: the selection
    // reads quietly, and a box would hold the operator's next click on the tree.
    void ReadSelectedDevice();
    void ParamsToControls(const EnMulParams& params);
    // False, after the operator was shown why, when a text does not convert.
    bool ControlsToParams(EnMulParams* params);
    // The operator ticked or cleared channel 1..4's Auto box.
    void AutoClick(int channel);

    void Online() override;
    void Offline() override;
    bool IsOnline() const { return m_online; }
    void ShowAlarmLamps(const uint8_t* reply, int length);

    void pgcMulChange();
    void Timer1Timer();
    void UpdateMonitor();
    void frPidFilter1btnGetPidFilterTableClick();
    void frPidFilter1btnWritePidFilterTableClick();
    void fmNIT1btnSendClick();
    void btnPsiEditorClick();

    // --- program multiplex -----------------------------------------------------------
    void RefreshAllInputs();
    void RefreshInputNode(QTreeWidgetItem* node);
    void btnRefreshInputClick();
    void btnRefreshOutClick();
    void SelectProgram(QTreeWidgetItem* node, uint8_t value);
    void btnSelectPrgClick();
    void btnUnSelectClick();
    void btnModifPrgClick();
    // The output table of channel 1..5 as the last successful read of the device shown
    // brought it (an empty one before).
    const PrgTable& OutputTable(int channel) const;
    // How long an input list may take (the device scans its input).
    int InputListTimeoutMs = kEnMulInputListTimeoutMs;
    // The monitor's wait for a reading.
    int RealtimeTimeoutMs = kEnMulRealtimeTimeoutMs;

    // --- configuration file (Local Save / Local Load) ------------------------------------
    // Everything is read before the file is touched; a file is written whole or not at all.
    void SaveConfigFile(const QString& fileName);
    // A file that does not check out whole sends nothing.
    void LoadConfigFile(const QString& fileName);

    // --- PID pass list ------------------------------------------------------------------
    void btnAddClick();
    void btnGetTransparentTransmitTableClick();
    void btnSetTransparentTransmitTableClick();

    // The largest output rate (kbit/s) the monitor saw of the device shown.
    int MaxRate() const { return *m_maxRate; }

    // --- controls --------------------------------------------------------------------
    QTabWidget* pgcEnMul = nullptr;
    QWidget* tabEn = nullptr;
    QTabWidget* PageControl3 = nullptr;
    QWidget* TabSheet7 = nullptr;
    QWidget* TabSheet8 = nullptr;
    QWidget* TabSheet9 = nullptr;
    QWidget* TabSheet10 = nullptr;
    std::array<TfmEnParams*, kEnMulEncoderChannels> fmEnParams {};
    QWidget* tabGeneralParams = nullptr;
    TRadioGroup* rgNitInsert = nullptr;
    QLabel* lblOutput_stream = nullptr;
    QLineEdit* edtbOutput_stream = nullptr;
    QLabel* lblOutputUnit = nullptr;
    QLabel* lblStreamId = nullptr;
    QLineEdit* edtStreamId = nullptr;
    QLabel* lblOrgNetworkId = nullptr;
    QLineEdit* edtOrgNetworkId = nullptr;
    QPushButton* btnPsiEditor = nullptr;
    QPushButton* btnGet = nullptr;
    QPushButton* btnSet = nullptr;

    QWidget* TabSheet2 = nullptr;
    QTabWidget* pgcMul = nullptr;
    QWidget* TabSheet31 = nullptr;
    QGroupBox* gbAlarm = nullptr;
    std::array<QLabel*, kEnMulEncoderChannels> lblAlarm {};
    std::array<TYesNoShape*, kEnMulEncoderChannels> Shape {};  // Shape3 .. Shape6
    QTreeWidget* tvInputProgram = nullptr;
    QTreeWidget* tvOut1Program = nullptr;
    QPushButton* btnRefreshInput = nullptr;
    QPushButton* btnSelectPrg = nullptr;
    QPushButton* btnUnSelect = nullptr;
    QPushButton* btnModifPrg = nullptr;
    QPushButton* btnRefreshOut = nullptr;
    QWidget* TabSheet35 = nullptr;
    TfmTransparentTransmit* fmTransparentTransmit1 = nullptr;
    // The list and its buttons, which the embedded frame owns.
    QTreeWidget* lvTransparentTransmit = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnGetTransparentTransmitTable = nullptr;
    QPushButton* btnSetTransparentTransmitTable = nullptr;
    QWidget* tabMonitor = nullptr;
    QChartView* Chart1 = nullptr;
    QLineSeries* Series1 = nullptr;
    QLineEdit* edtCurPrgCount = nullptr;
    QLineEdit* edtCurStream = nullptr;
    QLineEdit* edtMaxStream = nullptr;
    QTimer* Timer1 = nullptr;
    QWidget* TabSheet52 = nullptr;
    TfrPidFilter* frPidFilter1 = nullptr;
    QWidget* TabSheet34 = nullptr;
    TfmNIT* fmNIT1 = nullptr;

private:
    // How a read of the page ended: all came, something failed, or the device said nothing
    // at all (the reads after it were not asked). None of them shows a message.
    enum class ReadOutcome { Read, Failed, Silent };
    ReadOutcome ReadParamsAndFlags();
    ReadOutcome ReadAllInputs();
    ReadOutcome ReadAllOutputs();
    void ShowMonitor(const EnMulRealtime& status);
    WriteLog Log() const;

    void BuildControls();
    QWidget* BuildEncoderSheet();
    QWidget* BuildGeneralSheet();
    QWidget* BuildMultiplexSheet();
    QWidget* BuildMonitorSheet();
    void PaintLamps(const QColor& color);
    QWidget* BuildProgramSheet();
    QWidget* BuildPidPassSheet();
    void ResetTree(QTreeWidget* tree, const QString& rootText);
    // Reads output channel ch with the flag and refills its node; the table replaces the
    // kept one only when the read came.
    void RefreshOutputNode(int channel, int flag);
    bool EditPassEntry(TransparentTransmitEntry& entry);

    QString m_ip;
    bool m_online = false;
    TMainInterface* m_main = nullptr;
    // The Auto boxes stand for the device's flags once a flag read of it came; a click
    // sends all four.
    DeviceReadMark m_autoFlags { this };
    // The PID pass list was read whole from this device: Transparent writes every channel,
    // and would clear those the list never showed.
    DeviceReadMark m_passRead { this };
    // The record of the last complete Get, and the device it came from: bytes no control
    // owns go back as read, to that device only.
    DeviceRecord<EnMulParams> m_params { this };
    // The output tables of channels 1..5 as the last reads of the device shown brought them
    // (none before a read), and the read each came from.
    DeviceHeld<std::array<std::shared_ptr<const PrgTable>, kEnMulInputChannels>> m_out { this };
    static_assert(kEnMulInputChannels == 5, "one mark per output channel");
    std::array<DeviceReadMark, kEnMulInputChannels> m_outRead { DeviceReadMark(this), DeviceReadMark(this),
                                                                 DeviceReadMark(this), DeviceReadMark(this),
                                                                 DeviceReadMark(this) };
    DeviceHeld<int> m_maxRate { this, 0 };
};
