#pragma once
// The main window: the device tree with its persistence, the device information list,
// the report list, the device pages on their hidden sheets, the toolbar and menus with
// the generic device commands and the tree editing commands.
//
// Life cycle: the constructor creates the window (settings, tree, caption, logo, status
// bar, pages) and the progress dialog; the window's other dialogs are made when first
// used. The first showing starts the status thread; closing lets the pages of the close
// list save their settings, writes the tree back into the file it was read from and stops
// the threads.
//
// The window is the program's selected-device provider (GetSelectedDevPort and
// GetSelectedDevIp of every page) and the TMainInterface of the pages and the status
// thread.
#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/DevRegistry.h"
#include "platform/gui/DeviceCall.h"
#include "mainwindow/GenericCommands.h"
#include "mainwindow/MadeWhenFirstUsed.h"
#include "mainwindow/StatusThreadHook.h"
#include "settings/RegistrySettings.h"
#include "settings/SystemSetting.h"
#include "tree/DevTree.h"
#include "z/devnode.h"

#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <initializer_list>
#include <vector>

#include "platform/gui/PaintHold.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TAboutBox;
class TAboutBox1;
class TAboutBox12;
class TAboutBox2;
class TAboutBox8;
class TBuiltInTab;
class TForm7;
class TReportList;
class TStatusBar;
class TfrmModifIp;
class TfrmOptions;

// Alarm sounds of the status thread's reports; toggled by the status bar's sound icon.
extern std::atomic<bool> AlarmSoundOn;

// The console's own version, shown with the device versions.
inline constexpr char kConsoleVersionPrefix[] = "ZMT ";

class TForm1 : public QMainWindow, public ISelectedDevice, public TMainInterface {
    Q_OBJECT
public:
    // Creates the window for the signed-in user (the sign-in form stays alive).
    explicit TForm1(TForm7* signIn, QWidget* parent = nullptr);
    ~TForm1() override;

    // --- the window's life cycle --------------------------------------------------
    // Creation: settings, tree, caption, logo, status bar, device pages.
    void FormCreate();
    // First showing: captions, status thread, list columns and hints.
    void FormShow();
    // Close: page settings, tree file (a tree that cannot be written is the operator's
    // choice, never lost in silence), threads.
    void FormClose();

    // --- device selection ---------------------------------------------------------
    void TreeView1Click();
    void ShowFreqPointTab();
    void ShowQamTab();
    // 47 97 to the selected device; the versions go to the information list and the
    // status bar when anything came.
    void QueryDevVersion();

    // --- toolbar and menu commands ------------------------------------------------
    void SpeedButton3Click();  // Remote Load
    void SpeedButton4Click();  // Remote Save
    void SpeedButton8Click();  // Factory Setting
    void SpeedButton7Click();  // Restart
    void btnSaveDevCfgClick();  // Local Save
    void btnLoadDevCfgClick();  // Local Load
    void btnUndoClick();
    void btnRedoClick();
    void BitBtn1Click();  // "Refresh" of the encoder tabs
    void BitBtn2Click();  // "Confirm" of the encoder tabs
    void SpeedButton5Click();  // Exit
    void N34Click();  // About
    void N31Click();  // User Setting
    void SystemSetting1Click();
    // 47 0B to the device at ip (selected port), then the pause in which it restarts, on a
    // worker while the window goes on. False (and no pause) when the command could not be
    // sent.
    bool SendFactoryReset(const std::string& ip);
    // Click at a point of the status bar: the sound icon switches the alarm sounds.
    void StatusBar1Click(const QPoint& pos);

    // --- tree editing -------------------------------------------------------------
    void AddFreqPoint();        // SpeedButton1, N9, Tree1, muiAddMainFreqPoint
    void SpeedButton6Click();   // Add Equipment
    void SpeedButton11Click();  // Modify Property
    void SpeedButton2Click();   // Delete
    void N14Click();            // Delete All
    void mnuModifIpClick();     // Modif Ip

    // --- ISelectedDevice ------------------------------------------------------------
    uint8_t GetSelectedNodeType() override;
    int GetSelectedNodeTypeChecked() override;
    // Empty for a frequency point: no command goes to a node that is no device.
    std::string GetSelectedDevIp() override;
    int SelectedNodePort() override;
    int GetSelectedDevPortOf() override;
    QTreeWidgetItem* SelectedNode() const;

    // --- TMainInterface -------------------------------------------------------------
    void ShowDevText(const QString& text) override;
    void FrameNotify(TfmDev* frame, int code, int reserved) override;
    void AddLogEntry(int imageIndex, const QString& ip, int devType, const QString& message) override;

    // --- device pages -----------------------------------------------------------------
    // A page or tab is made the first time it is needed (its kind selected, a command or
    // the status thread's finding for a device of its kind) and kept until the window
    // closes: an operator who runs one kind of device pays for that kind only. Every page
    // and tab is made here and nowhere else, set up as the start set it up (address, frame
    // set-up, image list, the first showing's set-up once the window was shown), its sheet
    // hidden. False when the tree type has no page. The types are offered for Add
    // Equipment from the start, made or not.
    bool MakeDevicePage(int treeType);
    // The page that shows a tree type (the frame table's pages and the window's own of
    // types 16 and 17), made now when it is not yet; null when the type has none.
    TfmDev* DevicePage(int treeType);
    // The same, only when it has been made already.
    TfmDev* MadeDevicePage(int treeType) const;

    // A built-in device tab for a tree type (see BuiltInTab.h); its sheets start hidden.
    void AddBuiltInTab(int treeType, TBuiltInTab* tab);
    // The same for a tab the window owns from now on (the factories of BuiltInTabs.h).
    void AdoptBuiltInTab(std::unique_ptr<TBuiltInTab> tab, std::initializer_list<int> treeTypes);
    // The tab of a tree type, made now when it is not yet; null when the type has none.
    TBuiltInTab* BuiltInTab(int treeType);
    // The same, only when it has been made already.
    TBuiltInTab* MadeBuiltInTab(int treeType) const;

    // The device information list's rows.
    enum InfoRow { RowEquipmentType, RowIpAddress, RowVersion, RowHardWareVersion, RowSoftWareVersion };
    QString InfoText(int row) const;
    QString InfoCaption(int row) const;

    // --- controls (member names are the objects' names) -----------------------------
    QTreeWidget* TreeView1 = nullptr;
    QTreeWidget* ListView3 = nullptr;  // device information: Name / Info
    TReportList* ReportList = nullptr; // owns ListView2 and its popup menu
    QTreeWidget* ListView2 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    // Holds PageControl1: a page larger than the room the window gives it scrolls there,
    // the window stays within its screen.
    QScrollArea* PageArea = nullptr;
    QWidget* tabFreqPoint = nullptr;
    QLabel* Image1 = nullptr;  // the logo
    TStatusBar* StatusBar1 = nullptr;
    QSplitter* LeftPanel = nullptr;

    QToolButton* SpeedButton1 = nullptr;  // AddFreqPoint
    QToolButton* SpeedButton6 = nullptr;  // Add Equipment
    QToolButton* SpeedButton11 = nullptr; // Modify Property
    QToolButton* SpeedButton2 = nullptr;  // Delete
    QToolButton* SpeedButton3 = nullptr;  // Remote  Load
    QToolButton* SpeedButton4 = nullptr;  // Remote Save
    QToolButton* SpeedButton8 = nullptr;  // Factory Setting
    QToolButton* SpeedButton7 = nullptr;  // Restart
    QToolButton* btnSaveDevCfg = nullptr; // Local Save
    QToolButton* btnLoadDevCfg = nullptr; // Local Load
    QToolButton* btnUndo = nullptr;
    QToolButton* btnRedo = nullptr;
    QToolButton* SpeedButton5 = nullptr;  // Exit
    QPushButton* BitBtn1 = nullptr;       // Refresh (encoder tabs)
    QPushButton* BitBtn2 = nullptr;       // Confirm (encoder tabs)

    // File
    QAction* N2 = nullptr;   // Open
    QAction* N3 = nullptr;   // Save
    QAction* N4 = nullptr;   // Save As
    QAction* N6 = nullptr;   // Exit
    // Edit
    QAction* N9 = nullptr;   // AddFreqPoint
    QAction* N10 = nullptr;  // Add Equipment
    QAction* N12 = nullptr;  // Edit Equipment
    QAction* N13 = nullptr;  // Delete Equipment
    QAction* N14 = nullptr;  // Delete All
    // Operate
    QAction* N19 = nullptr;  // Factory Setting
    QAction* mnuModifIp = nullptr;
    QAction* N21 = nullptr;  // Read Data (multiplexer)
    QAction* N22 = nullptr;  // Save Data (multiplexer)
    // Setting
    QAction* SystemSetting1 = nullptr;
    QAction* N31 = nullptr;  // User Setting
    // Help
    QAction* N34 = nullptr;  // About.....
    // The tree's popup menu.
    QMenu* PopupMenu1 = nullptr;
    QAction* Tree1 = nullptr;  // Add Freq Point
    QAction* muiAddMainFreqPoint = nullptr;
    QAction* Tree2 = nullptr;  // Add Equipment
    QAction* Tree3 = nullptr;  // Modify Property
    QAction* Tree4 = nullptr;  // Delete

    // The window's dialogs, each made the first time it is used and kept until the window
    // closes: most sessions open none of them. Used as pointers; a made dialog is set up
    // as the start once set it up (its callbacks, the first showing's captions). User
    // Setting exists only when there is a sign-in form (`if (AboutBox12)` makes nothing).
    MadeWhenFirstUsed<TAboutBox> AboutBox;
    MadeWhenFirstUsed<TAboutBox1> AboutBox1;
    MadeWhenFirstUsed<TAboutBox2> AboutBox2;
    MadeWhenFirstUsed<TfrmModifIp> frmModifIp;
    MadeWhenFirstUsed<TAboutBox8> AboutBox8;
    MadeWhenFirstUsed<TfrmOptions> frmOptions;
    MadeWhenFirstUsed<TAboutBox12> AboutBox12;

    TImageList ImageList1;  // tree and report images
    TImageList ImageList2;  // handed to the pages; the sound icon

    // --- state ----------------------------------------------------------------------
    // Held by tree deletion and passed through by the status thread after every node.
    std::mutex DevTreeLock;
    // Cleared by the teletext tab while it reads its input lists; the status thread then
    // leaves teletext multiplexers alone.
    std::atomic<bool> TeleTextProbeEnabled { true };
    // Pages whose SaveSettings runs at close.
    QList<QPointer<TfmDev>> CloseNotifyList;
    // The pages made so far, by the tree type under which the selection finds them.
    TFrameTable FrameTable;
    // The pages the window holds outside the frame table, once made.
    TfmDev* E1Page = nullptr;            // tree type 17
    TfmDev* QpskToTransMuxPage = nullptr; // tree type 16

    // The device the pages show, set when a selection completes: its address and kind as
    // probed (a repeated click on it does nothing), its port, and its node with the node's
    // kind. Every command acts on it and every confirmation names it, whatever the tree
    // shows meanwhile; the selected-device queries of the pages answer with it.
    QString LastSelectedIp;
    int LastSelectedType = -1;
    int LastSelectedPort = 0;
    QTreeWidgetItem* ShownNode = nullptr;  // null once it left the tree
    int ShownNodeType = -1;
    QPointer<TfmDev> ActiveDevFrame;

    RegistrySettings Settings;
    // The window title and logo file of the older tree record, for System Setting.
    SoftwareSettings Software;
    // The last version reply (a shorter reply keeps the rest of the previous one).
    uint8_t VersionReply[kVersionReplySize] = {};

    // The pauses of the device commands (factory reset 5 s, remote save 1 s); tests
    // replace it. It runs on the worker of the command's exchange, never on the window's
    // thread, so the window keeps painting through it.
    std::function<void(int ms)> Pause;

    std::unique_ptr<IStatusThread> SeverThread;
    TDevTreeFiles TreeFiles;

    // The toolbar's Remote Load, Remote Save, Factory Setting and Restart go to a device as
    // datagrams. A kind reached over the serial line (the Analog Modulator) has none of them:
    // they are greyed out for it with a tooltip that says why, and given back for any other.
    // Called once the kind's own steps have set the commands.
    void OfferNetworkCommands(int t);
    // Before the next kind's steps: every command greyed for the serial kind is as it stood
    // before that greying, with its own tooltip, so the next kind's steps start from the
    // commands' own state and not from the serial kind's.
    void GiveBackNetworkCommands();
    // Those commands, toolbar buttons and menu items.
    std::array<QObject*, 8> NetworkCommands() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void LocalConfig(bool save);
    // The frame-table page of the selected node's type, if any.
    TfmDev* SelectedFramePage();
    // The object in whose name an exchange with the selected device is made: the page or
    // tab sheet that shows the device (its timers skip their polls meanwhile), else the
    // window.
    const QObject* SelectedDeviceCaller() const;
    void BuildMenus();
    void BuildToolbar();
    void ConnectCommands();
    // The pages this console can show, noted at start in the order they were once all
    // made there (the first of a tree type wins); their types offered for Add Equipment.
    void PlanDevicePages();
    void PlanBuiltInTabs();
    // What a page needs from the window once it exists.
    void PageMade(const QList<QWidget*>& sheets);
    void SettleLayout();
    // Shrinks and moves the window into its screen's available area.
    void KeepOnScreen();
    // The tree's name of the device at an address (the selected node's first).
    QString TreeNameOf(const QString& ip) const;
    void LoadLogo(const QString& fileName);
    void SetInfo(int row, const QString& text);
    void SetInfoCaption(int row, const QString& text);
    void SetTreeHeight(int height);
    void HideAllTabs();
    // A selection offers the sheets of the node it shows before it takes the others off
    // (HideSheetsNotOffered, as it ends): the tab bar never empties between two selections,
    // so the page area keeps its size and the page shown is not laid out for nothing.
    void BeginOffering();
    void HideSheetsNotOffered();
    void ShowSheet(QWidget* sheet, bool makeActive);
    bool ShowBuiltInTab(int treeType);
    void StopPolling();
    void DispatchSelection(int t, const std::string& ip, int port, bool online, TfmDev*& activated);
    void WaitForStatusThread();
    // Writes the tree back into its file; when that fails the operator chooses what becomes
    // of it (try again, another file, or close without it).
    void SaveTreeAtClose();
    // The device shown left the tree: nothing is shown any more and no command goes to it.
    void ForgetShownDevice();
    // A selection given up before it changed anything: the tree goes back to the device shown.
    void ReturnTreeToShownDevice();
    // "Hall 3 encoder (10.0.0.5)": a node as confirmations name it (a frequency point by
    // its name alone).
    static QString NodeCaption(QTreeWidgetItem* node);
    // The operator confirms a command for the device shown.
    bool ConfirmedForShownDevice(const QString& command);
    // The page area takes the size of the sheet shown only, and shows it from its top-left.
    void FitPageAreaToSheet();
    void ScrollPageAreaHome();
    // The bars of the pages that show the device name it as the tree now does.
    void RenameBusyTexts();
    // A command while an exchange (or a wait of the window's own) is still out: refused,
    // and the operator told so on the status bar (true), as DeviceCall refuses a call.
    bool RefusedWhileBusy();
    // Which widgets an exchange in the name of owner makes busy (see DeviceCall.h).
    bool ResolveBusyScope(const QObject* owner, QList<QWidget*>* scope) const;
    void StatusBar1DrawPanel(QPainter& painter, const QRect& rect);
    void PageControl1Change(int index);
    // The factories of the window's dialogs.
    void PlanDialogs();
    // The Add Freq Point captions of the first showing.
    void SetFreqPointDialogTexts(TAboutBox* box);

    TForm7* m_signIn;
    // A page to be made when first needed.
    struct PlannedPage {
        enum class Kind { Analog, FrameTab, DevFrame };
        Kind kind;
        TDevFrameFactory factory;
        int treeType;        // where the selection finds it
        int enabledCode;     // names the sheet
        QString caption;
        DevInfoEntry* entry; // the registry's entry of a registered page
        bool made = false;
    };
    std::vector<PlannedPage> m_plannedPages;
    // The factory of each built-in tree type's tab, until it has been called.
    std::map<int, void (*)(TForm1&)> m_plannedTabs;
    std::map<void (*)(TForm1&), int> m_tabFactoryOrder;
    // Where the sheets being made go among the others: the pages in the order of their
    // plan, the tabs after them.
    static constexpr int kTabOrderBase = 100000;
    int m_makingOrder = 0;
    ISelectedDevice* m_previousProvider = nullptr;
    std::map<int, TBuiltInTab*> m_builtInTabs;
    // Members go before the window's child widgets, so no tab outlives its sheets.
    std::vector<std::unique_ptr<TBuiltInTab>> m_ownedTabs;
    QList<TBuiltInTab*> m_builtInTabList;
    QPointer<QWidget> m_activeSheet;
    // The sheets offered since BeginOffering, while a selection offers them.
    bool m_offering = false;
    std::vector<QWidget*> m_offered;
    QPoint m_soundIconPos { -1, -1 };
    bool m_created = false;
    bool m_shown = false;
    // FormShow has run: a dialog made from now on gets its captions.
    bool m_formShown = false;
    bool m_closed = false;
    // A selection made while an exchange waited runs once that handler has returned.
    bool m_selectionPending = false;
    // The node whose selection is under way (its probes), or null.
    QTreeWidgetItem* m_selecting = nullptr;
    // The selection's window paint, held until the selection has left the window settled.
    std::unique_ptr<PaintHold> m_selectionPaint;
    DeviceNameLookup m_previousNameLookup;
};
