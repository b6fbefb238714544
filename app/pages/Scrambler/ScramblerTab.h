#pragma once
// The stand-alone scrambler's tab of the main window (tree type 8): the four channel pages
// (ECMG and EMMG connections), the basic properties, the program panel (AC index and ECM
// PID of the clicked program on each channel), the program tree in which the operator
// marks the scrambled streams, the access-criteria table, the CAT and PMT editors, and the
// status poll that shows the input rate and the link lamps once a second.
//
// What Confirm writes is what this device's channel read brought, edited: without a good
// read nothing is written, and protocol versions that could not be read are not written
// from what the lists show. The access-criteria table is not written over a table that
// did not come whole.
//
// Every exchange runs on a worker (DeviceCall; Refresh, Parse Prg and the configuration
// file under the progress dialog). The status poll reads in the background once a period
// (StartDevicePoll) from the device whose address it took when it started, and skips its
// turn while an exchange of the tab runs; it stops, its exchange under way ending and its
// result dropped, when the tab is hidden, another device is chosen and the window closes.
#include "DEVFRAME/RecordExchange.h"
#include "Scrambler/ScramblerPage.h"
#include "Scrambler/ScramblerWire.h"
#include "mainwindow/BuiltInTab.h"

#include <QObject>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPoint;
class QPushButton;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TAcTableShown;
class TForm1;
class TScramblerTree;
class TYesNoShape;

// The reply time-outs of the tab's exchanges and the poll's period (ms); tests shorten them.
struct ScramblerTabTimeouts {
    int Channels = kScramblerChannelTimeoutMs;
    int Confirm = kScramblerConfirmTimeoutMs;
    int Versions = kScramblerVersionsTimeoutMs;
    int ProgramList = kScramblerListTimeoutMs;
    int AcTable = kScramblerAcTimeoutMs;
    int Status = kScramblerStatusTimeoutMs;
    int ConfigFile = 10000;
    int PollPeriod = 1000;
};

class TScramblerTab : public QObject, public TBuiltInTab {
    Q_OBJECT
public:
    explicit TScramblerTab(TForm1& form);
    ~TScramblerTab() override;

    // --- TBuiltInTab ---------------------------------------------------------------------
    QList<QWidget*> Sheets() const override;
    void DeviceSelected(const QString& ip, int port, bool online) override;
    void AfterRemoteLoad() override;
    ConfigFiles ConfigFileKind() const override { return ConfigFiles::MainDialog; }
    void SaveConfig(const QString& fileName) override;   // ExportScramblerConfig
    void LoadConfig(const QString& fileName) override;   // ImportScramblerConfig, then Refresh
    void SheetHidden(QWidget* sheet) override;
    void FormClose() override;
    void SelectionChanging() override;
    void StopPolling() override;

    // --- the tab's operations ------------------------------------------------------------
    void InitScramblerControlTables();
    void RefreshScrambler();
    ExchangeResult ReadScramblerChannels();
    // How the read ended (nothing came: the device is silent).
    PacketRunRead ReadScramblerPrograms(bool reportFailure = true);
    // False when the scrambler fell silent (the parse, the channel read or the status read
    // behind a whole parse got no answer): nothing more is to be asked. What failed is said
    // once.
    bool ParseScramblerPrograms();
    // The access-criteria table into the AC lists; the read as it came.
    PacketRunRead ReadScramblerCaData();
    void ReadScramblerProtocolVersions();
    // One reading of the status of the device shown, in the background.
    void PollScramblerStatus();
    void BuildScrambleMasks();
    // The program check boxes and EditedScrambleMasks in line with the stream marks.
    void SyncProgramChecks();

    void BitBtn21Click();   // Confirm
    void BitBtn22Click();   // Parse Prg
    void BitBtn23Click();   // AC Table
    void BitBtn24Click();   // Refresh
    void btnPsiEdit1Click();
    void TreeView4Click();
    void TreeView4KeyDown(int key);
    // The operator ticked or cleared a program's check box.
    void TreeView4CheckToggled(QTreeWidgetItem* node);
    void TreeView4MouseUp(const QPoint& position);
    void pmiScramblerCatClick();
    void pmiScramblerPmtClick();
    void tabStandAloneScrambleHide();
    void cbScramblerEmmgCommTypeChange(int channel);
    void cbScramblerEnableClick(int channel);
    void cbScramblerAcIndexChange(int channel);
    void TabSheetShow(int channel);

    // --- controls (member names are the objects' names) ------------------------------------
    QWidget* tabStandAloneScramble = nullptr;
    QLabel* Label49 = nullptr;   // hidden; the progress dialog is placed at it
    QLineEdit* edtScramblerParseTimeout = nullptr;
    QPushButton* BitBtn21 = nullptr;
    QPushButton* BitBtn22 = nullptr;
    QPushButton* BitBtn23 = nullptr;
    QPushButton* BitBtn24 = nullptr;
    QPushButton* btnPsiEdit1 = nullptr;
    QGroupBox* GroupBox31 = nullptr;
    QLineEdit* Edit38 = nullptr;
    QLineEdit* edtScramblerOutputStream = nullptr;
    QLineEdit* edtCryptoPeriod = nullptr;
    QTabWidget* PageControl10 = nullptr;
    std::array<QWidget*, kScramblerChannelsMax> TabSheets {};   // TabSheet27, 36, 37, 38
    std::array<QComboBox*, kScramblerChannelsMax> ProtocolVersion {};   // cbScramblerChNProtocol_version

    // The control tables: entry ch - 1 for channel ch.
    std::array<QLineEdit*, kScramblerChannelsMax> EcmgIp {};
    std::array<QLineEdit*, kScramblerChannelsMax> EcmgPort {};
    std::array<QLineEdit*, kScramblerChannelsMax> EmmPid {};
    std::array<QLineEdit*, kScramblerChannelsMax> EmmgTcpPort {};
    std::array<QLineEdit*, kScramblerChannelsMax> EmmgUdpPort {};
    std::array<QLineEdit*, kScramblerChannelsMax> SuperCasId {};
    std::array<QComboBox*, kScramblerChannelsMax> EmmgCommType {};
    std::array<QLineEdit*, kScramblerChannelsMax> EcmChId {};
    std::array<QCheckBox*, kScramblerChannelsMax> Enable {};
    std::array<QComboBox*, kScramblerChannelsMax> AcIndex {};
    std::array<QLineEdit*, kScramblerChannelsMax> EcmPid {};

    QGroupBox* Panel1 = nullptr;
    TYesNoShape* shpEcmg1 = nullptr;
    TYesNoShape* shpEmmg1 = nullptr;
    QLabel* Label155 = nullptr;   // "ECMG1".."ECMG4"
    QLabel* Label258 = nullptr;   // "EMMG1".."EMMG4"
    QLineEdit* Edit45 = nullptr;
    QTreeWidget* TreeView4 = nullptr;
    QMenu* pmScrambler = nullptr;
    QAction* pmiScramblerCat = nullptr;
    QAction* pmiScramblerPmt = nullptr;

    ScramblerTabTimeouts Timeouts;

    // --- state (read by the tests) ----------------------------------------------------------
    // What the tab holds of the scrambler shown, held with the sheet: the framework forgets
    // it with the sheet's look when the sheet shows another scrambler.
    DeviceHeld<int> ScramblerChannelCount { tabStandAloneScramble, 0 };
    // The channel block as the last whole read of the device shown gave it: its bytes no
    // control shows go back only to that device.
    DeviceRecord<ScramblerChannelBlock> Block { tabStandAloneScramble };
    DeviceHeld<std::array<uint8_t, kScramblerPrograms>> EditedScrambleMasks { tabStandAloneScramble };
    DeviceHeld<int> SelectedScramblerProgram { tabStandAloneScramble, 0 };
    DeviceHeld<int> ProgramCount { tabStandAloneScramble, 0 };
    bool ScramblerPollRunning() const;
    QTreeWidgetItem* RootNode() const;

private:
    void BuildControls();
    void BuildChannelPage(int channel);
    void BindEditRules();
    SelectedPeer Device() const;
    void StartPoll();
    // One reading of the device's status in the background, shown when it comes unless
    // the poll was stopped meanwhile.
    void PollStatusOf(const SelectedPeer& device);
    void ClearPrograms();
    // reportFailure false: the caller says once what failed.
    void ShowProgramList(const PacketRunRead& read, bool parsed, bool reportFailure = true);
    void ShowChannels(const ScramblerChannelRead& read);
    void ShowStatus(const std::optional<D70Status>& status);
    ScramblerLamps Lamps() const;
    // The versions a read brought; a read that failed leaves the lists as they were, and
    // the versions stand for no device.
    void ShowVersions(const ScramblerVersions& versions, bool read);
    // The ECMG addresses of the channels shown: false after the first one that is empty or
    // no address was named (nothing is sent then).
    bool EcmgAddressesGiven();
    void ApplyPanelEnabled(int channel);
    void PrepareProgress();
    // The channel block from the controls, and the versions from their lists when `withVersions`;
    // false after the conversion error was shown.
    bool BlockFromControls(ScramblerChannelBlock* block, ScramblerVersions* versions, bool withVersions);

    TForm1& m_form;
    std::unique_ptr<TScramblerTree> m_tree;
    QTimer* m_pollTimer = nullptr;
    // The device the poll reads; results of a poll that was stopped are dropped.
    std::optional<SelectedPeer> m_polled;
    int m_pollGeneration = 0;
    DeviceHeld<QStringList> m_programNames { tabStandAloneScramble };
    // Which reads the tab's data came from; what failed is not written back.
    DeviceReadMark m_versionsRead { tabStandAloneScramble };
    // The AC table dialog's rows of the tab and the AC index lists: the table of the
    // scrambler shown, held with the sheet.
    std::unique_ptr<TAcTableShown> m_acTable;
};

// The factory of BuiltInTabFactories().Scrambler: the sheet on the window's page control,
// handed to the window for tree type 8.
void CreateScramblerTab(TForm1& form);
