#pragma once
// The QAM modulator's page (tree type 3), embedded in the main window's own tab "QAM
// Modulator" as fmQam1. Five sheets: the parameters with the live output rate and the two
// SI commands, the cable NIT, the PID filter, the NIT tree and the program order.
//
// Every exchange goes to the page's address at the port of the device selected in the
// tree, read when the exchange starts. A Set and a saved file carry the spare byte that
// only a read of this device can give, so neither is built unless the record was read from
// the device shown now (the operator is told to read it first); a read that fails leaves
// record and controls as they were. A loaded file is the operator's and goes as it is.
#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/RecordExchange.h"
#include "Modulator/QamWire.h"

#include <QFrame>
#include <QString>

#include <cstdint>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TRadioGroup;
class TfmNitTree;
class TfmProgram_order;
class TfmQamNIT;

// The reply time-outs of the page's exchanges (ms); tests shorten them.
struct QamTimeouts {
    int Read = kQamReadTimeoutMs;
    int Write = kQamWriteTimeoutMs;
    int Load = kQamLoadTimeoutMs;
    int Status = kQamStatusTimeoutMs;
    int OriginalSi = kQamOriginalSiTimeoutMs;
    int PidList = kQamPidListTimeoutMs;
    int PidFilter = kQamPidFilterTimeoutMs;
    int Nit = kQamNitTimeoutMs;
};

class TfmQam : public QFrame {
    Q_OBJECT

public:
    explicit TfmQam(QWidget* owner = nullptr);

    // Captions, and those of the program order and cable NIT editors.
    void InitFrame();
    // The device's address (at most 16 characters), also for the program order editor.
    // What the page kept of the device shown before (its record, what it passes, its
    // highest rate) is not this device's.
    void SetAddress(const QString& ip);
    QString Ip() const { return m_ip; }
    // The pictures of the PID list's marks: the pass mark is picture 4, the block mark 6.
    void SetImages(const TImageList* images);
    // A newly selected device starts with the page's look as made, which the window puts
    // back (platform/gui/ShownDevice.h): empty edits, the QAM mode, input and loop-out lists
    // and the encode mode without a choice, the insert boxes clear, "Enable" and "Yes", the
    // PID list empty and unusable. What the page holds beside its controls (the record, what
    // the device passes and whether the PID list's marks are its own, the highest rate, the
    // PID list's colours) is held for the device shown and goes with the look.

    // The read of the parameters; true when the device's record was shown. The operator's
    // Refresh reports a failure, the read on selection does not (the device may be away).
    bool GetParams(bool reportFailure);
    void BitBtn34Click();  // Refresh
    void BitBtn35Click();  // Set
    void StartMonitor();
    void StopMonitor();
    void tabParametersShow();
    void tabParametersHide();
    void SaveConfigFile(const QString& fileName);
    void LoadConfigFile(const QString& fileName);
    // The operator changed the text of an edit: format and range warnings.
    void Edit41Change();
    void Edit42Change();
    void Edit43Change();

    // Status poll.
    void Timer1Timer();
    void btnGetOrgSdtClick();
    void btnPsiEditClick();

    // PID filter sheet.
    void BitBtn42Click();  // Get PID
    void BitBtn44Click();  // Select PID
    void BitBtn20Click();  // Clear PID
    void ListView6Click(QTreeWidgetItem* row);
    void BitBtn43Click();  // PID Filter
    static bool RowPasses(const QTreeWidgetItem* row);

    // The cable NIT editor's Send; its other buttons, and the NIT tree's and program
    // order editor's, are their own.
    void fmQamNIT1btnSendClick();

    // The PIDs the device shown passes, as its last Get PID or the last filter it took gave
    // them (none while neither did), and the highest rate seen of it (Mbit/s).
    const std::vector<uint16_t>& PassedPids() const { return m_passedPids.Fields(); }
    double MaxRate() const { return *m_maxRate; }

    QTabWidget* PageControl9;
    QWidget* tabParameters;
    QWidget* tabNitParameters;
    QWidget* tabPidFilter;
    QWidget* tabNitParse;
    QWidget* tabProgramOrder;

    QLabel* lblQamMode;
    QComboBox* ComboBox1;   // QAM mode
    QLabel* lblCircleMode;
    QComboBox* ComboBox15;  // loop-out
    QLabel* lblSymbolRate;
    QLineEdit* Edit41;      // symbol rate, Msym/s
    QLabel* lblInputMode;
    QComboBox* ComboBox2;   // input
    QLabel* lblRfAtt;
    QLineEdit* Edit42;      // RF attenuation, dB
    QLabel* lblFrequency;
    QLineEdit* Edit43;      // frequency, MHz
    QLabel* lblBitRate;
    QLineEdit* Edit92;      // current rate, Mbit/s
    QLabel* lblMaxBitRate;
    QLineEdit* Edit93;      // highest rate, Mbit/s
    QGroupBox* gbNitInsert;
    QRadioButton* RadioButton61;  // "Enable"
    QRadioButton* RadioButton62;  // "Disable"
    QGroupBox* gbFreqReverse;
    QRadioButton* RadioButton63;  // "Yes"
    QRadioButton* RadioButton64;  // "no"
    TRadioGroup* rgEncodeMode;
    QCheckBox* cbPatIns;
    QCheckBox* cbPmtIns;
    QCheckBox* cbSdtIns;
    QPushButton* BitBtn34;  // Refresh
    QPushButton* BitBtn35;  // Set
    QPushButton* btnPsiEdit;
    QPushButton* btnGetOrgSdt;
    QTimer* Timer1;

    QTreeWidget* ListView6;
    QPushButton* BitBtn44;  // Select PID
    QPushButton* BitBtn20;  // Clear PID
    QPushButton* BitBtn42;  // Get PID
    QPushButton* BitBtn43;  // PID Filter
    QLabel* Label58;

    TfmQamNIT* fmQamNIT1;
    TfmNitTree* fmNitTree1;
    TfmProgram_order* fmProgram_order1;

    QamTimeouts Timeouts;

private:
    void ParamsToControls();
    // The three lists and edits hold something to send.
    bool Complete() const;
    // The record to send from the controls and the last read; false after the operator
    // was told why (a text that is no number, a value its field cannot hold).
    bool ControlsToParams(QamParams* params);
    // The record a Set or a saved file carries; false after the operator was told why (the
    // record was not read from this device, an entry is missing or does not convert).
    bool ParamsToSend(QamParams* params);
    void EditChange(QLineEdit* edit, double limit, bool limitIncluded, const char* format, const char* range);
    void AddPidRows(const std::vector<uint16_t>& pids, bool all);
    void SetRowMark(QTreeWidgetItem* row, bool pass);
    void SetPidListUsable(bool usable);

    QString m_ip;
    // What the page holds of the device it shows, forgotten with the sheet's look when the
    // window gives it another.
    DeviceRecord<QamParams> m_params { this };
    // What the device shown passes: Select PID marks its rows by it, so only what this
    // device's read (or a filter it took) gave.
    DeviceRecord<std::vector<uint16_t>> m_passedPids { this };
    // The marks of the PID list, every row, are the device's: its rows came of what this
    // device passes (Get PID, or Select PID once that is known), or the operator gave each
    // row its mark (Clear PID). PID Filter sends the whole map, so it goes only then; the
    // marks Select PID gives as made (the null PID alone) are none of the device's.
    DeviceReadMark m_pidMapOfDevice { this };
    DeviceHeld<double> m_maxRate { this, 0.0 };
    // The PID list's colours say whether it holds rows of the device shown to choose from;
    // the look puts back whether the list is enabled, not its colours, so they go back
    // here, with the look.
    class TPidListColours final : public HeldForDevice {
    public:
        explicit TPidListColours(TfmQam* page)
            : HeldForDevice(page)
            , m_page(page)
        {
        }

    protected:
        void ForgetDevice() override { m_page->SetPidListUsable(false); }

    private:
        TfmQam* m_page;
    };
    TPidListColours m_pidListColours { this };
    const TImageList* m_images = nullptr;
};
