// Toolbar and menu commands: each generic command sends exactly its datagram to the
// selected device and nothing for a frequency point; Local Save and Local Load move the
// device's configuration through a file; the window's smaller commands.
#include "MainWindowFixture.h"

#include "dialogs/DeviceDialogs.h"
#include "dialogs/TAboutBox8.h"
#include "dialogs/TfrmOptions.h"
#include "users/TAboutBox12.h"
#include "log/TReportList.h"
#include "mainwindow/StatusBar.h"
#include "platform/gui/DeviceCall.h"
#include "support/DeviceMarker.h"
#include "support/TraceCapture.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QMouseEvent>
#include <QToolButton>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

namespace mwtest {
namespace {

// Runs the window's commands, mostly against fake devices on loopback addresses, and compares the
// datagrams that arrive, the pauses requested, the calls on the journal page and the messages
// shown. Commands() is one table used twice: with a device selected each row must send its
// datagram, and with a frequency point or nothing selected no row may leave a mark. The recorders
// (seams.messages, pauses, Journal) keep growing within a test, so they are cleared after the
// selection and before the command whose effects are checked. BlockDevice plays the longer
// exchange that Local Save and Local Load need.
struct CommandCase {
    const char* name;
    std::function<void(TForm1&)> run;
    const char* datagram;  // what the device sees, empty: nothing
    // Milliseconds passed to the form's Pause hook, in order; the fixture records them instead of
    // waiting, so a 5000 ms pause costs the test nothing.
    std::vector<int> pauses;
    // Journal lines expected from the page, each led by its type in hex: a page of kTypeA writes
    // "3A FactorySetting".
    std::vector<std::string> pageCalls;
};

// Open and Save As must send the same bytes as Remote Load and Remote Save, so each menu item is
// held to the result of its button.
std::vector<CommandCase> Commands()
{
    return {
        { "Remote Load", [](TForm1& f) { f.SpeedButton3->click(); }, "47 0A", {}, {} },
        { "Open", [](TForm1& f) { f.N2->trigger(); }, "47 0A", {}, {} },
        { "Remote Save", [](TForm1& f) { f.SpeedButton4->click(); }, "47 09", { 1000 }, {} },
        { "Save As", [](TForm1& f) { f.N4->trigger(); }, "47 09", { 1000 }, {} },
        { "Factory Setting", [](TForm1& f) { f.SpeedButton8->click(); }, "47 0B", { 5000 }, { "3A FactorySetting" } },
        { "Restart", [](TForm1& f) { f.SpeedButton7->click(); }, "47 15", {}, {} },
    };
}

TEST_F(MainWindow, EachDeviceCommandSendsExactlyItsDatagram)
{
    FakeDevice dev("127.0.0.1");
    // No reply is registered for 47 0B, yet its row expects the pause and the page's reset: the
    // factory command has to go on without an acknowledgement.
    dev.OnPrefix(Hex("47 0A"), Hex("47 0A"));
    dev.OnPrefix(Hex("47 09"), Hex("47 09 00"));
    dev.OnPrefix(Hex("47 15"), Hex("47 15"));
    Start();
    TDevTreeItem* fp = AddFreqPointNode();
    TDevTreeItem* node = AddDevice(fp, kTypeA, dev.Ip(), dev.Port());
    for (const CommandCase& c : Commands()) {
        SCOPED_TRACE(c.name);
        // The selection comes before the clearing, so whatever selecting a node sends to the
        // device or writes to the journal is not counted as the command's doing.
        Click(node);
        dev.ClearReceived();
        Journal().clear();
        pauses.clear();
        seams.messages.clear();
        c.run(*form);
        const auto sent = devicemarker::ReceivedBeforeMarker(dev);
        // Exactly one: a repeated send fails here just as a missing one does, and sent[0] is read
        // only once it is known to exist.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].bytes, Hex(c.datagram));
        EXPECT_EQ(pauses, c.pauses);
        EXPECT_EQ(Journal(), c.pageCalls);
        EXPECT_TRUE(form->SpeedButton4->isEnabled());
        // An acknowledged command shows nothing beyond its question.
        for (const QString& m : seams.messages)
            EXPECT_EQ(m, "Are you sure?");
    }
}

// A command that changes the device and is not acknowledged (silence, or a reply that
// does not echo it) is a failure, shown once; what would follow it does not happen.
TEST_F(MainWindow, AnUnacknowledgedCommandShowsTheFailureOnce)
{
    FakeDevice silent("127.0.0.1");
    FakeDevice foreign("127.0.0.1");
    // Answers everything with 47 0F 00. The first byte is that of the commands, the second matches
    // none of the codes sent here (09, 0A, 15), so a check of the first byte alone would wrongly
    // accept it.
    foreign.SetFallback([](const devsim::Datagram&) { return std::vector<devsim::Reply> { { Hex("47 0F 00") } }; });
    Start();
    TDevTreeItem* fp = AddFreqPointNode();
    TDevTreeItem* quiet = AddDevice(fp, kTypeA, silent.Ip(), silent.Port());
    TDevTreeItem* wrong = AddDevice(fp, kTypeA, foreign.Ip(), foreign.Port());
    // node and dev of a row must be the same device: the click goes to node, while the datagram is
    // looked for at dev. The message list is compared whole, which is how a failure shown twice
    // would be noticed; Restart has its question in front.
    const struct {
        const char* name;
        TDevTreeItem* node;
        FakeDevice* dev;
        std::function<void(TForm1&)> run;
        const char* datagram;
        QStringList messages;
    } cases[] = {
        // The device of the complaint: Remote Save to a device that does not answer.
        { "Remote Save, silence", quiet, &silent, [](TForm1& f) { f.SpeedButton4->click(); }, "47 09",
          { "Operation failed" } },
        { "Remote Save, foreign reply", wrong, &foreign, [](TForm1& f) { f.N3->trigger(); }, "47 09",
          { "Operation failed" } },
        { "Remote Load, foreign reply", wrong, &foreign, [](TForm1& f) { f.SpeedButton3->click(); }, "47 0A",
          { "Operation failed" } },
        { "Restart, foreign reply", wrong, &foreign, [](TForm1& f) { f.SpeedButton7->click(); }, "47 15",
          { "Are you sure?", "Operation failed" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Click(c.node);
        c.dev->ClearReceived();
        seams.messages.clear();
        pauses.clear();
        c.run(*form);
        const auto sent = devicemarker::ReceivedBeforeMarker(*c.dev);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].bytes, Hex(c.datagram));
        EXPECT_EQ(seams.messages, c.messages);
        EXPECT_TRUE(pauses.empty()) << "no pause for a command the device did not take";
        EXPECT_TRUE(form->SpeedButton4->isEnabled());
    }
}

// Remote Save greys its button out while it runs and gives it back however it ends, also
// when its exchange cannot even start; nothing of that exchange stays behind to refuse the
// next. Pressed from the menu for a kind whose button is off, the button stays off.
TEST_F(MainWindow, RemoteSaveGivesItsButtonBackOnEveryWayOut)
{
    FakeDevice dev("127.0.0.1"), e1("127.0.0.2");
    for (FakeDevice* d : { &dev, &e1 })
        d->OnPrefix(Hex("47 09"), Hex("47 09 00"));
    Start();
    TDevTreeItem* fp = AddFreqPointNode();
    TDevTreeItem* node = AddDevice(fp, kTypeA, dev.Ip(), dev.Port());
    // Type 17 is a kind whose Remote Save button the window turns off on selection, while the menu
    // item N3 still sends the command.
    TDevTreeItem* e1Node = AddDevice(fp, 17, e1.Ip(), e1.Port());
    Click(node);

    // Stands in for a system that has no thread to give: it throws the same std::system_error that
    // std::thread's constructor throws then.
    const WorkerStarter old = SetWorkerStarter([](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "no thread");
    });
    form->SpeedButton4->click();
    // Put back before the first assertion, because a failing ASSERT leaves the function and the
    // throwing starter would stay in place for the tests that follow.
    SetWorkerStarter(old);
    ASSERT_EQ(seams.messages.size(), 1);
    EXPECT_TRUE(seams.messages.front().contains("no thread")) << seams.messages.front().toStdString();
    EXPECT_TRUE(form->SpeedButton4->isEnabled());
    EXPECT_TRUE(devicemarker::NothingReached(dev));

    seams.messages.clear();
    form->SpeedButton4->click();
    ASSERT_TRUE(dev.WaitForCount(1));
    EXPECT_EQ(devsim::Sent(dev), std::vector<devsim::Bytes> { Hex("47 09") });
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    EXPECT_TRUE(form->SpeedButton4->isEnabled());

    Click(e1Node);
    // Needed for the last check to mean anything: only a button that was off before the menu
    // command can show that the command did not switch it on.
    ASSERT_FALSE(form->SpeedButton4->isEnabled());
    form->N3->trigger();
    ASSERT_TRUE(e1.WaitForCount(1));
    EXPECT_EQ(devsim::Sent(e1), std::vector<devsim::Bytes> { Hex("47 09") });
    EXPECT_FALSE(form->SpeedButton4->isEnabled());
}

// The factory command is not answered (the device restarts); one that cannot even be sent
// is a failure, and neither the pause nor the page's own reset follows.
TEST_F(MainWindow, AFactoryCommandThatCannotBeSentIsAFailure)
{
    Start();
    // The address has three parts instead of four. The test expects the send itself to fail on it,
    // so no fake device is needed.
    Click(AddDevice(AddFreqPointNode(), kTypeA, "10.0.0", 2007));
    Journal().clear();
    form->SpeedButton8->click();
    EXPECT_EQ(seams.messages, (QStringList { "Are you sure?", "Operation failed" }));
    EXPECT_TRUE(pauses.empty());
    EXPECT_TRUE(Journal().empty());
}

// The first round has the frequency point selected. In the second, clearSelection drops the
// selection but leaves Qt's current item on that node, which covers a tree with a current item and
// nothing selected.
TEST_F(MainWindow, NoDeviceCommandReachesAFrequencyPointOrAnUnselectedTree)
{
    Start();
    TDevTreeItem* fp = AddFreqPointNode();
    for (bool selected : { true, false }) {
        if (selected)
            Click(fp);
        else
            form->TreeView1->clearSelection();
        for (const CommandCase& c : Commands()) {
            SCOPED_TRACE(c.name);
            seams.messages.clear();
            pauses.clear();
            Journal().clear();
            TraceCapture trace;
            c.run(*form);
            EXPECT_TRUE(trace.Lines().empty());
            EXPECT_TRUE(pauses.empty());
            EXPECT_TRUE(Journal().empty());
        }
    }
    // Remote Load tells the operator that nothing is selected.
    seams.messages.clear();
    // Calls the handler directly, since click() does nothing on a disabled button. The loop ended
    // with the round that clears the selection, so nothing is selected here.
    form->SpeedButton3Click();
    EXPECT_EQ(seams.messages, QStringList { "Please Choose Equipment" });
}

TEST_F(MainWindow, FactorySettingAndRestartAskFirst)
{
    FakeDevice dev("127.0.0.1");
    Start();
    TDevTreeItem* node = AddDevice(AddFreqPointNode(), kTypeA, dev.Ip(), dev.Port());
    Click(node);
    Journal().clear();
    // One Cancel for each of the two questions, so neither command gets past its own.
    seams.answers = { MsgResult::Cancel, MsgResult::Cancel };
    form->SpeedButton8->click();
    form->SpeedButton7->click();
    EXPECT_EQ(seams.messages, (QStringList { "Are you sure?", "Are you sure?" }));
    EXPECT_TRUE(devicemarker::NothingReached(dev));
    EXPECT_TRUE(Journal().empty());
    EXPECT_TRUE(pauses.empty());
}

// The Analog Modulator is reached over its serial line: the toolbar's commands that go as
// datagrams are greyed for it, each saying why, and given back with their own tips for the
// next device of the network.
TEST_F(MainWindow, TheSerialModulatorOffersNoNetworkCommand)
{
    FakeDevice dev("127.0.0.1");
    Start();
    TDevTreeItem* fp = AddFreqPointNode();
    TDevTreeItem* network = AddDevice(fp, kTypeA, dev.Ip(), dev.Port());
    TDevTreeItem* serial = AddDevice(fp, kAnalogModulatorType, "5", 0);
    // Restart has no menu action to check, hence the nullptr and the test for it in the loop.
    const std::vector<std::pair<QToolButton*, QAction*>> commands = {
        { form->SpeedButton3, form->N2 }, { form->SpeedButton4, form->N3 }, { form->SpeedButton8, form->N19 },
        { form->SpeedButton7, nullptr } };
    Click(network);
    // Tips read while the network device is selected and before the serial one ever was; they are
    // what each return to the network device must restore.
    std::vector<QString> ownTips;
    for (const auto& [button, action] : commands) {
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        ownTips.push_back(button->toolTip());
    }
    // The second round catches a window that saves the serial line's tip as the button's own: the
    // first switch could still look right, a later one would not.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Click(serial);
        for (const auto& [button, action] : commands) {
            SCOPED_TRACE(button->objectName().toStdString());
            EXPECT_FALSE(button->isEnabled());
            EXPECT_TRUE(button->toolTip().contains(QStringLiteral("serial line"))) << button->toolTip().toStdString();
            if (action) {
                EXPECT_FALSE(action->isEnabled());
                EXPECT_TRUE(action->toolTip().contains(QStringLiteral("serial line")));
                // The menu the item stands in shows it.
                bool inMenuShowingTips = false;
                // An action can stand in toolbars as well as menus, so only the QMenu objects are
                // asked. A QMenu hides the tips of its actions unless toolTipsVisible is set, and
                // the reason would then never be seen.
                for (QObject* o : action->associatedObjects())
                    if (auto* menu = qobject_cast<QMenu*>(o))
                        inMenuShowingTips = inMenuShowingTips || menu->toolTipsVisible();
                EXPECT_TRUE(inMenuShowingTips) << action->objectName().toStdString();
            }
        }
        Click(network);
        for (size_t i = 0; i < commands.size(); ++i) {
            SCOPED_TRACE(commands[i].first->objectName().toStdString());
            EXPECT_TRUE(commands[i].first->isEnabled());
            EXPECT_EQ(commands[i].first->toolTip(), ownTips[i]);
        }
    }
}

// The encoder kinds speak their own protocol: no generic save or reset reaches them.
TEST_F(MainWindow, TheEncoderIsNeitherSavedNorResetByTheGenericCommands)
{
    FakeDevice dev("127.0.0.1");
    Start();
    Click(AddDevice(AddFreqPointNode(), 1, dev.Ip(), dev.Port()));
    // Button and menu item both lead to the save, which is why its message is counted twice below;
    // the factory button adds none of these.
    form->SpeedButton4->click();
    form->N4->trigger();
    form->SpeedButton8->click();
    EXPECT_TRUE(devicemarker::NothingReached(dev));
    EXPECT_TRUE(pauses.empty());
    // A save that sends nothing says so, each time.
    EXPECT_EQ(seams.messages.count("Remote Save is not for this kind of device: nothing was sent."), 2);
}

TEST_F(MainWindow, OnlyTheFactoryCommandIsTraced)
{
    FakeDevice dev("127.0.0.1");
    dev.OnPrefix(Hex("47 0A"), Hex("47 0A"));
    dev.OnPrefix(Hex("47 09"), Hex("47 09"));
    dev.OnPrefix(Hex("47 15"), Hex("47 15"));
    Start();
    Click(AddDevice(AddFreqPointNode(), kTypeA, dev.Ip(), dev.Port()));
    // Capturing starts after the selection. The three other commands must leave it empty before
    // the factory command runs, so the single line found afterwards can only come from that one.
    TraceCapture trace;
    form->SpeedButton3->click();
    form->SpeedButton4->click();
    form->SpeedButton7->click();
    EXPECT_TRUE(trace.Lines().empty());
    form->SpeedButton8->click();
    ASSERT_EQ(trace.Lines().size(), 1u);
    EXPECT_NE(trace.Lines()[0].find("47 0B"), std::string::npos);
}

// A device that keeps one configuration block: download (47 B0) hands it out, upload
// (47 B1) replaces it.
class BlockDevice {
public:
    // The handler keeps a pointer to this object, which must therefore stay in place while
    // datagrams can arrive. A download runs 47 B0, then 00 00 with the token for the data, then 00
    // 01 with the token to end it; an upload runs 47 B1, then one datagram with the data.
    explicit BlockDevice(FakeDevice& dev, Bytes block)
        : m_block(std::move(block))
    {
        // Handed out in the first reply of either exchange. The download's follow-up requests must
        // repeat it exactly, otherwise they fall through to the empty answer.
        const Bytes token = Hex("00 00 00 2A");
        dev.SetFallback([this, token](const devsim::Datagram& d) -> std::vector<devsim::Reply> {
            std::lock_guard<std::mutex> lock(m_mutex);
            const Bytes& b = d.bytes;
            if (b == Hex("47 B0 00 00")) {
                // The length goes out as four bytes, highest first: a block of 9 bytes gives 01,
                // the token 00 00 00 2A, then 00 00 00 09.
                const uint32_t n = uint32_t(m_block.size());
                return { { devsim::Concat({ Hex("01"), token,
                                            Bytes { uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n) } }) } };
            }
            if (b == devsim::Concat({ Hex("00 00"), token }))
                return { { devsim::Concat({ Hex("01"), token, m_block }) } };
            if (b == devsim::Concat({ Hex("00 01"), token }))
                return { { Hex("02") } };
            // Only the first two bytes and a minimum length of 8 are checked. Clearing here means
            // that an upload which breaks off after its start leaves nothing behind, not the bytes
            // of an earlier one.
            if (b.size() >= 8 && b[0] == 0x47 && b[1] == 0xB1) {
                m_upload.clear();
                return { { devsim::Concat({ Hex("00 00"), token }) } };
            }
            // The data follows one 01 byte and four token bytes, so a 9-byte block arrives as 14
            // bytes and the first five are dropped. A bare header is ignored, and assign replaces
            // what was there, so the whole block has to come in one datagram.
            if (b.size() > 5 && b[0] == 0x01) {
                m_upload.assign(b.begin() + 5, b.end());
                return { { devsim::Concat({ Hex("00 01"), token }) } };
            }
            // An empty list means no reply; the datagram that closes an upload ends here too.
            return {};
        });
    }
    Bytes Uploaded() const
    {
        // Takes the same lock as the handler and returns a copy, so a test never reads an upload
        // while it is being replaced.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_upload;
    }

private:
    mutable std::mutex m_mutex;
    Bytes m_block;
    // Kept apart from m_block, which later downloads still hand out unchanged, so what came back
    // can be compared with what was given.
    Bytes m_upload;
};

TEST_F(MainWindow, LocalSaveThenLocalLoadRoundTripsTheDevicesBytes)
{
    FakeDevice dev("127.0.0.1");
    const Bytes block = Hex("10 20 30 40 50 60 70 80 90");
    BlockDevice store(dev, block);
    Start();
    Click(AddDevice(AddFreqPointNode(), kTypeA, dev.Ip(), dev.Port()));

    const QString file = QDir::current().filePath("device.bin");
    // Answers one file dialog and is set again for the next; the last two clicks of the test set
    // nothing, which counts as cancelling.
    seams.files = { file };
    form->btnSaveDevCfg->click();
    ASSERT_EQ(seams.fileRequests.size(), 1u);
    EXPECT_TRUE(seams.fileRequests[0].save);
    EXPECT_EQ(seams.fileRequests[0].caption, "SaveFile");
    EXPECT_EQ(seams.fileRequests[0].dir, QDir::currentPath());
    // The file holds the bare nine bytes, without the 01 and token that led them on the wire.
    EXPECT_EQ(ReadFile(file), QByteArray(reinterpret_cast<const char*>(block.data()), qsizetype(block.size())));

    seams.files = { file };
    form->btnLoadDevCfg->click();
    ASSERT_EQ(seams.fileRequests.size(), 2u);
    EXPECT_FALSE(seams.fileRequests[1].save);
    EXPECT_EQ(seams.fileRequests[1].caption, "OpenFile");
    EXPECT_EQ(store.Uploaded(), block);
    EXPECT_TRUE(seams.messages.isEmpty());

    // A cancelled dialog moves nothing. (The upload's last datagram is not answered, so
    // wait until the device has it.)
    devicemarker::WaitUntilAnswered(dev);
    dev.ClearReceived();
    form->btnLoadDevCfg->click();
    form->btnSaveDevCfg->click();
    EXPECT_TRUE(devicemarker::NothingReached(dev));
}

TEST_F(MainWindow, TheSoundIconSwitchesTheAlarmSoundsOnItsOwnWidth)
{
    Start();
    form->show();
    form->StatusBar1->grab();  // the owner-drawn panel is painted, so the icon has its place
    const int left = form->StatusBar1->PanelRect(TStatusBar::kOwnerDrawnPanel).left() + 2;
    // Both ends of the icon count: left to left + 16 is 17 pixel columns, and the columns just
    // outside, left - 1 and left + 17, must do nothing.
    const struct {
        int x;
        bool toggles;
    } clicks[] = { { left, true }, { left + 16, true }, { left + 17, false }, { left - 1, false } };
    for (const auto& c : clicks) {
        // Each hit flips the flag, so the change is compared and not the value: starting from on,
        // the first click turns it off and the second on again.
        const bool before = AlarmSoundOn;
        const QPointF at(c.x, 8);
        QMouseEvent release(QEvent::MouseButtonRelease, at, form->StatusBar1->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form->StatusBar1, &release);
        EXPECT_EQ(AlarmSoundOn != before, c.toggles) << c.x;
    }
}

TEST_F(MainWindow, ExitClosesTheWindowAndAboutShowsTheAboutBox)
{
    Start();
    form->show();
    QDialog* shown = nullptr;
    // Takes the place of showing the dialog: it notes which one was asked for and returns at once,
    // so the test does not block.
    seams.modal = [&](QDialog* d) {
        shown = d;
        return int(QDialog::Accepted);
    };
    form->N34->trigger();
    EXPECT_EQ(shown, form->AboutBox8);
    form->mnuModifIp->trigger();
    EXPECT_EQ(shown, static_cast<QDialog*>(form->frmModifIp));
    form->SpeedButton5->click();
    EXPECT_FALSE(form->isVisible());
    // SetUp removed any InfoTree.bin, so the file found here was written during this test.
    EXPECT_TRUE(QFile::exists("InfoTree.bin"));
}

TEST_F(MainWindow, SystemSettingRetitlesTheWindowAndLoadsTheLogo)
{
    // An odd size, 9 by 4, so that the pixmap's size alone tells this picture from another logo.
    QImage bmp(9, 4, QImage::Format_RGB32);
    bmp.fill(Qt::green);
    ASSERT_TRUE(bmp.save("new-logo.bmp", "BMP"));
    Start();
    seams.modal = [](QDialog* d) {
        auto* options = qobject_cast<TfrmOptions*>(d);
        // Any other dialog is turned down untouched; only the options dialog is filled in and
        // accepted.
        if (!options)
            return int(QDialog::Rejected);
        options->edtSoftTitle->setText("Station North");
        options->edtSoftImgFilename->setText(QDir::current().filePath("new-logo.bmp"));
        return int(QDialog::Accepted);
    };
    form->SystemSetting1->trigger();
    EXPECT_EQ(form->windowTitle(), "Station North");
    EXPECT_EQ(form->Image1->pixmap().size(), QSize(9, 4));
    // User Setting opens its dialog.
    QDialog* shown = nullptr;
    seams.modal = [&](QDialog* d) {
        shown = d;
        return int(QDialog::Rejected);
    };
    form->N31->trigger();
    EXPECT_EQ(shown, static_cast<QDialog*>(form->AboutBox12));
}

TEST_F(MainWindow, ReportsGoToTheReportListAndDeviceTextsToTheInformationList)
{
    Start();
    // Calls go through TMainInterface, the type a device page holds as its MainInterface, so the
    // reports take the way a page's reports would.
    TMainInterface* main = form.get();
    main->AddLogEntry(0, "10.0.0.1", 2, "Online");
    ASSERT_EQ(form->ListView2->topLevelItemCount(), 1);
    EXPECT_EQ(form->ListView2->topLevelItem(0)->text(0), DevTypeName(2));
    EXPECT_EQ(form->ListView2->topLevelItem(0)->text(3), "Online");
    main->ShowDevText("10.0.0.77");
    EXPECT_EQ(form->InfoText(TForm1::RowIpAddress), "10.0.0.77");
}

} // namespace
} // namespace mwtest
