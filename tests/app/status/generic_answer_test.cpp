// The toolbar's generic commands and the version query against a device that answers
// something other than the command it was sent: another command's reply (the last command
// byte changed), the bare echo, a reply cut short, a reply longer than the version layout.
// None of it is taken: a command is a failure, a version shows nothing.
#include "app/mainwindow/MainWindowFixture.h"

#include "mainwindow/GenericCommands.h"
#include "mainwindow/StatusBar.h"

#include <QAction>
#include <QToolButton>
#include <functional>

namespace mwtest {
namespace {

struct CommandCase {
    const char* name;
    std::function<void(TForm1&)> run;
    const char* datagram;
    const char* reply;
    QStringList messages;
};

TEST_F(MainWindow, ACommandAnsweredWithAnythingButItsEchoFails)
{
    FakeDevice dev("127.0.0.1");
    Start();
    TDevTreeItem* fp = AddFreqPointNode();
    TDevTreeItem* node = AddDevice(fp, kTypeA, dev.Ip(), dev.Port());
    const QStringList failed { "Operation failed" };
    const QStringList askedThenFailed { "Are you sure?", "Operation failed" };
    const CommandCase cases[] = {
        { "Remote Load, the next command's reply", [](TForm1& f) { f.SpeedButton3->click(); }, "47 0A", "47 0B",
          failed },
        { "Remote Load, cut short", [](TForm1& f) { f.SpeedButton3->click(); }, "47 0A", "47", failed },
        { "Remote Save, the previous command's reply", [](TForm1& f) { f.SpeedButton4->click(); }, "47 09", "47 08 00",
          failed },
        { "Remote Save, cut short", [](TForm1& f) { f.N3->trigger(); }, "47 09", "47", failed },
        { "Restart, another command's reply", [](TForm1& f) { f.SpeedButton7->click(); }, "47 15", "47 16",
          askedThenFailed },
        { "Restart, an empty datagram", [](TForm1& f) { f.SpeedButton7->click(); }, "47 15", "", askedThenFailed },
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        dev.ClearRules();
        dev.SetFallback([reply = Hex(c.reply)](const devsim::Datagram&) {
            return std::vector<devsim::Reply> { devsim::Reply(reply) };
        });
        Click(node);
        dev.ClearReceived();
        seams.messages.clear();
        pauses.clear();
        c.run(*form);
        ASSERT_TRUE(dev.WaitForCount(1, 500));
        EXPECT_EQ(dev.Received()[0].bytes, Hex(c.datagram));
        EXPECT_EQ(seams.messages, c.messages);
        EXPECT_TRUE(pauses.empty()) << "no pause for a command the device did not take";
    }

    // The same commands answered with their echo pass, so the failures above are the
    // replies' doing.
    dev.ClearRules();
    dev.SetFallback([](const devsim::Datagram& d) { return std::vector<devsim::Reply> { devsim::Reply(d.bytes) }; });
    seams.messages.clear();
    pauses.clear();
    form->SpeedButton4->click();
    ASSERT_TRUE(dev.WaitForCount(1, 500));
    EXPECT_TRUE(seams.messages.isEmpty());
    EXPECT_EQ(pauses, std::vector<int> { kRemoteSavePauseMs });
}

TEST_F(MainWindow, AVersionReplyThatDoesNotAnswerTheQueryShowsNothing)
{
    FakeDevice dev("127.0.0.1"), other("127.0.0.2");
    Start();
    TDevTreeItem* fp = AddFreqPointNode();
    TDevTreeItem* online = AddDevice(fp, kTypeA, dev.Ip(), dev.Port());
    TDevTreeItem* offline = AddDevice(fp, kTypeB, other.Ip(), other.Port());
    MarkOnline(online);
    const struct {
        const char* name;
        const char* reply;
    } cases[] = {
        { "the last command byte differs", "47 98 12 01 23 01 02 00 00" },
        { "another command", "47 0F 12 01 23 01 02 00 00" },
        { "the echo alone", "47 97" },
        { "cut short", "47" },
        { "longer than the layout", "47 97 12 01 23 01 02 00 00 00" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The offline device empties the rows; the reply alone could fill them again.
        Click(offline);
        ASSERT_EQ(form->InfoText(TForm1::RowHardWareVersion), "");
        form->StatusBar1->SetPanelText(4, QString());
        dev.ClearRules();
        dev.ClearReceived();
        dev.OnPrefix(Hex("47 97"), Hex(c.reply));
        Click(online);
        ASSERT_TRUE(dev.WaitForCount(1));
        EXPECT_EQ(dev.Received()[0].bytes, Hex("47 97"));
        EXPECT_EQ(form->InfoText(TForm1::RowHardWareVersion), "");
        EXPECT_EQ(form->InfoText(TForm1::RowSoftWareVersion), "");
        EXPECT_EQ(form->StatusBar1->PanelText(4), "");
    }

    // The answer itself is shown.
    Click(offline);
    dev.ClearRules();
    dev.OnPrefix(Hex("47 97"), Hex("47 97 12 01 23 01 02 00 00"));
    Click(online);
    EXPECT_EQ(form->InfoText(TForm1::RowHardWareVersion), "1.2");
    EXPECT_EQ(form->InfoText(TForm1::RowSoftWareVersion), "1.23");
    EXPECT_EQ(form->StatusBar1->PanelText(4), "  VersionDate  513");
}

} // namespace
} // namespace mwtest
