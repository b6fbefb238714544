#pragma once
// The page of the two-output multiplexer of type 0x47 (tree types 11 and 15): a plain frame
// that the main window puts on one of its own tabs and drives directly. Five sheets: the
// program trees with the routing commands, the output parameters, the PID pass-through
// list, a live bit-rate monitor, and the embedded NIT editor. Program lists and routing go
// through the page's model (TMux_4OutMul); the configuration file saves everything the
// device holds and loads it back into a device.
//
// Every exchange runs on a worker in the page's name (DeviceCall); the monitor's tick is
// skipped while one is in flight.
#include "Partial/Mux4Out/Mux4OutModel.h"

#include <QFrame>
#include <QString>

#include <memory>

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

class TfmMux_4Out : public QFrame {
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
    void Activate();
    void RefreshOutputTrees();
    // Local Save / Local Load (tree type 11).
    void SaveConfigFile(const QString& fileName);
    void LoadConfigFile(const QString& fileName);
    void MarkRoutedInputs(QTreeWidget* outputTree, int output);

    TMux_4OutMul* Model() const { return m_model.get(); }
    // The highest rates the monitor saw (kbit/s), for the whole run of the program.
    static int MaxRateA;
    static int MaxRateB;

    // --- controls --------------------------------------------------------------------
    QTabWidget* PageControl1 = nullptr;
    QWidget* tbsChunnelData = nullptr;
    QWidget* tbsRemoteParameters = nullptr;
    QWidget* tbsPidTransparentTransport = nullptr;
    QWidget* tbsRealTimeData = nullptr;
    QWidget* tbsNitTable = nullptr;

    QTreeWidget* tvInputProgram = nullptr;
    QTreeWidget* tvOut1Program = nullptr;
    QTreeWidget* tvOut2Program = nullptr;
    QPushButton* btnRefreshInput = nullptr;
    QPushButton* btnSelectChaPrg = nullptr;
    QPushButton* btnSelectChbPrg = nullptr;
    QPushButton* btnUnSelect = nullptr;
    QPushButton* btnModifPrg = nullptr;
    QPushButton* btnRefreshCha = nullptr;
    QPushButton* btnRefreshChb = nullptr;
    QLabel* lblTimeOut = nullptr;
    QLineEdit* edtMuxTimeout = nullptr;

    QGroupBox* gbChunnelA = nullptr;
    QGroupBox* gbChunnelB = nullptr;
    QLineEdit* edtbOutput_stream_A = nullptr;
    QLineEdit* edtbOutput_stream_B = nullptr;
    QPushButton* btnGet_Output_stream_A = nullptr;
    QPushButton* btnGet_Output_stream_B = nullptr;
    QPushButton* btnSet_Output_stream_A = nullptr;
    QPushButton* btnSet_Output_stream_B = nullptr;
    QLineEdit* edtStreamId_A = nullptr;
    QLineEdit* edtStreamId_B = nullptr;
    QPushButton* btnGetStreamId_A = nullptr;
    QPushButton* btnGetStreamId_B = nullptr;
    QPushButton* btnSetStreamId_A = nullptr;
    QPushButton* btnSetStreamId_B = nullptr;
    QRadioButton* rbSDT_InsertA = nullptr;
    QRadioButton* rbSDT_InsertADisable = nullptr;
    QRadioButton* rbSDT_InsertB = nullptr;
    QRadioButton* rbSDT_InsertBDisable = nullptr;
    QPushButton* btnChASdtInsertGet = nullptr;
    QPushButton* btnChASdtInsertSet = nullptr;
    QPushButton* btnChBSdtInsertGet = nullptr;
    QPushButton* btnChBSdtInsertSet = nullptr;
    QRadioButton* rbChA_NitInsertEn = nullptr;
    QRadioButton* rbChA_NitInsertDi = nullptr;
    QRadioButton* rbChB_NitInsertEn = nullptr;
    QRadioButton* rbChB_NitInsertDi = nullptr;
    QPushButton* btnChANitInsertGet = nullptr;
    QPushButton* btnChANitInsertSet = nullptr;
    QPushButton* btnChBNitInsertGet = nullptr;
    QPushButton* btnChBNitInsertSet = nullptr;
    QPushButton* btnPsiEditor = nullptr;
    QGroupBox* gbPidMapping = nullptr;
    QRadioButton* rbPidMap = nullptr;
    QRadioButton* rbPidNotMap = nullptr;
    QPushButton* btnPidMappingGet = nullptr;
    QPushButton* btnPidMappingSet = nullptr;

    QTreeWidget* lvTransparentTransmit = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnModify_TT_Table = nullptr;
    QPushButton* btnGetTransparentTransmitTable = nullptr;
    QPushButton* btnSetTransparentTransmitTable = nullptr;
    QPushButton* btnClear = nullptr;

    QLineEdit* edtCurPrgCount1 = nullptr;
    QLineEdit* edtCurStream1 = nullptr;
    QLineEdit* edtMaxStream1 = nullptr;
    QLineEdit* edtCurPrgCount2 = nullptr;
    QLineEdit* edtCurStream2 = nullptr;
    QLineEdit* edtMaxStream2 = nullptr;
    QChartView* Chart1 = nullptr;
    QLineSeries* Series1 = nullptr;
    QLineSeries* Series2 = nullptr;

    TfmNIT* fmNIT1 = nullptr;
    QTimer* Timer1 = nullptr;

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    QWidget* BuildChannelDataSheet();
    QWidget* BuildParametersSheet();
    QWidget* BuildPidPassSheet();
    QWidget* BuildMonitorSheet();
    QGroupBox* BuildOutputGroup(int output);
    void ResetTree(QTreeWidget* tree, const QString& rootText);
    void AddTransparentRow(const PidPassItem& item);
    void ShowTransparentRow(QTreeWidgetItem* row, const PidPassItem& item, const QString& outputText);
    // The dialog's entry as a row; false after the operator was told what is wrong.
    bool ItemFromDialog(class TfrmTransparentTransmit* dialog, PidPassItem* item, QString* outputText);

    std::unique_ptr<TMux_4OutMul> m_model;
    QWidget* m_shownSheet = nullptr;
};
