#pragma once
// The page of the scrambler of type 0x70 ("ScramblerV2"): four channel sheets (ECMG and
// EMMG connections), a per-program panel (AC index, ECM PID and ECM ID of each channel),
// the program tree of the ASI input in which the operator marks the scrambled streams, the
// link status, and the access-criteria table. Get is the page's activation (and Refresh);
// Confirm writes everything back.
//
// What Confirm writes is what was read from the device the page shows and then edited:
// every part is held for the device it was read from, and forgotten with the page's look
// when another device is shown (the program list, the chosen program, the masks, the ECM
// IDs, the AC table and its lists included). Without the configuration of this device
// Confirm sends nothing; a part whose own read failed (one channel's ECM IDs, the protocol
// versions) is left out and the operator is told so. The AC table is not written over a
// table that was not read whole from this device. An address or number field left empty
// is refused with its own error; nothing is sent.
//
// Every exchange runs on a worker (DeviceCall; Refresh and Parse Prg under the progress
// dialog, RunUnderProgress) while only this page is busy; its result is shown on the
// user-interface thread, in the order of the handler's steps. The status poll runs in the
// background (StartDevicePoll) and takes no input. A sequence of reads (the activation,
// Refresh, Parse Prg) ends at the first read the device does not answer at all: the later
// parts keep what the page showed. The activation reads quietly, whatever fails (a box
// there would hold the operator's next click on the tree); Refresh, the operator's, tells
// a failure of any of its reads once. The page's datagrams are built and sent in
// D70Record; nothing here opens a socket.
#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/RecordExchange.h"
#include "Partial/D70/D70Record.h"
#include "Scrambler/ScramblerPage.h"

#include <QIcon>
#include <QList>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class TYesNoShape;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TAcTableShown;
class TScramblerTree;

// Seconds of the parse time-out edit, in milliseconds; one value for the process.
extern int D70ParseTimeoutMs;

class TfmD70 : public TfmDev {
    Q_OBJECT

public:
    explicit TfmD70(QWidget* owner = nullptr);
    ~TfmD70() override;

    // --- TfmDev ----------------------------------------------------------------------
    void SetActive(bool active) override;
    void InitFrame() override;
    void FactorySetting() override;
    void MonitorTick() override;
    void SetImages(const TImageList* images) override;
    // The link lamps of the device shown before go dark (what the page held of it went
    // with the look, TfmDev::SetAddress).
    void AddressChanged(int reason) override;

    // --- controls --------------------------------------------------------------------
    QLabel* Label49 = nullptr;   // hidden; the progress dialog is placed at it
    QLabel* lblParseTimeout = nullptr;
    QLineEdit* edtScramblerParseTimeout = nullptr;
    QPushButton* btnConfirm = nullptr;
    QPushButton* btnParsePrg = nullptr;
    QPushButton* btnTableAC = nullptr;
    QPushButton* btnRefresh = nullptr;
    QPushButton* btnPsiEditor = nullptr;

    QGroupBox* gbBasicProperty = nullptr;
    QLineEdit* Edit38 = nullptr;
    QLineEdit* edtScramblerOutputStream = nullptr;
    QLineEdit* edtCryptoPeriod = nullptr;

    QTabWidget* pgc = nullptr;
    QWidget* tabCH1Property = nullptr;
    QWidget* tabCH2Property = nullptr;
    QWidget* tabCH3Property = nullptr;
    QWidget* tabCH4Property = nullptr;
    QLineEdit* edtScramblerCh1EcmgIp = nullptr;
    QLineEdit* edtScramblerCh2EcmgIp = nullptr;
    QLineEdit* edtScramblerCh3EcmgIp = nullptr;
    QLineEdit* edtScramblerCh4EcmgIp = nullptr;
    QLineEdit* edtScramblerCh1EcmgPort = nullptr;
    QLineEdit* edtScramblerCh2EcmgPort = nullptr;
    QLineEdit* edtScramblerCh3EcmgPort = nullptr;
    QLineEdit* edtScramblerCh4EcmgPort = nullptr;
    QLineEdit* edtScramblerCh1EmmPid = nullptr;
    QLineEdit* edtScramblerCh2EmmPid = nullptr;
    QLineEdit* edtScramblerCh3EmmPid = nullptr;
    QLineEdit* edtScramblerCh4EmmPid = nullptr;
    QLineEdit* edtScramblerCh1EmmgTcpPort = nullptr;
    QLineEdit* edtScramblerCh2EmmgTcpPort = nullptr;
    QLineEdit* edtScramblerCh3EmmgTcpPort = nullptr;
    QLineEdit* edtScramblerCh4EmmgTcpPort = nullptr;
    QLineEdit* edtScramblerCh1EmmgUdpPort = nullptr;
    QLineEdit* edtScramblerCh2EmmgUdpPort = nullptr;
    QLineEdit* edtScramblerCh3EmmgUdpPort = nullptr;
    QLineEdit* edtScramblerCh4EmmgUdpPort = nullptr;
    QLineEdit* edtScramblerCh1Super_CAS_ID = nullptr;
    QLineEdit* edtScramblerCh2Super_CAS_ID = nullptr;
    QLineEdit* edtScramblerCh3Super_CAS_ID = nullptr;
    QLineEdit* edtScramblerCh4Super_CAS_ID = nullptr;
    QComboBox* cbScramblerCh1EmmgCommType = nullptr;
    QComboBox* cbScramblerCh2EmmgCommType = nullptr;
    QComboBox* cbScramblerCh3EmmgCommType = nullptr;
    QComboBox* cbScramblerCh4EmmgCommType = nullptr;
    QLineEdit* edtScramblerCh1EcmChId = nullptr;
    QLineEdit* edtScramblerCh2EcmChId = nullptr;
    QLineEdit* edtScramblerCh3EcmChId = nullptr;
    QLineEdit* edtScramblerCh4EcmChId = nullptr;
    QCheckBox* cbScramblerCh1Enable = nullptr;
    QCheckBox* cbScramblerCh2Enable = nullptr;
    QCheckBox* cbScramblerCh3Enable = nullptr;
    QCheckBox* cbScramblerCh4Enable = nullptr;
    QComboBox* cbScramblerCh1ProtocolVersion = nullptr;
    QComboBox* cbScramblerCh2ProtocolVersion = nullptr;
    QComboBox* cbScramblerCh3ProtocolVersion = nullptr;
    QComboBox* cbScramblerCh4ProtocolVersion = nullptr;

    // Panel of the selected program.
    TYesNoShape* shpEcmg1 = nullptr;   // link lamps of the shown channel
    TYesNoShape* shpEmmg1 = nullptr;
    QLabel* lblEcmg1 = nullptr;
    QLabel* lblEmmg1 = nullptr;
    QLineEdit* Edit45 = nullptr;
    QComboBox* cbScramblerCh1AcIndex = nullptr;
    QComboBox* cbScramblerCh2AcIndex = nullptr;
    QComboBox* cbScramblerCh3AcIndex = nullptr;
    QComboBox* cbScramblerCh4AcIndex = nullptr;
    QLineEdit* edtScramblerCh1EcmPid = nullptr;
    QLineEdit* edtScramblerCh2EcmPid = nullptr;
    QLineEdit* edtScramblerCh3EcmPid = nullptr;
    QLineEdit* edtScramblerCh4EcmPid = nullptr;
    QLineEdit* edtScramblerCh1EcmId = nullptr;
    QLineEdit* edtScramblerCh2EcmId = nullptr;
    QLineEdit* edtScramblerCh3EcmId = nullptr;
    QLineEdit* edtScramblerCh4EcmId = nullptr;

    QTreeWidget* TreeView4 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* mnuEditCat = nullptr;
    QAction* mnuEditPmt = nullptr;
    TImageList ImageList2;

    // --- configuration (records, commands, controls) ------------------------------------
    // The reads of the activation, which say nothing of a failure; false (the configuration)
    // when the device did not answer at all.
    bool ReadD70Config();
    ExchangeResult ReadD70ProtocolVersions();
    void TYPE8();
    void btnConfirmClick();
    void btnPsiEditorClick();

    void cbScramblerEmmgCommTypeChange(int channel);
    void cbScramblerCh1EmmgCommTypeChange() { cbScramblerEmmgCommTypeChange(1); }
    void cbScramblerCh2EmmgCommTypeChange() { cbScramblerEmmgCommTypeChange(2); }
    void cbScramblerEnableClick(int channel);
    void cbScramblerCh1EnableClick() { cbScramblerEnableClick(1); }
    void cbScramblerCh2EnableClick() { cbScramblerEnableClick(2); }
    void cbScramblerCh3EnableClick() { cbScramblerEnableClick(3); }
    void cbScramblerCh4EnableClick() { cbScramblerEnableClick(4); }
    void cbScramblerAcIndexChange(int channel);
    void cbScramblerCh1AcIndexChange() { cbScramblerAcIndexChange(1); }
    void cbScramblerCh2AcIndexChange() { cbScramblerAcIndexChange(2); }
    void cbScramblerCh3AcIndexChange() { cbScramblerAcIndexChange(3); }
    void cbScramblerCh4AcIndexChange() { cbScramblerAcIndexChange(4); }
    void tabCHPropertyShow(int channel);
    void tabCH1PropertyShow() { tabCHPropertyShow(1); }
    void tabCH2PropertyShow() { tabCHPropertyShow(2); }
    void tabCH3PropertyShow() { tabCHPropertyShow(3); }
    void tabCH4PropertyShow() { tabCHPropertyShow(4); }
    void edtScramblerEcmIdExit(int channel);
    void edtScramblerCh1EcmIdExit() { edtScramblerEcmIdExit(1); }
    void edtScramblerCh2EcmIdExit() { edtScramblerEcmIdExit(2); }
    void edtScramblerCh3EcmIdExit() { edtScramblerEcmIdExit(3); }
    void edtScramblerCh4EcmIdExit() { edtScramblerEcmIdExit(4); }

    // --- program tree, parse, status, AC table ----------------------------------------
    // The program list and the AC table; false when the device did not answer at all. A
    // reply out of its bounds shows the failure unless the caller reads quietly.
    bool ReadD70ProgramList(bool reportFailure = true);
    void ParseD70Programs();
    void ReadD70Status();
    bool DataCA(bool reportFailure = true);
    void DataAC();
    void BuildD70ScrambleMasks();
    void UpdateD70ProgramChecks();
    void SetChildChecked(QTreeWidgetItem* node, bool flag);
    // The work of Refresh and Parse Prg: their exchanges under the progress dialog.
    void RefreshD70Worker();
    void ParseD70Worker();

    void btnRefreshClick();
    void btnParsePrgClick();
    void btnTableACClick();
    void edtScramblerParseTimeoutChange();
    void TreeView4Click();
    void TreeView4KeyDown(int key);
    // The operator toggled a program's check box.
    void TreeView4CheckToggled(QTreeWidgetItem* node);
    void TreeView4MouseUp(const QPoint& position);

    // --- state (read by the tests) ----------------------------------------------------
    const D70Config& Config() const { return m_config; }
    const D70EcmIdTable& EcmIds() const { return *m_ecmIds; }
    const uint8_t* ScrambleMasks() const { return m_masks->data(); }
    int CurrentProgram() const { return *m_currentProgram; }
    int ProgramCount() const { return *m_programCount; }
    QTreeWidgetItem* RootNode() const;
    // The program node of program index i, null when there is none.
    QTreeWidgetItem* ProgramNode(int index) const;

private:
    // D70ControlTable: twelve groups of four controls, index group * 4 + channel - 1.
    enum ControlGroup {
        kEcmgIp, kEcmgPort, kEmmPid, kEmmgTcpPort, kEmmgUdpPort, kSuperCasId, kEmmgCommType,
        kEcmChId, kEnable, kAcIndex, kEcmPid, kEcmId, kControlGroups
    };
    template <class T> T* Ctl(ControlGroup group, int channel) const;
    QLineEdit* Edit(ControlGroup group, int channel) const;
    QComboBox* Version(int channel) const;

    // The device at the selected device's port (the page's own port: DevicePeer).
    SelectedPeer SelectedDevice() const;

    void BuildControls();
    void BindEditRules();
    void BuildProgramTree(const std::vector<D70ProgramRecord>& programs, bool parsed);
    void ClearProgramNodes();
    ScramblerLamps Lamps() const;
    void ApplyChannelEnabled(int channel);
    // The four AC index lists, channel 1 first.
    std::array<QComboBox*, kD70Channels> AcIndexLists() const;
    // Places the progress dialog at Label49 with its bar and time-out for Refresh and Parse.
    void PrepareProgress();
    // Controls to a configuration (*config unchanged on failure); false after the
    // conversion error of a text that is not a number was shown.
    bool ConfigFromControls(D70Config* config);
    D70Versions VersionsFromControls() const;

    // What the reads brought, shown on the user-interface thread. The program list and the
    // AC table say whether they came whole (an empty one counts), and tell a failure only
    // when asked to.
    bool ShowD70ProgramList(const PacketRunRead& read, bool parsed, bool reportFailure);
    // The parse's list; false when it did not come whole (the parse ends there).
    bool ShowD70ParsedPrograms(const PacketRunRead& read);
    void ShowD70Config(const D70ConfigRead& read, const ShownDevice& from);
    void ShowD70Status(const std::optional<D70Status>& status);
    bool ShowD70AcTable(const PacketRunRead& read, bool reportFailure, const ShownDevice& from);
    void ShowD70Versions(const D70Versions& versions, bool complete, const ShownDevice& from);
    // The page's state before the program list or the parse is read.
    void BeginProgramRead();
    // Nothing the page showed of a device stays: the tree's programs, the AC table and
    // its lists, the panel of the clicked program.
    void ClearDeviceData();
    // The panel of program p: what the reads of the device shown gave for it, blank where
    // none did.
    void ShowProgramPanel(int p);

    void CryptoPeriodExit();
    void OutputBitrateExit();

    // Every program's ECM PID and AC index and the bytes kept as read travel in it, though
    // the page shows one program's: it goes only to the device it was read from.
    DeviceRecord<D70Config> m_config { this };
    // The program whose panel shows, the programs listed and their names, the scramble
    // masks and the ECM IDs: all of the device shown.
    DeviceHeld<int> m_currentProgram { this, 0 };
    DeviceHeld<int> m_programCount { this, 0 };
    DeviceHeld<std::array<uint8_t, kD70Programs>> m_masks { this };
    QWidget* m_controlTable[kControlGroups * kD70Channels] {};
    DeviceHeld<D70EcmIdTable> m_ecmIds { this };
    DeviceHeld<QStringList> m_programNames { this };

    // Each channel's ECM IDs and the protocol versions are read apart from the
    // configuration: the device each came from, none when its read failed.
    static_assert(kD70Channels == 4, "one mark per channel");
    std::array<DeviceReadMark, kD70Channels> m_ecmIdsRead { DeviceReadMark(this), DeviceReadMark(this),
                                                            DeviceReadMark(this), DeviceReadMark(this) };
    DeviceReadMark m_versionsRead { this };
    // The AC table dialog's rows and the AC index lists: the table of the device shown.
    std::unique_ptr<TAcTableShown> m_acTable;
    std::unique_ptr<TScramblerTree> m_tree;
};

