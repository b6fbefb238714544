// The window stays the operator's while a device is silent: a page that waits is the only
// thing busy; a click on the tree is taken at once and gives the wait up; Escape gives it
// up too; a command pressed meanwhile is refused with a word; closing ends the program.
// Everything here is driven by input posted through the event queue, as an operator's.
#include "MainWindowFixture.h"

#include "platform/gui/DeviceCall.h"
#include "support/PostInput.h"
#include "z/requests.h"

#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <array>

namespace mwtest {
namespace {

constexpr int kTypeSlow = 0x3C;
// No test waits this out: a wait that ends was given up.
constexpr int kNeverMs = 60000;

// A page that reads its device in three steps, each its own exchange, stopping at the
// first that fails, as the list reads of the pages do.
class TfmSlowPage : public TfmDev {
public:
    explicit TfmSlowPage(QWidget* owner)
        : TfmDev(owner)
    {
        DevType = kTypeSlow;
        auto* layout = new QVBoxLayout(this);
        btnGet = new QPushButton(QStringLiteral("Get"), this);
        btnGet->setObjectName(QStringLiteral("btnGet"));
        edtValue = new QLineEdit(QStringLiteral("before"), this);
        layout->addWidget(btnGet);
        layout->addWidget(edtValue);
        connect(btnGet, &QPushButton::clicked, this, [this] { Get(); });
    }

    void Get()
    {
        ++started;
        for (uint8_t step = 1; step <= 3; ++step) {
            const ExchangeResult r = DeviceCall(this, [peer = DevicePeer(), step] {
                const uint8_t request[] = { 0x47, 0x30, step };
                std::array<uint8_t, 64> reply {};
                return Ask(peer, request, request, reply, kNeverMs);
            });
            if (!r) {
                ShowMessage(this, QStringLiteral("Operation failed"));
                break;
            }
            edtValue->setText(QStringLiteral("step %1").arg(step));
        }
        ++finished;
    }

    QPushButton* btnGet = nullptr;
    QLineEdit* edtValue = nullptr;
    int started = 0;
    int finished = 0;
};

class LiveWindow : public MainWindow {
protected:
    static void SetUpTestSuite()
    {
        MainWindow::SetUpTestSuite();
        static bool registered = false;
        if (!registered) {
            RegisterDevFrame(kTypeSlow, QStringLiteral("Test Slow Page"),
                             [](QWidget* owner) -> TfmDev* { return new TfmSlowPage(owner); });
            registered = true;
        }
    }

    // A silent device on a slow page and a second device of another kind, both present.
    void StartWithSilentDevice()
    {
        Start();
        form->show();
        TDevTreeItem* fp = AddFreqPointNode();
        slowNode = AddDevice(fp, kTypeSlow, silent.Ip(), silent.Port());
        otherNode = AddDevice(fp, kTypeB, other.Ip(), other.Port());
        form->TreeView1->expandAll();
        slowPage = static_cast<TfmSlowPage*>(form->DevicePage(kTypeSlow));
        ASSERT_NE(slowPage, nullptr);
    }
    bool Showing(TfmDev* page) const { return page && CurrentSheet() == page->parentWidget(); }
    // The slow page's Get is out and waits for the silent device.
    bool Waiting() const { return silent.ReceivedCount() == 1 && DeviceCallInFlight(slowPage); }

    FakeDevice silent { "127.0.0.1" };
    FakeDevice other { "127.0.0.2" };
    TDevTreeItem* slowNode = nullptr;
    TDevTreeItem* otherNode = nullptr;
    TfmSlowPage* slowPage = nullptr;
};

// While the page waits only it is busy; a click on another node selects it at once, the
// wait is given up, nothing more reaches the silent device and its read never lands.
TEST_F(LiveWindow, ATreeClickDuringASilentReadIsTakenAndTheReadNeverLands)
{
    StartWithSilentDevice();
    bool treeLive = false;
    bool pageBusy = false;
    OperatorScript op;
    op.When([&] { return true; }, [&] { PostTreeClick(form->TreeView1, slowNode); })
        .When([&] { return Showing(slowPage); }, [&] { PostClick(slowPage->btnGet); })
        .When([&] { return Waiting(); },
              [&] {
                  treeLive = form->TreeView1->isEnabled() && form->SpeedButton4->isEnabled();
                  pageBusy = !slowPage->isEnabled();
                  PostTreeClick(form->TreeView1, otherNode);
              });
    ASSERT_TRUE(RunUntil([&] { return op.Done() && Showing(Page(kTypeB)) && slowPage->finished == 1; }));
    EXPECT_TRUE(treeLive);
    EXPECT_TRUE(pageBusy);
    EXPECT_TRUE(Page(kTypeB)->IsActive());
    EXPECT_EQ(form->SelectedNode(), otherNode);
    EXPECT_EQ(silent.ReceivedCount(), 1u) << "a read after the give-up reached the device";
    EXPECT_EQ(slowPage->edtValue->text(), "before");
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    EXPECT_TRUE(slowPage->isEnabled());
}

// Escape gives the wait up: the page stays, keeps what it showed, shows no box, and its
// next Get reads again.
TEST_F(LiveWindow, EscapeEndsASilentReadWithNothingChangedAndNoBox)
{
    StartWithSilentDevice();
    OperatorScript op;
    op.When([&] { return true; }, [&] { PostTreeClick(form->TreeView1, slowNode); })
        .When([&] { return Showing(slowPage); }, [&] { PostClick(slowPage->btnGet); })
        .When([&] { return Waiting(); }, [&] { PostKey(form->TreeView1, Qt::Key_Escape); });
    ASSERT_TRUE(RunUntil([&] { return op.Done() && slowPage->finished == 1; }));
    EXPECT_TRUE(Showing(slowPage));
    EXPECT_EQ(silent.ReceivedCount(), 1u);
    EXPECT_EQ(slowPage->edtValue->text(), "before");
    EXPECT_TRUE(seams.messages.isEmpty());
    ASSERT_TRUE(RunUntil([] { return !DeviceCallsCancelled(); }));

    // The device answers now: the same click reads all three steps.
    silent.SetFallback([](const devsim::Datagram& d) { return std::vector<devsim::Reply> { devsim::Reply(d.bytes) }; });
    PostClick(slowPage->btnGet);
    ASSERT_TRUE(RunUntil([&] { return slowPage->finished == 2; }));
    EXPECT_EQ(slowPage->edtValue->text(), "step 3");
    EXPECT_EQ(silent.ReceivedCount(), 4u);
}

// A command for the device pressed while its page waits is refused with a word and never
// runs inside the wait; after the wait the same click sends it.
TEST_F(LiveWindow, ACommandPressedDuringAWaitIsRefusedWithAWord)
{
    const struct {
        const char* name;
        QToolButton* TForm1::*button;
        const char* datagram;
    } cases[] = {
        { "Remote Save", &TForm1::SpeedButton4, "47 09" },
        { "Factory Setting", &TForm1::SpeedButton8, "47 0B" },
        { "Restart", &TForm1::SpeedButton7, "47 15" },
    };
    StartWithSilentDevice();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        silent.SetFallback({});
        silent.ClearReceived();
        seams.messages.clear();
        QToolButton* button = form.get()->*c.button;
        const int before = slowPage->finished;
        OperatorScript op;
        if (!Showing(slowPage))
            op.When([&] { return true; }, [&] { PostTreeClick(form->TreeView1, slowNode); });
        op.When([&] { return Showing(slowPage); }, [&] { PostClick(slowPage->btnGet); })
            .When([&] { return Waiting(); }, [&] { PostClick(button); })
            .When([&] { return !seams.messages.isEmpty(); }, [&] { PostKey(slowPage, Qt::Key_Escape); });
        ASSERT_TRUE(RunUntil([&] { return op.Done() && slowPage->finished == before + 1; }));
        ASSERT_EQ(seams.messages.size(), 1);
        EXPECT_TRUE(seams.messages.front().contains("busy")) << seams.messages.front().toStdString();
        EXPECT_EQ(devsim::Sent(silent), std::vector<devsim::Bytes> { Hex("47 30 01") });
        ASSERT_TRUE(RunUntil([] { return !DeviceCallsCancelled(); }));

        // Nothing waits now: the click is the command (confirmed where it asks).
        silent.SetFallback([](const devsim::Datagram& d) { return std::vector<devsim::Reply> { devsim::Reply(d.bytes) }; });
        seams.messages.clear();
        PostClick(button);
        ASSERT_TRUE(RunUntil([&] { return silent.ReceivedCount() >= 2; }));
        EXPECT_EQ(silent.Received()[1].bytes, Hex(c.datagram));
    }
}

// Closing the window while a page waits for a silent device ends the program: the wait
// is given up, nothing more is sent, the tree is written, and the program's loop returns.
TEST_F(LiveWindow, ClosingDuringASilentReadEndsTheProgram)
{
    StartWithSilentDevice();
    OperatorScript op;
    op.When([&] { return true; }, [&] { PostTreeClick(form->TreeView1, slowNode); })
        .When([&] { return Showing(slowPage); }, [&] { PostClick(slowPage->btnGet); })
        .When([&] { return Waiting(); }, [&] { PostClick(form->SpeedButton5); });
    // As the program runs: its own loop, which ends when its last window closed.
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(op.Done());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(slowPage->finished, 1);
    EXPECT_EQ(silent.ReceivedCount(), 1u);
    EXPECT_TRUE(seams.messages.isEmpty());
    EXPECT_FALSE(ReadFile("InfoTree.bin").isEmpty());
}

} // namespace
} // namespace mwtest
