#pragma once
// The main window's tab of the teletext multiplexer (tree type 12, command group 0x43):
// "Multiplexer(TeleText)" with the pages "CH Parameters " (input and output program trees,
// routing, program changes, CA lists), "Remote Setting" (rate, TS id, SDT, PID mapping, org
// network id, data-server ports, table intervals, PID pass send, PSI/SI editor), "Realtime
// Monitor", "NITParameters " (a NIT list with its file, sent as one section), "PID Pass" and
// "Prg Backup" (hidden).
//
// Every exchange goes to the device selected in the tree (GetSelectedDevIp and
// GetSelectedDevPort) on a socket of its own, on a worker (DeviceCall, or RunUnderProgress
// where the page shows its progress dialog) in the name of tabMulTelet; the handlers then go
// on with the result.
#include "Mul_TeleText/TeleTextWire.h"
#include "Multiplexer/MuxTabBase.h"
#include "mainwindow/BuiltInTab.h"

#include <QPointer>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TAboutBox5;
class TAboutBox13;
class TBitRateChart;
class TForm1;
class TfmSparePrg;

// The reply time-outs of the tab's exchanges (ms); tests shorten them.
struct TeleTextTabTimeouts {
    int SettingsOnShow = 200;
    int RateRead = 100;
    int TsIdRead = 100;
    int Sdt = 100;
    int Nit = 10000;
    int RefreshList = 1000;
    int OutputList = 10000;
    int SelectionWrite = 9000;
    int Apply = 9000;
    int ApplyPause = 100;
    int Modify = 1000;
    int Echoed = 3000;        // PID mapping, force video, ports
    int ShortWrite = 200;     // org network id, intervals
    int SparePrograms = 1000;
    int PidPassRead = 300;
    // The reads of a Local Save that the file replays later: a real wait, not the 1 ms in
    // which a device never answers.
    int ConfigRead = 1000;
};

class TTeleTextMuxTab : public TMuxTabBase, public TBuiltInTab {
    Q_OBJECT
public:
    explicit TTeleTextMuxTab(QTabWidget* pageControl1);
    ~TTeleTextMuxTab() override;

    // --- TBuiltInTab --------------------------------------------------------------------
    QList<QWidget*> Sheets() const override;
    void DeviceSelected(const QString& ip, int port, bool online) override;
    void SelectionChanging() override;
    void StopPolling() override;
    void AfterRemoteLoad() override;
    ConfigFiles ConfigFileKind() const override { return ConfigFiles::MainDialog; }
    void SaveConfig(const QString& fileName) override;
    void LoadConfig(const QString& fileName) override;
    void SheetShown(QWidget* sheet) override;
    void SheetHidden(QWidget* sheet) override;
    void FormShow() override;
    void FormClose() override;

    // --- the window's services ----------------------------------------------------------
    void InitTeleTextMuxPage();
    void RefreshTeleTextMux(bool online);
    // The programs of the device (its output lists, version and input lists); false when
    // they did not all come (the first question left unanswered ends the reading).
    bool ReadTeleTextMuxPrograms();

    // --- handlers -------------------------------------------------------------------------
    void PageControl13Change(int index);
    // CH Parameters
    void BitBtn58Click();  // Input Ch
    void btnD47WholeRefreshClick();  // Input (every channel)
    void BitBtn61Click();  // Output
    void btnD47ChRefreshClick();
    void BitBtn57Click();  // Select
    void BitBtn60Click();  // Delete
    void BitBtn59Click();  // Edit
    void btnModifCAClick();
    void TreeView8Click();
    void TreeView9Click();
    void edtText2OutMuxTimeoutChange(const QString& text);
    // Remote Setting
    void TabSheet48Show();
    void BitBtn64Click();  // rate Read
    void BitBtn65Click();  // rate Setting
    void BitBtn62Click();  // TS id Read
    void BitBtn63Click();  // TS id Setting
    void BitBtn66Click();  // SDT Read
    void BitBtn67Click();  // SDT Setting
    void Edit115Exit();
    void Edit114Exit();
    void btnPidMappingGetClick();
    void btnPidMappingSetClick();
    void btnForceVideoOptGetClick();
    void btnForceVideoOptSetClick();
    void btnTeleOrgNetworkIdGetClick();
    void btnTeleOrgNetworkIdSetClick();
    void btnTeleTextDataServicePortsClick();
    void btnDataServicePortsClick();
    void btnTeleMuxIntervalGetClick();
    void btnTeleMuxIntervalSetClick();
    void fmSparePrg1GetClick();
    void fmSparePrg1SetClick();
    void BitBtn77Click();  // PID Pass Send
    void btnPsiEditClick();
    // Realtime Monitor
    void TabSheet49Show();
    void TabSheet49Hide();
    // NITParameters
    void CheckBox10Click();
    void CheckBox9Click();
    void Edit121Exit();
    void Edit122Exit();
    void BitBtn69Click();  // Add
    void BitBtn70Click();  // Edit
    void BitBtn71Click();  // Delete
    void BitBtn74Click();  // Clear
    void BitBtn72Click();  // Save
    void BitBtn73Click();  // Read
    void BitBtn68Click();  // Send
    // PID Pass
    void BitBtn75Click();  // Add
    void BitBtn76Click();  // Delete
    void BitBtn78Click();  // Edit
    void BitBtn80Click();  // Clear
    void BitBtn79Click();  // Refresh

    // The window's version query, run by ReadTeleTextMuxPrograms.
    std::function<void()> QueryDevVersion;
    // The window's probe flag of the status thread (TForm1::TeleTextProbeEnabled).
    std::atomic<bool>* TeleTextProbeEnabled = nullptr;
    // Whether the selected tree node shows the online image.
    std::function<bool()> IsOnline;
    TeleTextTabTimeouts Timeouts;

    // --- data -----------------------------------------------------------------------------
    // What the tab holds of the device its sheet shows (Held below), as the last reads of
    // this showing left it.
    // The device's list format, as its last answer gave it (format 2 before any).
    uint32_t TeleTextListFormat() const { return *m_held->ListFormat; }
    std::array<PrgTable, kTeleChannels>& TeleTextInTables() { return m_held->InTables.Edit(); }
    std::array<PrgTable, kTeleChannels>& TeleTextOutTables() { return m_held->OutTables.Edit(); }
    std::array<CaEmmList, kTeleChannels>& TeleTextInCaLists() { return m_held->InCa.Edit(); }
    std::array<CaEmmList, kTeleChannels>& TeleTextOutCaLists() { return m_held->OutCa.Edit(); }

    // --- controls -------------------------------------------------------------------------
    QWidget* tabMulTelet = nullptr;
    QTabWidget* PageControl13 = nullptr;
    QWidget* TabSheet47 = nullptr;  // CH Parameters
    QWidget* TabSheet48 = nullptr;  // Remote Setting
    QWidget* TabSheet49 = nullptr;  // Realtime Monitor
    QWidget* TabSheet50 = nullptr;  // NITParameters
    QWidget* TabSheet51 = nullptr;  // PID Pass
    QWidget* TabSheet1 = nullptr;   // Prg Backup

    QTreeWidget* TreeView8 = nullptr;
    QTreeWidget* TreeView9 = nullptr;
    QPushButton* BitBtn58 = nullptr;
    QPushButton* BitBtn57 = nullptr;
    QPushButton* BitBtn59 = nullptr;
    QPushButton* BitBtn60 = nullptr;
    QPushButton* BitBtn61 = nullptr;
    QPushButton* btnD47WholeRefresh = nullptr;
    QPushButton* btnD47ChRefresh = nullptr;
    QPushButton* btnModifCA = nullptr;
    QTreeWidget* lvInCa = nullptr;
    QTreeWidget* lvOutCa = nullptr;
    QLineEdit* edtTeleMulInputEmmPid1 = nullptr;
    QLineEdit* edtTeleMulInputEmmPid2 = nullptr;
    QLineEdit* edtTeleMulInputCaSystemId1 = nullptr;
    QLineEdit* edtTeleMulInputCaSystemId2 = nullptr;
    QLineEdit* edtTeleMulOutputEmmPid1 = nullptr;
    QLineEdit* edtTeleMulOutputEmmPid2 = nullptr;
    QLineEdit* edtTeleMulOutputCaSystemId1 = nullptr;
    QLineEdit* edtTeleMulOutputCaSystemId2 = nullptr;
    QRadioButton* RadioButton85 = nullptr;  // input Layer1
    QRadioButton* RadioButton86 = nullptr;
    QRadioButton* RadioButton87 = nullptr;
    QRadioButton* RadioButton88 = nullptr;  // output Layer1
    QRadioButton* RadioButton89 = nullptr;
    QRadioButton* RadioButton90 = nullptr;
    QLineEdit* edtText2OutMuxTimeout = nullptr;

    QLineEdit* Edit115 = nullptr;  // rate, Mbit/s
    QPushButton* BitBtn64 = nullptr;
    QPushButton* BitBtn65 = nullptr;
    QLineEdit* Edit114 = nullptr;  // TS id
    QPushButton* BitBtn62 = nullptr;
    QPushButton* BitBtn63 = nullptr;
    QRadioButton* RadioButton91 = nullptr;  // SDT Enable
    QRadioButton* RadioButton92 = nullptr;  // SDT Disable
    QPushButton* BitBtn66 = nullptr;
    QPushButton* BitBtn67 = nullptr;
    QGroupBox* gbPidMapping = nullptr;
    QRadioButton* rbPidMap = nullptr;
    QRadioButton* rbPidNotMap = nullptr;
    QPushButton* btnPidMappingGet = nullptr;
    QPushButton* btnPidMappingSet = nullptr;
    QGroupBox* gbForceVideoOpt = nullptr;
    QRadioButton* rbForceVideoOptP1 = nullptr;
    QRadioButton* rbForceVideoOptP0 = nullptr;
    QPushButton* btnForceVideoOptGet = nullptr;
    QPushButton* btnForceVideoOptSet = nullptr;
    QLineEdit* edtTeleOrgNetworkId = nullptr;
    QPushButton* btnTeleOrgNetworkIdGet = nullptr;
    QPushButton* btnTeleOrgNetworkIdSet = nullptr;
    QComboBox* cbDataBroadcastPort = nullptr;
    QComboBox* cbEPGPorts = nullptr;
    QComboBox* cbNitSrcPort = nullptr;
    QPushButton* btnTeleTextDataServicePorts = nullptr;
    QPushButton* btnDataServicePorts = nullptr;
    QGroupBox* gbTeleMuxInterval = nullptr;
    QComboBox* cbBasicTimeUnit = nullptr;
    QComboBox* cbPatInterval = nullptr;
    QComboBox* cbPmtInterval = nullptr;
    QComboBox* cbSdtInterval = nullptr;
    QPushButton* btnTeleMuxIntervalGet = nullptr;
    QPushButton* btnTeleMuxIntervalSet = nullptr;
    QPushButton* btnPsiEdit = nullptr;

    QLineEdit* Edit117 = nullptr;  // program count
    QLineEdit* Edit116 = nullptr;  // rate
    QLineEdit* Edit118 = nullptr;  // highest rate
    TBitRateChart* Chart2 = nullptr;

    QLineEdit* Edit119 = nullptr;  // Net_ID
    QLineEdit* Edit120 = nullptr;  // network name
    QCheckBox* CheckBox10 = nullptr;
    QGroupBox* gbPrivateDescriptor = nullptr;
    QLineEdit* Edit122 = nullptr;  // private tag
    QLineEdit* Edit121 = nullptr;  // private data
    QTreeWidget* ListView8 = nullptr;
    QCheckBox* CheckBox9 = nullptr;
    QPushButton* BitBtn69 = nullptr;
    QPushButton* BitBtn70 = nullptr;
    QPushButton* BitBtn71 = nullptr;
    QPushButton* BitBtn74 = nullptr;
    QPushButton* BitBtn72 = nullptr;
    QPushButton* BitBtn73 = nullptr;
    QPushButton* BitBtn68 = nullptr;

    QTreeWidget* ListView9 = nullptr;
    QPushButton* BitBtn75 = nullptr;
    QPushButton* BitBtn76 = nullptr;
    QPushButton* BitBtn78 = nullptr;
    QPushButton* BitBtn80 = nullptr;
    QPushButton* BitBtn79 = nullptr;
    QPushButton* BitBtn77 = nullptr;

    TfmSparePrg* fmSparePrg1 = nullptr;
    TAboutBox5* AboutBox5 = nullptr;
    TAboutBox13* AboutBox13 = nullptr;

private:
    // The room of a sheet's controls: a widget in a scroll area that fills the sheet.
    static QWidget* SheetBody(QWidget* sheet);
    void BuildChannelPage();
    void BuildSettingsPage();
    void BuildMonitorPage();
    void BuildNitPage();
    void BuildPidPage();
    void BuildBackupPage();

    // --- TMuxTabBase: Remote Setting and Realtime Monitor -------------------------------
    void SettingsPageShown() override { TabSheet48Show(); }
    void MonitorPageShown() override { TabSheet49Show(); }
    void MonitorPageHidden() override { TabSheet49Hide(); }

    // A write the device answers: false after the failure message when the reply does not
    // come or does not echo the command.
    bool AnsweredWrite(std::span<const uint8_t> request, int timeoutMs);
    // The Read buttons of Remote Setting: each shows what came and says whether it came
    // (a Local Save stores nothing that did not).
    bool ReadRate();
    bool ReadTsId();
    bool ReadSdt();
    bool ReadOrgNetworkId();
    bool ReadPidMapping();
    // The SDT and PID-mapping Settings: false after their failure message.
    bool WriteSdt();
    bool WritePidMapping();
    // The rate and TS id Settings as the edits give them; nothing after a conversion error.
    std::optional<std::array<uint8_t, 6>> RateSetting();
    std::optional<std::array<uint8_t, 5>> TsIdSetting();
    // "Input" of every channel node in turn; false when a list did not come whole (a device
    // that did not answer was not asked for the channels after).
    bool ReadAllInputChannels();
    // QueryDevInfo of the selected device into the list format (0 without an answer);
    // false when the device did not answer at all.
    bool ReadListFormat();

    // Output lists of all channels, applied in channel order; stops at the first that does
    // not come. True when every channel came whole; `silent` (when given) tells that the
    // device did not answer at all.
    bool ReadOutputLists(bool* silent = nullptr);
    // Input Ch of the channel nodes in turn, under one progress dialog titled `title` that
    // names each read; the device's list format is asked `formatAsks` times before each
    // list. A device that does not answer is not asked for the channels after. True when
    // every list came whole; each that did shows at once.
    bool ReadInputChannels(const std::vector<QTreeWidgetItem*>& nodes, int formatAsks, const QString& title);
    void ShowInputChannel(int ch, QTreeWidgetItem* node);
    // A channel's CA list into `list` when `read` says this device gave it; else none.
    void ShowChannelCa(const CaEmmList& ca, const DeviceReadMark& read, QTreeWidget* list);
    bool SetTeleTextPrgSelected(bool selected, QTreeWidgetItem* node);

    // The data-server port lists (broadcast, EPG, NIT source) and the interval lists (unit,
    // PAT, PMT, SDT), in the order their read and setting carry them.
    std::array<QComboBox*, 3> PortLists() const;
    std::array<QComboBox*, 4> IntervalLists() const;

    bool RunPidDialog(QTreeWidgetItem* row);
    // The rows of ListView9 as channels 1..8 of pairs; false after the conversion error.
    bool PidPassOfRows(std::array<std::vector<TelePidPair>, kTeleChannels>* channels);

    // The channel the operator chose in a program tree: the channel of its current node (the
    // channel's own node or one of its programs), 0 for none. It is the device's shown: it
    // goes with the look, and the tree then has no current node, so a channel chosen on one
    // device is never read or written on the next.
    class ChosenChannel : public DeviceHeld<int> {
    public:
        ChosenChannel(QObject* owner, QTreeWidget* tree);
        ~ChosenChannel() override;

    protected:
        void ForgetDevice() override;

    private:
        QPointer<QTreeWidget> m_tree;
        QMetaObject::Connection m_follow;
    };

    // What the tab holds of the device its sheet shows, held with the sheet: the framework
    // forgets it with the sheet's look when the sheet shows another device.
    struct Held {
        Held(QObject* sheet, QTreeWidget* inputTree, QTreeWidget* outputTree);
        DeviceHeld<uint32_t> ListFormat;
        DeviceHeld<std::array<PrgTable, kTeleChannels>> InTables;
        DeviceHeld<std::array<PrgTable, kTeleChannels>> OutTables;
        DeviceHeld<std::array<CaEmmList, kTeleChannels>> InCa;
        DeviceHeld<std::array<CaEmmList, kTeleChannels>> OutCa;
        // The format the output tables were read in.
        DeviceHeld<uint32_t> OutFormat;
        // Each channel's CA lists came with a list of this device: a CA list shown or sent
        // must be the shown device's.
        std::array<DeviceReadMark, kTeleChannels> InCaRead;
        std::array<DeviceReadMark, kTeleChannels> OutCaRead;
        // The PID pass list was read whole from this device: Send writes every channel, and
        // would clear those the list never showed.
        DeviceReadMark PidRead;
        // The codes last read into the port and interval lists (kept while no item carries
        // them).
        DeviceRecord<std::array<int, 3>> PortCodes;
        DeviceRecord<std::array<int, 4>> IntervalCodes;
        ChosenChannel InputChannel;
        ChosenChannel OutputChannel;
    };

    QTabWidget* m_pageControl1;
    std::unique_ptr<Held> m_held;
    bool m_firstShown = false;
};

// The factory of BuiltInTabFactories().TeletextMux.
void CreateTeleTextMuxTab(TForm1& form);
