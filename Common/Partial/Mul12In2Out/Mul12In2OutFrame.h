#pragma once
// The page of the twelve-input IP multiplexer (type 0x60): the programs of twelve input
// channels routed to output A, B or neither, the outputs' rates, TS ids, SDT and NIT
// insertion and IP destinations, the PID pass-through list, a live rate monitor and the
// embedded NIT editor. The page of type 0x79 is this page with its own kind (Mul12Kind) and
// additions; every exchange takes the kind's type byte.
//
// Every exchange of the operator runs on a worker in the page's name (DeviceCall) and goes
// to the device selected in the tree; the trees and controls change once it is over. The
// monitor reads in the background (StartDevicePoll). A command made of several reads stops
// at the first one the device does not answer at all and says it failed once; what
// activation reads fails without a word.
#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/RecordExchange.h"
#include "Partial/Mul12In2Out/Mul12In2OutRecord.h"
#include "TwoOutputMux/Mux4OutModel.h"
#include "TwoOutputMux/PidPassList.h"
#include "TwoOutputMux/TwoOutputSheets.h"
#include "z/zeroed.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QChartView;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QGridLayout;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TIPEdit;
class TfmNIT;

class TfmMul12In2Out : public TfmDev, public TTwoOutputSheets {
    Q_OBJECT

public:
    explicit TfmMul12In2Out(QWidget* owner = nullptr) : TfmMul12In2Out(owner, kMul12Kind60) {}

    void SetAddress(const char* ip, int port) override;
    void SetActive(bool active) override;
    void InitFrame() override;
    void FactorySetting() override {}
    // What activation reads when the device is listed online (the status thread never sets
    // the Online flag of these pages).
    virtual void ActivatedOnline();
    void MonitorTick() override;
    void SetImages(const TImageList* images) override;

    const Mul12Kind& Kind() const { return m_kind; }
    PrgTable& InTable(int channel) { return m_tables.In[std::size_t(channel - 1)]; }
    PrgTable& OutTable(int channel) { return m_tables.Out[std::size_t(channel - 1)]; }
    // The highest rates the monitor saw of the device shown (kbit/s as the kind counts);
    // none again for each device shown.
    int MaxRateA() const { return *m_maxA; }
    int MaxRateB() const { return *m_maxB; }

    // How long a monitor tick waits for the device's status.
    int PollTimeoutMs = kRealtimeStatusTimeoutMs;

    // --- controls of this page (the shared ones are TTwoOutputSheets') ------------------
    QCheckBox* chbEnableAIpOut = nullptr;
    QCheckBox* chbEnableBIpOut = nullptr;
    QWidget* pnlIpA = nullptr;
    QWidget* pnlIpB = nullptr;
    TIPEdit* ipA = nullptr;
    TIPEdit* ipB = nullptr;
    QLabel* lblAPort = nullptr;
    QLabel* lblBPort = nullptr;
    QLineEdit* edtAPort = nullptr;
    QLineEdit* edtBPort = nullptr;
    QPushButton* btnGet = nullptr;
    QPushButton* btnSet = nullptr;

    QGroupBox* gbBitRateA = nullptr;
    QGroupBox* gbBitRateB = nullptr;
    QLabel* lblOutputStreamA = nullptr;
    QLabel* lblOutputStreamB = nullptr;
    QLabel* lblMbpsA = nullptr;
    QLabel* lblMbpsB = nullptr;
    QGroupBox* gbTS_IDA = nullptr;
    QGroupBox* gbTS_IDB = nullptr;
    QLabel* lblTS_IDA = nullptr;
    QLabel* lblTS_IDB = nullptr;
    QGroupBox* gbSDT_InsertA = nullptr;
    QGroupBox* gbSDT_InsertB = nullptr;
    QGroupBox* rgChaNitInsert = nullptr;
    QGroupBox* rgChbNitInsert = nullptr;

    // --- handlers --------------------------------------------------------------------
    virtual void btnRefreshInputClick();
    void btnSelectChaPrgClick();
    void btnSelectChbPrgClick();
    void btnUnSelectClick();
    void btnModifPrgClick();
    void btnRefreshChaClick();
    void btnRefreshChbClick();
    void btnRateGetClick(int output);
    void btnRateSetClick(int output);
    void btnStreamIdGetClick(int output);
    void btnStreamIdSetClick(int output);
    void btnSdtInsertGetClick(int output);
    void btnSdtInsertSetClick(int output);
    void btnNitInsertGetClick(int output);
    void btnNitInsertSetClick(int output);
    void tbsRemoteParametersShow();
    void btnPsiEditorClick();
    void btnPidMappingGetClick();
    void btnPidMappingSetClick();
    void btnGetClick();
    void btnSetClick();
    void chbEnableAIpOutClick();
    void chbEnableBIpOutClick();
    void btnGetTransparentTransmitTableClick();
    void btnAddClick();
    void btnModify_TT_TableClick();
    void btnDeleteClick();
    void btnClearClick();
    void btnSetTransparentTransmitTableClick();
    void fmNIT1btnSendClick();
    void edtMuxTimeoutChange();

    // The rows of the transparent-transmit list, in list order.
    std::vector<PidPassItem> TransparentItems() const;

protected:
    TfmMul12In2Out(QWidget* owner, const Mul12Kind& kind);

    // Output 0, 1 or 2 for a program node of the input tree or of an output tree; false
    // when nothing changed on the device.
    bool SetProgramRoute(QTreeWidgetItem* node, int output);
    void UpdateInputProgramNode(int channel, int index, int output);
    // The output list of channel ch into OutTable(ch); false, after the failure was shown,
    // when it did not come.
    bool ReadOutputTable(int channel, int flag);
    void FillChannelNode(const PrgTable& table, QTreeWidgetItem* channelNode);
    // An output tree read again channel by channel (RefreshOutputTree); nothing is said.
    ExchangeResult RefreshOutput(QTreeWidget* tree);
    // The reads behind the Get buttons: the controls show what came; nothing is said.
    ExchangeResult ReadRate(int output);
    ExchangeResult ReadTsId(int output);
    ExchangeResult ReadSdt(int output);
    ExchangeResult ReadNit(int output);
    virtual ExchangeResult ReadIpOutputs();
    ExchangeResult ReadTransparentList();
    // What showing the output parameters reads, as long as the run goes on.
    virtual void ReadParameters(TReadRun& run);
    // Runs the reads in order as long as the run goes on.
    static void RunReads(std::initializer_list<std::function<ExchangeResult()>> reads, TReadRun& run);
    // The rates' display in Mbit/s of the kind.
    double ShownMbps(int rate) const { return rate * m_kind.ShownPerRate; }
    QGridLayout* ParametersGrid() const { return m_parameters; }
    // The name a refusal tells an output's field by: the output's caption, then the field's
    // ("A Channel SDT").
    static QString OutputFieldName(int output, const QString& field);
    // Called at the end of every handler that changed the device's configuration.
    virtual void ConfigurationChanged() {}
    // Called at the end of a handler whose Set awaits no reply, once it went out: nothing
    // says the device took it.
    virtual void UnansweredSetSent() { ConfigurationChanged(); }
    SelectedPeer Selected() const { return SelectedPeer(DevIp); }

private:
    void BuildControls();
    // Every edit wide enough for the widest text it shows.
    void FitEdits();
    void BuildIpOutputs();
    void BuildParametersSheet();
    void BuildOutputGroup(QWidget* sheet, int output);
    void ApplyUiTexts();
    void SelectTo(int output);
    ExchangeResult ShowFlag(uint16_t id, QRadioButton* enable, QRadioButton* disable);
    void ShowRealtimeStatus(const RealtimeStatus& s);
    void SendFlag(uint16_t id, bool on);

    // The input and output program lists of the channels read, held for the device shown.
    class THeldTables : public HeldForDevice {
    public:
        explicit THeldTables(QObject* owner)
            : HeldForDevice(owner)
            , In(kMul12Channels)
            , Out(kMul12Channels)
        {
        }
        ZeroedArray<PrgTable> In;
        ZeroedArray<PrgTable> Out;

    protected:
        // Fresh zero memory, as made: nothing of the lists read is copied or kept.
        void ForgetDevice() override
        {
            In = ZeroedArray<PrgTable>(kMul12Channels);
            Out = ZeroedArray<PrgTable>(kMul12Channels);
        }
    };

    const Mul12Kind& m_kind;
    THeldTables m_tables { this };
    DeviceHeld<int> m_maxA { this, 0 };
    DeviceHeld<int> m_maxB { this, 0 };
    // The PID pass list shows every channel's table as the last read of this device
    // brought it: only then may its write replace the device's twelve tables.
    DeviceReadMark m_pidPassRead { this };
    QGridLayout* m_parameters = nullptr;
    std::unique_ptr<TPidPassList> m_pidPass;
};

TfmDev* CreateMul12In2OutFrame(QWidget* owner);
