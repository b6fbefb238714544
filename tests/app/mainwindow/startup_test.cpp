// Creation, first showing and close of the main window: where the tree comes from, the
// caption, the logo, the pages on their sheets, the program's dialogs, the status thread
// hook, and the tree file written back into the file it was read from.
#include "JpegWriter.h"
#include "MainWindowFixture.h"

#include "DEVFRAME/DeviceTimeouts.h"
#include "Progress/Progress.h"
#include "log/TReportList.h"
#include "mainwindow/BuiltInTab.h"
#include "mainwindow/StatusBar.h"
#include "platform/core/Registry.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTabWidget>
#include <atomic>
#include <cstring>

namespace mwtest {
namespace {

const char kDesignCaption[] = "Head-End Console";

// An older tree record ("Info.bin", registry value "Info") written out field by field:
// one frequency point "F1" with one device of type 2 at 10.0.0.2:2007.
QByteArray OlderRecord(const QByteArray& title, const QByteArray& logo)
{
    QByteArray r(5672, '\0');
    const auto put32 = [&](int offset, int32_t v) { r.replace(offset, 4, Le32(v)); };
    put32(0, 2);
    put32(4, 100);
    put32(8, 2);
    const QByteArray ips = "10.0.0.2\x01";
    const QByteArray names = "F1\x01Mux\x01";
    r.replace(404, ips.size(), ips);
    r.replace(2452, names.size(), names);
    r.replace(4500, title.size(), title);
    r.replace(5012, logo.size(), logo);
    put32(5272, 0);
    put32(5276, 2007);
    return r;
}

QStringList Shape(QTreeWidgetItem* parent, int depth = 0)
{
    QStringList out;
    for (int i = 0; i < parent->childCount(); ++i) {
        auto* item = static_cast<TDevTreeItem*>(parent->child(i));
        out << QString(depth, ' ') + item->text(0) + "/" + QString::number(item->ImageIndex()) + "/"
                + NodeIpText(item->Info) + ":" + QString::number(item->Info.Port);
        out += Shape(item, depth + 1);
    }
    return out;
}

TEST_F(MainWindow, WithoutTreeOrRecordTheTreeIsEmptyAndTheCaptionIsTheProductName)
{
    Start();
    EXPECT_EQ(form->TreeView1->topLevelItemCount(), 0);
    EXPECT_EQ(form->windowTitle(), LoadResString(102));
    EXPECT_EQ(VisibleSheets(), QStringList { "tabFreqPoint" });
    EXPECT_EQ(CurrentSheet(), form->tabFreqPoint);
    EXPECT_EQ(form->StatusBar1->PanelText(0), "User Name: admin");
    EXPECT_EQ(form->StatusBar1->PanelText(1), "User's Authority: Admin");
    EXPECT_EQ(form->StatusBar1->PanelText(2), "Auto Register: no");
    // The built-in logo.
    EXPECT_EQ(form->Image1->pixmap().size(), QSize(200, 60));

    form->close();
    // Nothing existed: the tree file starts in the current folder.
    EXPECT_EQ(ReadFile("InfoTree.bin"), TreeFile(QByteArray()));
}

// No page is made at start, yet every kind is offered for Add Equipment from the start, in
// the order the pages come in; a page is made when first needed, on a hidden sheet of its
// own, set up as it always was, and made once.
TEST_F(MainWindow, RegisteredPagesAreOfferedAtStartAndMadeWhenFirstNeededOnHiddenSheets)
{
    // The registry is the process's: what the windows of earlier tests made is forgotten.
    for (int type : { kTypeA, kTypeB, kTypeUndo })
        FindDevInfo(type)->Created = 0;
    Start();
    EXPECT_EQ(form->FrameTable.GetCount(), 0);
    EXPECT_EQ(form->PageControl1->count(), 1) << "the Freq Point tab alone";
    std::vector<int> offered;
    for (int i = 0; i < GetDevCount(); ++i)
        offered.push_back(GetDevType(i));
    const std::vector<int> registered { kTypeA, kTypeB, kTypeUndo };
    ASSERT_GE(offered.size(), registered.size());
    EXPECT_EQ(std::vector<int>(offered.end() - 3, offered.end()), registered);
    for (int type : registered) {
        EXPECT_EQ(form->MadeDevicePage(type), nullptr) << type;
        EXPECT_EQ(FindDevInfo(type)->Created, 0) << type;
    }
    EXPECT_TRUE(Journal().empty());

    for (int type : registered) {
        TfmJournalPage* page = Page(type);
        ASSERT_NE(page, nullptr) << type;
        QWidget* sheet = page->parentWidget();
        EXPECT_EQ(sheet->objectName(), "TabDev" + QStringLiteral("%1").arg(type, 2, 16, QLatin1Char('0')).toUpper());
        EXPECT_FALSE(form->PageControl1->isTabVisible(form->PageControl1->indexOf(sheet)));
        EXPECT_FALSE(page->IsActive());
        EXPECT_EQ(FindDevInfo(type)->Created, 1);
        EXPECT_EQ(Page(type), page) << "made once";
    }
    EXPECT_EQ(form->PageControl1->tabText(form->PageControl1->indexOf(Page(kTypeA)->parentWidget())), "Test Page A");
    const std::vector<std::string> creation { "3A SetAddress 127.0.0.1:0", "3A InitFrame", "3A SetActive 0",
                                              "3A SetImages" };
    ASSERT_GE(Journal().size(), creation.size());
    EXPECT_EQ(std::vector<std::string>(Journal().begin(), Journal().begin() + 4), creation);
    // Making pages offers nothing more.
    EXPECT_EQ(GetDevCount(), int(offered.size()));
}

TEST_F(MainWindow, TheEnabledTypeListDecidesWhichPagesExist)
{
    const uint8_t softSet[] = { 1, 2, kTypeB, 14, 255 };
    InitDevTypesFrom(softSet, sizeof softSet);
    InlinePageFactories().TsOverIp = CreateJournalPage<14>;
    InlinePageFactories().E1Adapter = CreateJournalPage<17>;
    Start();
    EXPECT_EQ(Page(kTypeA), nullptr);
    EXPECT_NE(Page(kTypeB), nullptr);
    EXPECT_NE(Page(14), nullptr);
    EXPECT_EQ(form->DevicePage(17), nullptr);
}

// The pages the window holds itself: their sheets, the tree types under which the
// selection finds them, and what each receives.
TEST_F(MainWindow, OwnPagesSitOnSheetsNamedAfterTheirEnabledCode)
{
    TInlinePageFactories& f = InlinePageFactories();
    f.AnalogModulator = CreateJournalPage<10>;
    f.TsOverIp = CreateJournalPage<14>;
    f.E1Adapter = CreateJournalPage<17>;
    f.QpskToTransMux = CreateJournalPage<16>;
    f.DvbtEuro = CreateJournalPage<0x53>;
    f.DvbtChina = CreateJournalPage<0x54>;
    f.SfnAdapter = CreateJournalPage<0x55>;
    f.IpEncoder = CreateJournalPage<21>;
    f.New4In1Encoder = CreateJournalPage<87>;
    f.Ds3QamModulator = CreateJournalPage<23>;
    f.IpDecoder = CreateJournalPage<89>;
    f.Mul12In2Out = CreateJournalPage<96>;
    f.HighDefinitionEncoder = CreateJournalPage<97>;
    Start();

    const struct {
        int treeType;
        const char* sheet;
        const char* caption;
    } filed[] = {
        { 10, "Tab10", "Analog Modulator" }, { 14, "Tab14", "Ip Gateway" },
        { 18, "Tab83", "DVB-T Modulator" },  { 19, "Tab84", "DMB-TH Modulator" },
        { 20, "Tab85", "SFN Adapter" },      { 21, "Tab21", "IP Encoder" },
        { 87, "TabDev57", "New 4in1 Encoder" }, { 23, "TabDev17", "DS3 QAM Modulator" },
        { 89, "TabDev59", "Ip Decoder" },    { 96, "TabDev60", "12 In 2 Out IP Multiplexer" },
        { 97, "TabDev61", "High Definition Encoder" },
    };
    // Nothing is made until asked for, the analog modulator included.
    for (const auto& row : filed)
        EXPECT_EQ(form->MadeDevicePage(row.treeType), nullptr) << row.sheet;
    Journal().clear();
    form->close();
    EXPECT_TRUE(Journal().empty()) << "a page never made saves no settings";
    Close();
    InitDevTypes();
    Start();

    for (const auto& row : filed) {
        TfmDev* page = form->DevicePage(row.treeType);
        ASSERT_NE(page, nullptr) << row.sheet;
        EXPECT_EQ(page->parentWidget()->objectName(), row.sheet);
        EXPECT_EQ(form->PageControl1->tabText(form->PageControl1->indexOf(page->parentWidget())), row.caption);
        EXPECT_FALSE(form->PageControl1->isTabVisible(form->PageControl1->indexOf(page->parentWidget())));
    }
    // The E1 adapter and the QPSK-to-TS multiplexer are the window's own, not in the table.
    EXPECT_EQ(form->E1Page, nullptr);
    EXPECT_EQ(form->QpskToTransMuxPage, nullptr);
    ASSERT_NE(form->DevicePage(17), nullptr);
    ASSERT_NE(form->DevicePage(16), nullptr);
    EXPECT_EQ(form->DevicePage(17), form->E1Page);
    EXPECT_EQ(form->DevicePage(16), form->QpskToTransMuxPage);
    EXPECT_EQ(form->E1Page->parentWidget()->objectName(), "Tab17");
    EXPECT_EQ(form->QpskToTransMuxPage->parentWidget()->objectName(), "Tab16");
    EXPECT_EQ(form->FrameTable.FindDevFrame(17), nullptr);
    EXPECT_EQ(form->FrameTable.FindDevFrame(16), nullptr);
    // Their types are offered for Add Equipment under the tree type.
    std::vector<int> offered;
    for (int i = 0; i < GetDevCount(); ++i)
        offered.push_back(GetDevType(i));
    for (int type : { 14, 18, 19, 20, 21, 87, 23, 89, 96, 97 })
        EXPECT_NE(std::find(offered.begin(), offered.end(), type), offered.end()) << type;

    // The analog modulator's page is built, set up and given the window, but has no
    // address and is never activated; it alone saves its settings at close.
    auto* analog = static_cast<TfmJournalPage*>(form->DevicePage(10));
    EXPECT_EQ(analog->Main(), form.get());
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "0A InitFrame"), 1);
    for (const std::string& line : Journal())
        EXPECT_NE(line.rfind("0A Set", 0), 0u) << line;
    Journal().clear();
    form->close();
    EXPECT_EQ(Journal(), std::vector<std::string> { "0A SaveSettings" });
}

TEST_F(MainWindow, TheTreeFileBeatsTheOlderRecordAndIsWrittenBackUnchanged)
{
    const QString programsOwn = QCoreApplication::applicationDirPath() + "/InfoTree.bin";
    const QByteArray programsOwnBefore = ReadFile(programsOwn);
    const QByteArray tree = TreeFile(TreeRecord(100, "Hall", "", 0, 2) + TreeRecord(0x3A, "Enc", "10.1.1.5", 2007, 1)
                                     + TreeRecord(0x3B, "Child", "10.1.1.6", 2008, 0)
                                     + TreeRecord(2, "Mux", "10.1.1.7", 2007, 0));
    WriteFile("InfoTree.bin", tree);
    WriteFile("Info.bin", OlderRecord("Older Title", ""));
    Start();
    EXPECT_EQ(Shape(form->TreeView1->invisibleRootItem()),
              (QStringList { "Hall/0/:0", " Enc/48/10.1.1.5:2007", "  Child/48/10.1.1.6:2008", " Mux/48/10.1.1.7:2007" }));
    EXPECT_EQ(form->windowTitle(), kDesignCaption);
    // Every node with children is open, at any depth.
    EXPECT_TRUE(form->TreeView1->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(form->TreeView1->topLevelItem(0)->child(0)->isExpanded());

    form->close();
    EXPECT_EQ(ReadFile("InfoTree.bin"), tree);
    EXPECT_EQ(ReadFile(programsOwn), programsOwnBefore) << "the program's folder is not where this tree lives";
}

// Started in one folder, the console keeps its tree there: what the operator adds is
// written into the file the tree came from, and the next start shows it.
TEST_F(MainWindow, TheTreeGoesBackIntoTheFileItWasReadFrom)
{
    WriteFile("InfoTree.bin", TreeFile(TreeRecord(100, "Hall", "", 0, 0)));
    Start();
    AddFreqPointNode("Added");
    Close();
    const QByteArray expected = TreeFile(TreeRecord(100, "Hall", "", 0, 0) + TreeRecord(100, "Added", "", 0, 0));
    EXPECT_EQ(ReadFile("InfoTree.bin"), expected);
    Start();
    EXPECT_EQ(Shape(form->TreeView1->invisibleRootItem()), (QStringList { "Hall/0/:0", "Added/0/:0" }));
}

TEST_F(MainWindow, WithoutTreeFileTheOlderRecordGivesTreeAndCaption)
{
    const struct {
        const char* name;
        bool inRegistry;
        QByteArray title;
        QString caption;
    } cases[] = {
        { "Info.bin with a title", false, "My Head-End", "My Head-End" },
        { "Info.bin without a title", false, "", LoadResString(102) },
        { "registry record", true, "From Registry", "From Registry" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.inRegistry) {
            Registry reg;
            reg.WriteBool("IsRegistrySave", true);
            const QByteArray record = OlderRecord(c.title, "");
            reg.WriteBinaryData("Info", record.constData(), int(record.size()));
            reg.Flush();
            // The file is not the source then.
            WriteFile("Info.bin", OlderRecord("Not Used", ""));
        } else {
            WriteFile("Info.bin", OlderRecord(c.title, ""));
        }
        Start();
        EXPECT_EQ(form->windowTitle(), c.caption);
        EXPECT_EQ(form->Software.SoftTitle, c.caption);
        EXPECT_EQ(Shape(form->TreeView1->invisibleRootItem()), (QStringList { "F1/0/:0", " Mux/48/10.0.0.2:2007" }));
        Close();
        // From now on the tree lives in the tree file beside the record.
        EXPECT_EQ(ReadFile("InfoTree.bin"),
                  TreeFile(TreeRecord(100, "F1", "", 0, 1) + TreeRecord(2, "Mux", "10.0.0.2", 2007, 0)));
    }
}

// A damaged setting takes its default and says so in the log; the start goes on and the
// operator's tree is read, kept and written back as it was.
TEST_F(MainWindow, ADamagedSettingTakesItsDefaultAndTheTreeIsStillRead)
{
    const QByteArray tree = TreeFile(TreeRecord(100, "Hall", "", 0, 1) + TreeRecord(kTypeA, "Enc", "10.1.1.5", 2007, 0));
    WriteFile("InfoTree.bin", tree);
    {
        Registry reg;
        reg.WriteString("g_2outmux_timeout", "abc");
        reg.WriteInteger("g_4outmux_timeout", 12000);
        reg.Flush();
    }
    Start();
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    EXPECT_EQ(Shape(form->TreeView1->invisibleRootItem()), (QStringList { "Hall/0/:0", " Enc/48/10.1.1.5:2007" }));
    EXPECT_NE(Page(kTypeA), nullptr) << "the pages are made as on any start, when needed";
    EXPECT_EQ(DeviceTimeoutMs(DeviceTimeout::Out2Mux), 10000);
    EXPECT_EQ(DeviceTimeoutMs(DeviceTimeout::Out4Mux), 12000);
    ASSERT_EQ(form->ListView2->topLevelItemCount(), 1);
    EXPECT_TRUE(form->ListView2->topLevelItem(0)->text(3).contains("\"g_2outmux_timeout\""));
    EXPECT_EQ(Registry().ReadString("g_2outmux_timeout"), "abc") << "the stored value is left for the operator";
    form->close();
    EXPECT_EQ(ReadFile("InfoTree.bin"), tree);
}

// A tree file that cannot be read is moved aside at start, the operator is told once, and
// the tree of this run takes its place at close.
TEST_F(MainWindow, AnUnreadableTreeFileIsKeptAsideAndReportedOnce)
{
    const QByteArray damaged = QByteArray("BBAF5C7F_F958_4B02_94A9_EE20D568F50X\0", 37) + Le32(1);
    WriteFile("InfoTree.bin", damaged);
    Start();
    ASSERT_EQ(seams.messages.size(), 1);
    EXPECT_TRUE(seams.messages[0].endsWith("kept aside as InfoTree.bin.unreadable")) << seams.messages[0].toStdString();
    EXPECT_EQ(ReadFile("InfoTree.bin.unreadable"), damaged);
    EXPECT_FALSE(QFile::exists("InfoTree.bin"));
    EXPECT_EQ(form->TreeView1->topLevelItemCount(), 0);
    form->show();
    AddFreqPointNode("New");
    form->close();
    EXPECT_EQ(seams.messages.size(), 1);
    EXPECT_EQ(ReadFile("InfoTree.bin"), TreeFile(TreeRecord(100, "New", "", 0, 0)));
    EXPECT_EQ(ReadFile("InfoTree.bin.unreadable"), damaged);
}

TEST_F(MainWindow, TheProgressDialogIsMadeWithTheMainWindow)
{
    Start();
    ASSERT_NE(frmProgress, nullptr);
    EXPECT_EQ(frmProgress->parent(), form.get());
    EXPECT_EQ(frmProgress->objectName(), "frmProgress");
    EXPECT_FALSE(frmProgress->isVisible());
    Close();
    EXPECT_EQ(frmProgress, nullptr) << "no page may reach a dialog that went with its window";
}

TEST_F(MainWindow, TheLogoComesFromTheNamedBitmapOrJpegFile)
{
    QImage bmp(7, 5, QImage::Format_RGB32);
    bmp.fill(Qt::red);
    ASSERT_TRUE(bmp.save("logo.bmp", "BMP"));
    WriteFile("logo.jpg", EncodeTestJpeg(24, 16, 0x20, 0x80, 0xE0));
    const struct {
        const char* file;
        QSize size;
    } cases[] = {
        { "logo.bmp", QSize(7, 5) },
        { "logo.jpg", QSize(24, 16) },
        { "no-such-logo.jpg", QSize(200, 60) },  // the built-in logo
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        SetUp();
        WriteFile("Info.bin", OlderRecord("T", QDir::current().filePath(c.file).toUtf8()));
        Start();
        EXPECT_EQ(form->Image1->pixmap().size(), c.size);
        EXPECT_TRUE(seams.messages.isEmpty());
        Close();
    }
}

TEST_F(MainWindow, AnUnreadableLogoShowsErrorAndLeavesTheWindowWithoutPages)
{
    WriteFile("broken.jpg", QByteArray("\xFF\xD8\xFF\xE0 not a picture"));
    WriteFile("Info.bin", OlderRecord("T", QDir::current().filePath("broken.jpg").toUtf8()));
    Start();
    EXPECT_EQ(seams.messages, QStringList { "Error" });
    EXPECT_EQ(Page(kTypeA), nullptr);
    form->show();
    EXPECT_TRUE(form->isVisible());
}

// A status thread that writes down how the window drives it.
class RecordingThread : public IStatusThread {
public:
    explicit RecordingThread(std::vector<std::string>& log) : m_log(log) {}
    void Start() override { m_log.push_back("Start"); }
    void StopAndJoin() override { m_log.push_back("StopAndJoin"); }
    bool IsBusy() const override { return false; }
    void ClearWarnings() override { m_log.push_back("ClearWarnings"); }

private:
    std::vector<std::string>& m_log;
};

TEST_F(MainWindow, TheStatusThreadRunsFromFirstShowingUntilClose)
{
    std::vector<std::string> log;
    const auto old = SetStatusThreadFactory([&](TForm1&) { return std::make_unique<RecordingThread>(log); });
    Start();
    EXPECT_TRUE(log.empty());
    form->show();
    form->hide();
    form->show();
    EXPECT_EQ(log, std::vector<std::string> { "Start" });
    form->ReportList->ActRefreshReport->trigger();
    form->close();
    EXPECT_EQ(log, (std::vector<std::string> { "Start", "ClearWarnings", "StopAndJoin" }));
    SetStatusThreadFactory(old);
}

TEST_F(MainWindow, FirstShowingSetsCaptionsAndColumns)
{
    Start();
    form->show();
    EXPECT_EQ(form->ListView2->headerItem()->text(3), "ErrorInformations");
    EXPECT_EQ(form->InfoCaption(TForm1::RowSoftWareVersion), "SoftWare Version");
    EXPECT_EQ(form->SpeedButton1->text(), "AddFreqPoint");
    EXPECT_EQ(form->TreeView1->toolTip(), "Equipment Tree");
}

// The program's own pages and tabs, as the program entry installs them: none is made at
// start; each is made when first needed, with its sheets hidden, also after the first
// showing, and goes at the window's close.
TEST_F(MainWindow, TheProgramsOwnPagesAndTabsAreMadeWhenNeededAndGoWithTheWindow)
{
    InstallInlinePages();
    InstallBuiltInTabs();
    Start();
    EXPECT_EQ(form->PageControl1->count(), 1);
    for (int type : { 1, 2, 3, 4, 5, 6, 8, 9, 11, 12, 13, 15 })
        EXPECT_EQ(form->MadeBuiltInTab(type), nullptr) << type;
    form->show();
    for (int type : { 2, 5, 6, 11, 12, 13, 15 }) {
        TBuiltInTab* tab = form->BuiltInTab(type);
        ASSERT_NE(tab, nullptr) << type;
        EXPECT_EQ(form->MadeBuiltInTab(type), tab) << type;
        ASSERT_FALSE(tab->Sheets().isEmpty()) << type;
        for (QWidget* sheet : tab->Sheets())
            EXPECT_FALSE(form->PageControl1->isTabVisible(form->PageControl1->indexOf(sheet))) << type;
    }
    // One factory serves both of its tree types with one making.
    EXPECT_EQ(form->BuiltInTab(11)->Sheets(), form->BuiltInTab(15)->Sheets());
    const int sheets = form->PageControl1->count();
    EXPECT_NE(form->DevicePage(16), nullptr);
    for (int type : { 14, 18, 19, 20, 21 })
        EXPECT_NE(form->DevicePage(type), nullptr) << type;
    for (const char* sheet : { "Tab14", "Tab83", "Tab84", "Tab85", "Tab21", "Tab16" })
        EXPECT_NE(form->PageControl1->findChild<QWidget*>(sheet), nullptr) << sheet;
    EXPECT_EQ(form->PageControl1->count(), sheets + 6);
    EXPECT_EQ(VisibleSheets(), QStringList { "tabFreqPoint" });
    EXPECT_EQ(CurrentSheet(), form->tabFreqPoint);
    Close();
}

} // namespace
} // namespace mwtest
