// Device selection: the page of the clicked node's type is shown, addressed and
// activated, the page shown before deactivated; a repeated click does nothing; online
// devices are asked for their version.
#include "MainWindowFixture.h"

#include "dialogs/DeviceDialogs.h"
#include "mainwindow/BuiltInTab.h"
#include "mainwindow/StatusBar.h"
#include "Partial/D86/D86Frame.h"
#include "support/DeviceMarker.h"
#include "support/PostInput.h"

#include <QAction>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

namespace mwtest {
namespace {

std::string Addr(const FakeDevice& d) { return d.Ip() + ":" + std::to_string(d.Port()); }

TEST_F(MainWindow, SelectingDevicesActivatesTheNewPageAndDeactivatesTheOld)
{
    FakeDevice a("127.0.0.1"), b("127.0.0.2"), a2("127.0.0.3");
    Start();
    TDevTreeItem* fp = AddFreqPointNode();
    TDevTreeItem* devA = AddDevice(fp, kTypeA, a.Ip(), a.Port());
    TDevTreeItem* devB = AddDevice(fp, kTypeB, b.Ip(), b.Port());
    TDevTreeItem* devA2 = AddDevice(fp, kTypeA, a2.Ip(), a2.Port());
    Journal().clear();

    // The first selection of a kind makes its page, set up as a page made at start.
    EXPECT_EQ(form->MadeDevicePage(kTypeA), nullptr);
    Click(devA);
    EXPECT_EQ(Journal(), (std::vector<std::string> { "3A SetAddress 127.0.0.1:0", "3A InitFrame", "3A SetActive 0",
                                                     "3A SetImages", "3A SetAddress " + Addr(a), "3A SetActive 1" }));
    EXPECT_EQ(VisibleSheets(), QStringList { "TabDev3A" });
    EXPECT_EQ(CurrentSheet(), Page(kTypeA)->parentWidget());
    EXPECT_EQ(Page(kTypeA)->Main(), static_cast<TMainInterface*>(form.get()));
    EXPECT_EQ(form->InfoText(TForm1::RowEquipmentType), DevTypeName(kTypeA));
    EXPECT_EQ(form->PageControl1->tabText(form->PageControl1->currentIndex()), DevTypeName(kTypeA));
    EXPECT_EQ(form->InfoText(TForm1::RowIpAddress), QString::fromStdString(a.Ip()));
    EXPECT_EQ(form->InfoCaption(TForm1::RowVersion), "ZMT Version");
    EXPECT_EQ(form->InfoText(TForm1::RowVersion), "ZMT 4.01");
    EXPECT_EQ(GetSelectedDevPort(), a.Port());

    // The device shown, clicked again: nothing at all.
    Journal().clear();
    Click(devA);
    EXPECT_TRUE(Journal().empty());

    Click(devB);
    EXPECT_EQ(Journal(), (std::vector<std::string> { "3B SetAddress 127.0.0.1:0", "3B InitFrame", "3B SetActive 0",
                                                     "3B SetImages", "3B SetAddress " + Addr(b), "3B SetActive 1",
                                                     "3A SetActive 0" }));
    EXPECT_EQ(VisibleSheets(), QStringList { "TabDev3B" });

    // The same kind at another address: the one page, kept, is addressed anew.
    Journal().clear();
    Click(devA2);
    EXPECT_EQ(Journal(), (std::vector<std::string> { "3A SetAddress " + Addr(a2), "3A SetActive 1", "3B SetActive 0" }));
    EXPECT_TRUE(Page(kTypeA)->IsActive());
    EXPECT_FALSE(Page(kTypeB)->IsActive());

    // Offline devices of registered kinds are not asked anything.
    for (FakeDevice* d : { &a, &b, &a2 })
        EXPECT_TRUE(devicemarker::NothingReached(*d));
}

TEST_F(MainWindow, EveryPageShownIsPaintedAgainAfterItWasHidden)
{
    FakeDevice a("127.0.0.1"), b("127.0.0.2");
    Start();
    form->show();
    TDevTreeItem* fp = AddFreqPointNode();
    TDevTreeItem* devA = AddDevice(fp, kTypeA, a.Ip(), a.Port());
    TDevTreeItem* devB = AddDevice(fp, kTypeB, b.Ip(), b.Port());

    // Made, hidden, shown again while another one is hidden; the frequency point's own tab too.
    const struct {
        QTreeWidgetItem* node;
        const char* sheet;
    } steps[] = { { devA, "TabDev3A" }, { devB, "TabDev3B" }, { fp, "tabFreqPoint" },
                  { devA, "TabDev3A" }, { devB, "TabDev3B" }, { devA, "TabDev3A" } };
    for (const auto& step : steps) {
        Click(step.node);
        QCoreApplication::processEvents();
        QWidget* sheet = CurrentSheet();
        ASSERT_NE(sheet, nullptr);
        ASSERT_EQ(sheet->objectName(), step.sheet);
        ASSERT_TRUE(sheet->isVisible()) << step.sheet;
        // The sheet and what it holds (the page) are painted when the page area paints (the
        // window's own repaint leaves what scrolls to its area).
        QList<QWidget*> shown { sheet };
        for (QWidget* w : sheet->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible() && !w->size().isEmpty())
                shown.append(w);
        std::vector<std::unique_ptr<EventsGiven>> counters;
        for (QWidget* w : shown)
            counters.push_back(std::make_unique<EventsGiven>(w, QEvent::Paint));
        form->PageArea->widget()->repaint();
        for (size_t i = 0; i < counters.size(); ++i)
            EXPECT_GT(counters[i]->count, 0) << step.sheet << ": " << shown[qsizetype(i)]->metaObject()->className();
    }
}

TEST_F(MainWindow, AnOnlineDeviceIsAskedForItsVersion)
{
    FakeDevice dev("127.0.0.1"), other("127.0.0.2");
    dev.OnPrefix(Hex("47 97"), Hex("47 97 12 01 23 01 02 00 00"));
    Start();
    TDevTreeItem* fp = AddFreqPointNode();
    TDevTreeItem* online = AddDevice(fp, kTypeA, dev.Ip(), dev.Port());
    TDevTreeItem* offline = AddDevice(fp, kTypeB, other.Ip(), other.Port());
    MarkOnline(online);

    Click(online);
    const auto asked = devicemarker::ReceivedBeforeMarker(dev);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].bytes, Hex("47 97"));
    EXPECT_EQ(form->InfoText(TForm1::RowHardWareVersion), "1.2");
    EXPECT_EQ(form->InfoText(TForm1::RowSoftWareVersion), "1.23");
    EXPECT_EQ(form->StatusBar1->PanelText(4), "  VersionDate  513");

    // Offline: the rows are emptied, nothing is sent, the page is still addressed and active.
    Click(offline);
    EXPECT_TRUE(devicemarker::NothingReached(other));
    EXPECT_EQ(form->InfoText(TForm1::RowHardWareVersion), "");
    EXPECT_TRUE(Page(kTypeB)->IsActive());

    // A shorter reply keeps the rest of the previous one.
    dev.ClearRules();
    dev.OnPrefix(Hex("47 97"), Hex("47 97 34"));
    Click(online);
    EXPECT_EQ(form->InfoText(TForm1::RowHardWareVersion), "3.4");
    EXPECT_EQ(form->InfoText(TForm1::RowSoftWareVersion), "1.23");
}

TEST_F(MainWindow, AFrequencyPointShowsItsTabAndAllowsAddingOnly)
{
    Start();
    TDevTreeItem* fp = AddFreqPointNode();
    TDevTreeItem* mux = AddDevice(fp, 2, "", 2007);
    Click(fp);
    EXPECT_EQ(VisibleSheets(), QStringList { "tabFreqPoint" });
    EXPECT_EQ(form->InfoText(TForm1::RowEquipmentType), DevTypeName(kFreqPointType));
    EXPECT_EQ(form->InfoText(TForm1::RowIpAddress), "");
    for (QWidget* w : std::initializer_list<QWidget*> { form->SpeedButton3, form->SpeedButton4, form->SpeedButton8,
                                                        form->SpeedButton7, form->btnSaveDevCfg })
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    for (QAction* a : { form->N2, form->N3, form->N4, form->N19 })
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(form->SpeedButton1->isEnabled());
    EXPECT_TRUE(form->SpeedButton6->isEnabled());
    EXPECT_TRUE(form->N10->isEnabled());

    // The same (empty) address but another type: the whole selection runs.
    Click(mux);
    EXPECT_TRUE(form->SpeedButton3->isEnabled());
    EXPECT_TRUE(form->SpeedButton8->isEnabled());
    EXPECT_FALSE(form->SpeedButton6->isEnabled());
    EXPECT_FALSE(form->N4->isEnabled());
    EXPECT_TRUE(form->N21->isVisible());
    EXPECT_EQ(form->InfoText(TForm1::RowEquipmentType), "Multiplexer");
    // No multiplexer tab: nothing is shown.
    EXPECT_TRUE(VisibleSheets().isEmpty());
}

// The toolbar and menu state each older kind leaves, after a frequency point was shown
// (no tab of these kinds exists here; the window's part stands alone).
TEST_F(MainWindow, EachOlderKindSetsTheToolbarItsWay)
{
    const struct {
        int type;
        bool refresh, factory, restart, saveAs, menuFactory, readData;
    } cases[] = {
        { 1, true, true, false, true, true, false },     { 2, false, true, false, false, true, true },
        { 3, false, true, false, false, true, false },   { 5, false, false, false, false, false, false },
        { 6, false, false, false, false, false, false }, { 8, false, false, true, false, false, false },
        { 9, true, true, false, true, true, false },     { 11, false, true, true, false, true, false },
        { 12, false, true, true, false, true, false },   { 13, false, false, false, false, false, false },
        { 16, false, true, true, false, false, false },  { 17, false, false, false, false, false, false },
    };
    Start();
    TDevTreeItem* fp = AddFreqPointNode();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Click(fp);
        Click(AddDevice(fp, c.type, "", 2007));
        EXPECT_EQ(!form->BitBtn1->isHidden(), c.refresh);
        EXPECT_EQ(form->SpeedButton8->isEnabled(), c.factory);
        EXPECT_EQ(form->SpeedButton7->isEnabled(), c.restart);
        EXPECT_EQ(form->N4->isEnabled(), c.saveAs);
        EXPECT_EQ(form->N19->isEnabled(), c.menuFactory);
        EXPECT_EQ(form->N21->isVisible(), c.readData);
        EXPECT_TRUE(form->SpeedButton3->isEnabled());
        EXPECT_EQ(form->InfoCaption(TForm1::RowIpAddress), "IP Address");
    }
    EXPECT_TRUE(seams.messages.isEmpty());
}

TEST_F(MainWindow, AKindWithoutPageShowsNothing)
{
    Start();
    TDevTreeItem* fp = AddFreqPointNode();
    Click(AddDevice(fp, 7, "10.9.9.9", 2007));
    EXPECT_TRUE(VisibleSheets().isEmpty());
    EXPECT_EQ(form->InfoText(TForm1::RowEquipmentType), "DVB-T Modulator");
    Click(AddDevice(fp, 0x5E, "10.9.9.8", 2007));  // no page registered for it
    EXPECT_TRUE(VisibleSheets().isEmpty());
    EXPECT_TRUE(seams.messages.isEmpty());
}

TEST_F(MainWindow, TheWindowsOwnPagesAreActivatedAndDeactivatedToo)
{
    InlinePageFactories().E1Adapter = CreateJournalPage<17>;
    InlinePageFactories().DvbtEuro = CreateJournalPage<0x53>;
    FakeDevice e1("127.0.0.1"), dvbt("127.0.0.2");
    // A DVB-T modulator of type 18 echoes its parameter read.
    dvbt.OnPrefix(Hex("47 53 03"), Hex("47 53 03 00"));
    Start();
    TDevTreeItem* fp = AddFreqPointNode();
    TDevTreeItem* e1Node = AddDevice(fp, 17, e1.Ip(), e1.Port());
    TDevTreeItem* dvbtNode = AddDevice(fp, 18, dvbt.Ip(), dvbt.Port());
    Journal().clear();

    Click(e1Node);
    EXPECT_EQ(Journal(), (std::vector<std::string> { "11 SetAddress 127.0.0.1:0", "11 InitFrame", "11 SetActive 0",
                                                     "11 SetImages", "11 SetAddress " + Addr(e1), "11 SetActive 1" }));
    EXPECT_EQ(VisibleSheets(), QStringList { "Tab17" });
    // Its write sequences given up report through the window, as a registered page's do.
    EXPECT_EQ(static_cast<TfmJournalPage*>(form->MadeDevicePage(17))->Main(), static_cast<TMainInterface*>(form.get()));
    EXPECT_FALSE(form->SpeedButton8->isEnabled());
    EXPECT_FALSE(form->SpeedButton7->isEnabled());

    Journal().clear();
    Click(dvbtNode);
    EXPECT_EQ(Journal(), (std::vector<std::string> { "11 SetActive 0", "53 SetAddress 127.0.0.1:0", "53 InitFrame",
                                                     "53 SetActive 0", "53 SetImages", "53 SetAddress " + Addr(dvbt),
                                                     "53 SetActive 1" }));
    EXPECT_EQ(VisibleSheets(), QStringList { "Tab83" });
    // Probed twice: once for the repeated-click test, once for the page.
    EXPECT_EQ(devicemarker::CountBeforeMarker(dvbt), 2u);
}

TEST_F(MainWindow, UndoAndRedoFollowTheUndoCapablePage)
{
    Start();
    TDevTreeItem* fp = AddFreqPointNode();
    TfmJournalPage* page = Page(kTypeUndo);
    page->canUndo = true;
    Click(AddDevice(fp, kTypeUndo, "10.0.0.9", 2007));
    EXPECT_TRUE(form->btnUndo->isEnabled());
    EXPECT_FALSE(form->btnRedo->isEnabled());

    page->canUndo = false;
    page->canRedo = true;
    form->FrameNotify(page, 9999, 0);
    EXPECT_TRUE(form->btnUndo->isEnabled());
    form->FrameNotify(page, kNotifyUndone, 0);
    EXPECT_FALSE(form->btnUndo->isEnabled());
    EXPECT_TRUE(form->btnRedo->isEnabled());

    Journal().clear();
    form->btnRedo->click();
    form->btnUndoClick();
    EXPECT_EQ(Journal(), (std::vector<std::string> { "79 Redo", "79 Undo" }));
}

TEST_F(MainWindow, WhatFailsDuringSelectionIsShownAsChooseError)
{
    Start();
    TDevTreeItem* fp = AddFreqPointNode();
    Page(kTypeB)->failAddress = true;
    Click(AddDevice(fp, kTypeB, "10.0.0.5", 2007));
    EXPECT_EQ(seams.messages, QStringList { "Choose Error" });
    // What was done before stays: the device counts as shown.
    EXPECT_EQ(form->LastSelectedIp, "10.0.0.5");
    EXPECT_EQ(form->InfoText(TForm1::RowIpAddress), "10.0.0.5");
}

// The window with the widest and tallest page of the console, on a screen smaller than it.
class WidestPage : public MainWindow {
protected:
    static void SetUpTestSuite() { PrepareSuite(RegisterD86Frame); }
};

// Made and shown, a page larger than the screen leaves the window on the screen, its status
// bar in sight: the page scrolls in its area instead.
TEST_F(WidestPage, TheWindowStaysOnItsScreenAndThePageScrolls)
{
    Start();
    form->show();
    const QRect screen = form->screen()->availableGeometry();
    Click(AddDevice(AddFreqPointNode(), 0x86, "10.0.0.86", 2007));
    QCoreApplication::processEvents();
    ASSERT_EQ(CurrentSheet()->objectName(), "TabDev86");
    const QSize page = CurrentSheet()->minimumSizeHint();
    ASSERT_TRUE(page.width() > screen.width() || page.height() > screen.height())
        << "the page fits this screen: nothing to show here";
    EXPECT_TRUE(screen.contains(form->frameGeometry()))
        << form->frameGeometry().width() << "x" << form->frameGeometry().height() << " on " << screen.width() << "x"
        << screen.height();
    QStatusBar* status = form->statusBar();
    ASSERT_TRUE(status->isVisible());
    EXPECT_TRUE(form->rect().contains(QRect(status->mapTo(form.get(), QPoint(0, 0)), status->size())));
    EXPECT_TRUE(screen.contains(QRect(status->mapToGlobal(QPoint(0, 0)), status->size())));
    EXPECT_TRUE(form->PageArea->horizontalScrollBar()->maximum() > 0
                || form->PageArea->verticalScrollBar()->maximum() > 0);
}

// A built-in tab that writes down what the window hands it.
class RecordingTab : public TBuiltInTab {
public:
    explicit RecordingTab(QTabWidget* pages)
    {
        sheet = new QWidget;
        sheet->setObjectName("tabMux");
        pages->addTab(sheet, "Mux");
    }
    QList<QWidget*> Sheets() const override { return { sheet }; }
    void DeviceSelected(const QString& ip, int port, bool online) override
    {
        calls.push_back("DeviceSelected " + ip.toStdString() + ":" + std::to_string(port) + (online ? " online" : " offline"));
    }
    void SelectionChanging() override { calls.push_back("SelectionChanging"); }
    void AfterRemoteLoad() override { calls.push_back("AfterRemoteLoad"); }
    void FactorySetting() override { calls.push_back("FactorySetting"); }
    ConfigFiles ConfigFileKind() const override { return ConfigFiles::MainDialog; }
    void SaveConfig(const QString& file) override { calls.push_back("SaveConfig " + file.toStdString()); }
    void SheetShown(QWidget*) override { calls.push_back("SheetShown"); }
    void SheetHidden(QWidget*) override { calls.push_back("SheetHidden"); }
    void StopPolling() override { calls.push_back("StopPolling"); }
    QWidget* sheet;
    std::vector<std::string> calls;
};

TEST_F(MainWindow, ABuiltInTabGetsItsPartOfEachCommand)
{
    FakeDevice mux("127.0.0.1");
    mux.OnPrefix(Hex("47 43 01"), Hex("00"));  // not a teletext multiplexer
    mux.OnPrefix(Hex("47 0A"), Hex("47 0A"));
    mux.OnPrefix(Hex("47 97"), Hex("47 97 21 02 34 00 00 00 00"));
    Start();
    RecordingTab tab(form->PageControl1);
    form->AddBuiltInTab(2, &tab);
    TDevTreeItem* fp = AddFreqPointNode();
    TDevTreeItem* node = AddDevice(fp, 2, mux.Ip(), mux.Port());
    MarkOnline(node);
    Click(fp);
    tab.calls.clear();

    Click(node);
    EXPECT_EQ(VisibleSheets(), QStringList { "tabMux" });
    EXPECT_EQ(CurrentSheet(), tab.sheet);
    EXPECT_EQ(tab.calls, (std::vector<std::string> { "SelectionChanging", "SheetShown", "StopPolling",
                                                      "DeviceSelected " + Addr(mux) + " online" }));
    EXPECT_EQ(form->InfoText(TForm1::RowHardWareVersion), "2.1");

    // Two probes and the version query.
    ASSERT_TRUE(mux.WaitForCount(3));
    tab.calls.clear();
    mux.ClearReceived();
    form->SpeedButton3->click();
    form->SpeedButton8->click();
    seams.files.push_back(QDir::current().filePath("mux.bin"));
    form->btnSaveDevCfg->click();
    EXPECT_EQ(tab.calls, (std::vector<std::string> { "AfterRemoteLoad", "FactorySetting",
                                                     "SaveConfig " + QDir::current().filePath("mux.bin").toStdString() }));
    const auto sent = devicemarker::ReceivedBeforeMarker(mux);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].bytes, Hex("47 0A"));
    EXPECT_EQ(sent[1].bytes, Hex("47 0B"));
    EXPECT_EQ(pauses, std::vector<int> { 5000 });

    tab.calls.clear();
    Click(fp);
    EXPECT_EQ(tab.calls, (std::vector<std::string> { "SelectionChanging", "StopPolling", "SheetHidden" }));
    Close();
}

// A tab that shows a value read from its device in an edit of its sheet.
class ValueTab : public TBuiltInTab {
public:
    explicit ValueTab(QTabWidget* pages)
    {
        sheet = new QWidget;
        sheet->setObjectName("tabValue");
        value = new QLineEdit(sheet);
        pages->addTab(sheet, "Value");
    }
    QList<QWidget*> Sheets() const override { return { sheet }; }
    void DeviceSelected(const QString& ip, int port, bool) override
    {
        onArrival << value->text();
        value->setText(QStringLiteral("read from %1:%2").arg(ip).arg(port));
    }
    QWidget* sheet;
    QLineEdit* value;
    QStringList onArrival;  // what the sheet showed when the window handed it a device
};

// When the device a tab shows changes (address, port or kind), the tab meets its new device
// with nothing of the previous one on its sheets. Met again after anything else was shown
// (a frequency point, or a device of another kind on another page), it shows nothing of its
// earlier showing either; only the same device under another node, with nothing shown
// between, is no new showing.
TEST_F(MainWindow, ATabMeetsANewDeviceWithNothingOfThePreviousOne)
{
    Start();
    ValueTab tab(form->PageControl1);
    form->AddBuiltInTab(11, &tab);
    form->AddBuiltInTab(15, &tab);
    TDevTreeItem* fp = AddFreqPointNode();
    TDevTreeItem* first = AddDevice(fp, 11, "", 2008);
    const struct {
        TDevTreeItem* node;
        const char* onArrival;
    } steps[] = {
        { AddDevice(fp, 11, "", 2007), "" },
        { first, "" },                                     // another port
        { AddDevice(fp, 11, "", 2008, "same"), nullptr },  // the same device: nothing asked
        { fp, nullptr },
        { first, "" },                                     // met again after the frequency point
        { AddDevice(fp, kTypeA, "127.0.0.9", 2008), nullptr },
        { first, "" },                                     // met again after another kind
        { AddDevice(fp, 15, "", 2008), "" },               // another kind
    };
    QStringList expected;
    for (const auto& step : steps) {
        Click(step.node);
        if (step.onArrival)
            expected << step.onArrival;
    }
    EXPECT_EQ(tab.onArrival, expected);
    Close();  // the window goes before the tab it was handed
}

// A page that showed a device whose node was deleted and added again, or given another
// address and then its own back, meets it again: the window counts each as a new showing.
TEST_F(MainWindow, ANodeDeletedAddedAgainOrReaddressedIsMetAgain)
{
    Start();
    ValueTab tab(form->PageControl1);
    form->AddBuiltInTab(11, &tab);
    TDevTreeItem* fp = AddFreqPointNode("Hall");
    TDevTreeItem* other = AddDevice(fp, 11, "10.0.0.2", 2007, "other");
    TDevTreeItem* node = AddDevice(fp, 11, "10.0.0.1", 2007, "dev");
    Click(node);
    ASSERT_EQ(tab.value->text(), "read from 10.0.0.1:2007");

    // Deleted, then added again with the same address and port.
    seams.answers = { MsgResult::Ok };
    form->SpeedButton2->click();  // the next node, "other", is shown now
    ASSERT_EQ(fp->childCount(), 1);
    TDevTreeItem* again = AddDevice(fp, 11, "10.0.0.1", 2007, "dev");
    tab.onArrival.clear();
    Click(again);
    EXPECT_EQ(tab.onArrival, QStringList { "" });

    // Given another address and its own back, while shown.
    Click(other);
    Click(again);
    tab.onArrival.clear();
    for (const char* address : { "10.0.0.7", "10.0.0.1" }) {
        seams.modal = [address](QDialog* d) {
            auto* e = qobject_cast<TEquipmentDialog*>(d);
            if (!e)
                return int(QDialog::Rejected);
            e->Edit2->setText(QString::fromLatin1(address));
            e->btnOk->click();
            return e->result();
        };
        form->SpeedButton11->click();
    }
    EXPECT_EQ(tab.onArrival, (QStringList { "", "" }));
    EXPECT_EQ(tab.value->text(), "read from 10.0.0.1:2007");
    Close();
}

// A tab made by an installed factory serves every tree type it was adopted for and goes
// with the window.
bool g_adoptedTabDestroyed = false;
class AdoptedTab : public RecordingTab {
public:
    using RecordingTab::RecordingTab;
    ~AdoptedTab() override { g_adoptedTabDestroyed = true; }
};

void MakeAdoptedTab(TForm1& form)
{
    form.AdoptBuiltInTab(std::make_unique<AdoptedTab>(form.PageControl1), { 11, 15 });
}

TEST_F(MainWindow, AnInstalledTabFactoryServesItsTreeTypesUntilTheWindowCloses)
{
    g_adoptedTabDestroyed = false;
    BuiltInTabFactories().TwoOutputMux = MakeAdoptedTab;
    Start();
    TBuiltInTab* tab = form->BuiltInTab(11);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(form->BuiltInTab(15), tab);
    EXPECT_EQ(form->BuiltInTab(2), nullptr);
    // Its sheet starts hidden, like every device page.
    EXPECT_FALSE(form->PageControl1->isTabVisible(form->PageControl1->indexOf(tab->Sheets().front())));
    Close();
    EXPECT_TRUE(g_adoptedTabDestroyed);
}

} // namespace
} // namespace mwtest
