#pragma once
// The main window's tab of the eight-input multiplexer (tree type 2): "Multiplexer" with
// the pages "CH Parameters " (input and output program trees, routing, program changes),
// "Remote Setting" (output rate, TS id, SDT), "Realtime Monitor" (live rate), "NITParameters "
// (a NIT list kept in a file and sent as one section), "PID" (PID re-mapping per input
// channel) and "PID Filter".
//
// Every exchange goes to the device selected in the tree (GetSelectedDevIp and
// GetSelectedDevPort) on a socket of its own, outside the datagram trace, on a worker
// (DeviceCall) in the name of tabMux; the handlers then go on with the result.
#include "Multiplexer/MuxConfigFile.h"
#include "Multiplexer/MuxNit.h"
#include "Multiplexer/MuxTabBase.h"
#include "Multiplexer/MuxWire.h"
#include "mainwindow/BuiltInTab.h"

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TAboutBox3;
class TAboutBox5;
class TBitRateChart;
class TForm1;
class TfrPidFilter;

// The reply time-outs of the tab's exchanges (ms); tests shorten them.
struct MuxTabTimeouts {
    int SettingsOnShow = 300;
    int RateRead = 100;
    int TsIdRead = 100;
    int Sdt = 100;
    int Nit = 10000;
    int OutputList = 30000;
    int SelectionWrite = 9000;
    int Apply = 9000;
    int ApplyPause = 100;
    int Modify = 500;
    int PidRefresh = 500;
    int OutputPrograms = 2000;
    // The reads of a Local Save that the file replays later: a real wait, not the 1 ms in
    // which a device never answers.
    int ConfigRead = 1000;
    int LoadModify = 30000;
};

class TMuxTab : public TMuxTabBase, public TBuiltInTab {
    Q_OBJECT
public:
    explicit TMuxTab(QTabWidget* pageControl1);
    ~TMuxTab() override;

    // --- TBuiltInTab --------------------------------------------------------------------
    QList<QWidget*> Sheets() const override;
    void DeviceSelected(const QString& ip, int port, bool online) override;
    void SelectionChanging() override;
    void AfterRemoteLoad() override;
    void FactorySetting() override;
    ConfigFiles ConfigFileKind() const override { return ConfigFiles::MainDialog; }
    void SaveConfig(const QString& fileName) override;
    void LoadConfig(const QString& fileName) override;
    void SheetShown(QWidget* sheet) override;
    void SheetHidden(QWidget* sheet) override;
    void FormClose() override;
    void StopPolling() override;

    // --- handlers -------------------------------------------------------------------------
    void tabMuxShow();
    void PageControl8Change(int index);
    void TabSheet32Show();
    void TabSheet33Show();
    void TabSheet33Hide();
    // Remote Setting
    void BitBtn6Click();   // rate Read
    void BitBtn7Click();   // rate Setting
    void BitBtn8Click();   // TS id Read
    void BitBtn9Click();   // TS id Setting
    void BitBtn18Click();  // SDT Read
    void BitBtn19Click();  // SDT Setting
    // NITParameters
    void CheckBox1Click();
    void BitBtn10Click();  // Add
    void BitBtn84Click();  // Edit
    void BitBtn85Click();  // Delete
    void BitBtn89Click();  // Clear
    void BitBtn86Click();  // Save
    void BitBtn87Click();  // Read
    void BitBtn88Click();  // Send
    // CH Parameters
    void BitBtn3Click();   // Input
    void BitBtn45Click();  // Output
    void BitBtn4Click();   // Select
    void BitBtn5Click();   // delete from the output
    void BitBtn11Click();  // Edit
    void edtOut2MuxTimeoutChange(const QString& text);
    // Remote Load's reader of the output programs; false when they did not all come (the
    // first channel left unanswered ends the reading).
    bool ReadMuxOutputPrograms();
    void MuxAfterFactoryReset();
    // PID
    void BitBtn12Click();  // Add
    void BitBtn13Click();  // Delete
    void BitBtn15Click();  // Edit
    void BitBtn16Click();  // Refresh
    void BitBtn17Click();  // Clear
    void BitBtn14Click();  // Send
    void ListView4ColumnClick(int column);

    // The window's version query, run at the end of ReadMuxOutputPrograms.
    std::function<void()> QueryDevVersion;
    MuxTabTimeouts Timeouts;

    // --- data -----------------------------------------------------------------------------
    // The channels' program tables as the last input or output read of each left them.
    std::array<PrgTable, kMuxChannels>& MuxTables() { return m_held->Tables.Edit(); }

    // --- controls -------------------------------------------------------------------------
    QWidget* tabMux = nullptr;
    QTabWidget* PageControl8 = nullptr;
    QWidget* TabSheet31 = nullptr;  // CH Parameters
    QWidget* TabSheet32 = nullptr;  // Remote Setting
    QWidget* TabSheet33 = nullptr;  // Realtime Monitor
    QWidget* TabSheet34 = nullptr;  // NITParameters
    QWidget* TabSheet35 = nullptr;  // PID
    QWidget* TabSheet36 = nullptr;  // PID Filter

    QTreeWidget* TreeView2 = nullptr;
    QTreeWidget* TreeView3 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn45 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* BitBtn5 = nullptr;
    QPushButton* BitBtn11 = nullptr;
    QLineEdit* Edit90 = nullptr;   // input EMM PID 1
    QLineEdit* Edit91 = nullptr;   // input CA system id 1
    QLineEdit* Edit98 = nullptr;   // input EMM PID 2
    QLineEdit* Edit99 = nullptr;   // input CA system id 2
    QLineEdit* Edit88 = nullptr;   // output EMM PID 1
    QLineEdit* Edit89 = nullptr;   // output CA system id 1
    QLineEdit* Edit100 = nullptr;  // output EMM PID 2
    QLineEdit* Edit101 = nullptr;  // output CA system id 2
    QRadioButton* RadioButton23 = nullptr;  // input Layer1
    QRadioButton* RadioButton24 = nullptr;  // input Layer2
    QRadioButton* RadioButton26 = nullptr;  // input Layer3
    QRadioButton* RadioButton25 = nullptr;  // output Layer1
    QRadioButton* RadioButton27 = nullptr;  // output Layer2
    QRadioButton* RadioButton28 = nullptr;  // output Layer3
    QLineEdit* edtOut2MuxTimeout = nullptr;

    QLineEdit* Edit18 = nullptr;  // output rate, Mbit/s
    QPushButton* BitBtn6 = nullptr;
    QPushButton* BitBtn7 = nullptr;
    QLineEdit* Edit19 = nullptr;  // TS id
    QPushButton* BitBtn8 = nullptr;
    QPushButton* BitBtn9 = nullptr;
    QRadioButton* RadioButton67 = nullptr;  // SDT Enable
    QRadioButton* RadioButton68 = nullptr;  // SDT Disable
    QPushButton* BitBtn18 = nullptr;
    QPushButton* BitBtn19 = nullptr;

    QLineEdit* edtMulCurPrgNum = nullptr;
    QLineEdit* edtMulCurBitRate = nullptr;
    QLineEdit* edtMulCurMaxBitRate = nullptr;
    TBitRateChart* Chart1 = nullptr;

    QLineEdit* Edit313 = nullptr;  // network id
    QLineEdit* Edit314 = nullptr;  // network name
    QTreeWidget* ListView1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* BitBtn10 = nullptr;
    QPushButton* BitBtn84 = nullptr;
    QPushButton* BitBtn85 = nullptr;
    QPushButton* BitBtn86 = nullptr;
    QPushButton* BitBtn89 = nullptr;
    QPushButton* BitBtn87 = nullptr;
    QPushButton* BitBtn88 = nullptr;

    QTreeWidget* ListView4 = nullptr;
    QPushButton* BitBtn12 = nullptr;
    QPushButton* BitBtn13 = nullptr;
    QPushButton* BitBtn15 = nullptr;
    QPushButton* BitBtn16 = nullptr;
    QPushButton* BitBtn17 = nullptr;
    QPushButton* BitBtn14 = nullptr;

    TfrPidFilter* frPidFilter1 = nullptr;

    TAboutBox3* AboutBox3 = nullptr;
    TAboutBox5* AboutBox5 = nullptr;

private:
    void BuildChannelPage();
    void BuildSettingsPage();
    void BuildMonitorPage();
    void BuildNitPage();
    void BuildPidPage();

    // --- TMuxTabBase: Remote Setting and Realtime Monitor -------------------------------
    void SettingsPageShown() override { TabSheet32Show(); }
    void MonitorPageShown() override { TabSheet33Show(); }
    void MonitorPageHidden() override { TabSheet33Hide(); }

    // The Read buttons of Remote Setting: each shows what came and says whether it came
    // (a Local Save stores nothing that did not).
    bool ReadRate(int timeoutMs);
    bool ReadTsId(int timeoutMs);
    bool ReadSdt(int timeoutMs);
    // The SDT Setting: false after its failure message.
    bool WriteSdt();
    // The rate and TS id Settings as the edits give them; nothing after a conversion error.
    std::optional<std::array<uint8_t, 5>> RateSetting();
    std::optional<std::array<uint8_t, 4>> TsIdSetting();

    // Output lists of all channels, applied as each came; false when one did not come.
    bool ReadOutputLists();
    // The PID list from the device's tables, channel by channel up to the first channel the
    // device leaves unanswered (the rows of the channels not asked stay); false unless every
    // channel came whole.
    bool ReadPidList();
    // Takes the program of `node` into the output or out of it: the whole selection built
    // from this device's tables, then `written` (the trees' marks), the apply of the
    // channel and the output read. False after its message when anything failed.
    bool RouteProgram(QTreeWidgetItem* node, bool output, const std::function<void(int ch, int idx)>& written);
    bool RunPidDialog(QTreeWidgetItem* row);
    void ShowCaEdits(const CaEmmList& ca, QLineEdit* emm1, QLineEdit* cas1, QLineEdit* emm2, QLineEdit* cas2);

    // What the tab holds of the multiplexer shown, held with its sheet: the framework
    // forgets it with the sheet's look when the sheet shows another multiplexer.
    struct Held {
        explicit Held(QObject* sheet);
        DeviceHeld<std::array<PrgTable, kMuxChannels>> Tables;
        DeviceHeld<CaEmmList> InCa;
        DeviceHeld<CaEmmList> OutCa;
        DeviceHeld<MuxSelection> Selection;
        // The output CA list came with an output list of this device: a program change
        // carries it.
        DeviceReadMark OutCaRead;
        // The PID list was read whole from this device: Send writes every channel, and would
        // clear those the list never showed.
        DeviceReadMark PidRead;
    };

    QTabWidget* m_pageControl1;
    std::unique_ptr<Held> m_held;
};

// The factory of BuiltInTabFactories().Multiplexer.
void CreateMuxTab(TForm1& form);
