#pragma once
// The page of the two-output multiplexer of type 0x47 (tree types 11 and 15): a plain frame
// that the main window puts on one of its own tabs and drives directly. Five sheets: the
// program trees with the routing commands, the output parameters, the PID pass-through
// list, a live bit-rate monitor, and the embedded NIT editor. Program lists and routing go
// through the page's model (TMux_4OutMul); the configuration file saves everything the
// device holds and loads it back into a device.
//
// What the page holds of a device (the lists, the transparent list's read, the PID
// remapping code, the monitor's maxima) is held for the device shown: when the window shows
// the page's sheet another device (ShowDevice) the page goes back to its look before any
// device and forgets it all.
//
// Every exchange of the operator runs on a worker in the page's name (DeviceCall); the
// monitor's tick reads in the background (StartDevicePoll) and is skipped while an exchange
// of the page or its previous tick is out. A command made of several reads stops at the
// first one the device does not answer at all and says it failed once.
#include "DEVFRAME/RecordExchange.h"
#include "TwoOutputMux/Mux4OutModel.h"
#include "TwoOutputMux/PidPassList.h"
#include "TwoOutputMux/TwoOutputSheets.h"

#include <QFrame>
#include <QString>

#include <memory>
#include <optional>

class QChart;
class QChartView;
class QGroupBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TfmNIT;

class TfmMux_4Out : public QFrame, public TTwoOutputSheets {
    Q_OBJECT

public:
    explicit TfmMux_4Out(QWidget* parent = nullptr);
    ~TfmMux_4Out() override;

    // --- what the main window calls on a selection of tree type 11 or 15, in this order ---
    void StopTimer();
    void InitFrame();
    void ApplyUiTexts();
    void SetAddress(const QString& ip);
    bool Online = false;
    // Ends with the list format's query; how that exchange ended.
    ExchangeResult Activate();
    void RefreshOutputTrees();
    // Local Save / Local Load (tree type 11).
    void SaveConfigFile(const QString& fileName);
    void LoadConfigFile(const QString& fileName);
    void MarkRoutedInputs(QTreeWidget* outputTree, int output);

    TMux_4OutMul* Model() const { return m_model.get(); }
    // Where a write given up part-way is written down, and the tree type it names.
    void SetWriteLog(TMainInterface* main, int devType);
    // The highest rates (kbit/s) of outputs A and B the monitor saw of the device shown.
    int MaxRateA() const { return *m_maxRateA; }
    int MaxRateB() const { return *m_maxRateB; }

    // --- controls (the shared ones are TTwoOutputSheets') -----------------------------
    QTimer* Timer1 = nullptr;
    // How long a monitor tick waits for the device's status.
    int PollTimeoutMs = kRealtimeStatusTimeoutMs;

    // --- handlers --------------------------------------------------------------------
    void btnRefreshInputClick();
    void btnSelectChaPrgClick();
    void btnSelectChbPrgClick();
    void btnUnSelectClick();
    void btnModifPrgClick();
    void btnRefreshChaClick();
    void btnRefreshChbClick();
    void btnGet_Output_streamClick(int output);
    void btnSet_Output_streamClick(int output);
    void btnGetStreamIdClick(int output);
    void btnSetStreamIdClick(int output);
    void btnSdtInsertGetClick(int output);
    void btnSdtInsertSetClick(int output);
    void btnNitInsertGetClick(int output);
    void btnNitInsertSetClick(int output);
    void tbsRemoteParametersShow();
    void PageControl1Change();
    void Timer1Timer();
    void edtMuxTimeoutChange();
    void btnPsiEditorClick();
    void btnPidMappingGetClick();
    void btnPidMappingSetClick();
    void btnGetTransparentTransmitTableClick();
    void btnClearClick();
    void btnDeleteClick();
    void btnAddClick();
    void btnModify_TT_TableClick();
    void btnSetTransparentTransmitTableClick();

    // The rows of the transparent-transmit list, in list order.
    std::vector<PidPassItem> TransparentItems() const;

private:
    // The reads behind the Get buttons: the control shows what came; nothing is said.
    ExchangeResult ReadRate(int output);
    ExchangeResult ReadTsId(int output);
    ExchangeResult ReadSdt(int output);
    ExchangeResult ReadNit(int output);
    ExchangeResult ReadTransparentList();
    // The eight output parameters, A then B, as long as the run goes on.
    void ReadParameters(TReadRun& run);
    void ShowRealtimeStatus(const RealtimeStatus& s);
    void BuildControls();
    // Every edit wide enough for the widest text it shows.
    void FitEdits();
    void BuildParametersSheet();
    QGroupBox* BuildOutputGroup(int output);

    std::unique_ptr<TMux_4OutMul> m_model;
    std::unique_ptr<TPidPassList> m_pidPass;
    // The transparent list was read whole from this device: Send writes every channel, and
    // would clear those the list never showed.
    DeviceReadMark m_passRead { this };
    // The remapping code the last Get of the device shown brought (-1: none); a code of
    // neither meaning shows neither button, and an unchanged Set writes it back.
    DeviceHeld<std::optional<int>> m_pidRemap { this };
    // The monitor of the device shown answered once: from then on a tick it does not answer
    // shows zeros.
    DeviceHeld<bool> m_monitorAnswered { this, false };
    DeviceHeld<int> m_maxRateA { this, 0 };
    DeviceHeld<int> m_maxRateB { this, 0 };
    QWidget* m_shownSheet = nullptr;
};
