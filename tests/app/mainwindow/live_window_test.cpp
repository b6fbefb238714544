// The window stays the operator's while a device is silent: a page that waits is the only
// thing busy; a click on the tree is taken at once and gives the wait up; Escape gives it
// up too, unless something else takes it; a command or a page's read asked for meanwhile is
// refused with a word, never run inside the wait; closing ends the program.
// Everything here is driven by input posted through the event queue, as an operator's.
#include "MainWindowFixture.h"

#include "mainwindow/BuiltInTab.h"
#include "mainwindow/BuiltInTabs.h"
#include "platform/gui/DeviceCall.h"
#include "support/DeviceMarker.h"
#include "support/PostInput.h"
#include "z/requests.h"

#include <QLabel>
#include <QMenuBar>
#include <QToolBar>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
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
        slowNode = AddDevice(fp, kTypeSlow, silent.Ip(), silent.Port(), "Slow encoder");
        otherNode = AddDevice(fp, kTypeB, other.Ip(), other.Port());
        form->TreeView1->expandAll();
        slowPage = static_cast<TfmSlowPage*>(form->DevicePage(kTypeSlow));
        ASSERT_NE(slowPage, nullptr);
    }
    bool Showing(TfmDev* page) const { return page && CurrentSheet() == page->parentWidget(); }
    // The slow page's Get is out and waits for the silent device.
    bool Waiting() const { return silent.ReceivedCount() == 1 && DeviceCallInFlight(slowPage); }
    bool Idle() const { return !AnyDeviceCallInFlight() && !DeviceCallsCancelled(); }
    // The device answers the request it received as the n-th (from 1), echoing it.
    void Answer(size_t n, const Bytes& data)
    {
        const devsim::Datagram asked = silent.Received().at(n - 1);
        silent.SendTo(asked.fromIp, asked.fromPort, devsim::Concat({ asked.bytes, data }));
    }
    // A wait that went wrong is given up, so a failed test does not wait it out.
    void GiveUpWhatWaits()
    {
        CancelDeviceCalls();
        ASSERT_TRUE(RunUntil([this] { return Idle(); }));
    }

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

// A command for the device pressed while its page waits is refused with a word on the
// status bar (no box: it would wait inside the wait) and never runs inside the wait; after
// the wait the same click sends it.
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
        form->statusBar()->clearMessage();
        QToolButton* button = form.get()->*c.button;
        const int before = slowPage->finished;
        QString word;
        OperatorScript op;
        if (!Showing(slowPage))
            op.When([&] { return true; }, [&] { PostTreeClick(form->TreeView1, slowNode); });
        op.When([&] { return Showing(slowPage); }, [&] { PostClick(slowPage->btnGet); })
            .When([&] { return Waiting(); }, [&] { PostClick(button); })
            .When([&] { return !form->statusBar()->currentMessage().isEmpty(); },
                  [&] {
                      word = form->statusBar()->currentMessage();
                      PostKey(slowPage, Qt::Key_Escape);
                  });
        ASSERT_TRUE(RunUntil([&] { return op.Done() && slowPage->finished == before + 1; }));
        EXPECT_TRUE(word.contains("busy")) << word.toStdString();
        EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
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

// The window waits for the status thread to let go of a node before it deletes one; a Get
// on the page meanwhile is refused (it would keep the tree and toolbar resting for the
// whole read): nothing reaches the device, the page's failure box does not show, the wait
// ends as soon as the thread is done, and the Delete goes on as ever (its selection of the
// next node shows its own box).
TEST_F(LiveWindow, AGetDuringTheWaitForTheStatusThreadIsRefused)
{
    BusyThread*& thread = UseBusyStatusThread();
    StartWithSilentDevice();
    ASSERT_NE(thread, nullptr);
    QTreeWidgetItem* freqPoint = slowNode->parent();
    Page(kTypeB)->failAddress = true;
    bool resting = false;
    QString word;
    OperatorScript op;
    op.When([&] { return true; }, [&] { PostTreeClick(form->TreeView1, slowNode); })
        .When([&] { return Showing(slowPage) && Idle(); }, [&] { PostClick(form->SpeedButton2); })
        .When([&] { return !form->TreeView1->isEnabled(); },
              [&] {
                  resting = true;
                  PostClick(slowPage->btnGet);
              })
        .When([&] { return slowPage->finished == 1 || silent.ReceivedCount() > 0; },
              [&] {
                  word = form->statusBar()->currentMessage();
                  thread->busy = false;
                  if (silent.ReceivedCount() > 0)
                      CancelDeviceCalls();  // a Get that ran inside the wait would hold it
              });
    ASSERT_TRUE(RunUntil([&] {
        return (op.Done() && form->TreeView1->isEnabled() && form->SelectedNode() == otherNode)
            || silent.ReceivedCount() > 0;
    }));
    EXPECT_TRUE(devicemarker::NothingReached(silent)) << "the Get was sent inside the window's wait";
    GiveUpWhatWaits();
    EXPECT_TRUE(resting);
    EXPECT_EQ(slowPage->started, 1);
    EXPECT_EQ(slowPage->finished, 1);
    EXPECT_EQ(slowPage->edtValue->text(), "before");
    EXPECT_TRUE(word.contains("busy")) << word.toStdString();
    EXPECT_EQ(seams.messages, (QStringList { "Are you sure?", "Choose Error" }));
    EXPECT_EQ(freqPoint->childCount(), 1) << "the node was not deleted";
    EXPECT_TRUE(form->findChild<QToolBar*>(QStringLiteral("ToolBar1"))->isEnabled());
    EXPECT_TRUE(form->menuBar()->isEnabled());
    EXPECT_TRUE(slowPage->isEnabled());
}

// A selection asks the device just chosen what kind it is; a Get clicked on the page shown
// until then is refused rather than run inside that probe: it never reaches its device, it
// does not hold the selection back, and the selection goes on as ever (its second probe,
// the new page shown).
TEST_F(LiveWindow, AGetOfTheOldPageDuringASelectionsProbeIsRefused)
{
    InlinePageFactories().DvbtEuro = CreateJournalPage<0x53>;
    FakeDevice dvbt("127.0.0.3");  // silent: each probe waits out its short time-out
    StartWithSilentDevice();
    TDevTreeItem* dvbtNode = AddDevice(slowNode->parent(), 18, dvbt.Ip(), dvbt.Port());
    QString word;
    OperatorScript op;
    op.When([&] { return true; }, [&] { PostTreeClick(form->TreeView1, slowNode); })
        .When([&] { return Showing(slowPage) && Idle(); },
              [&] {
                  // Both in the queue at once: the Get comes while the probe waits.
                  PostTreeClick(form->TreeView1, dvbtNode);
                  PostClick(slowPage->btnGet);
              })
        .When([&] { return slowPage->finished == 1 || silent.ReceivedCount() > 0; },
              [&] {
                  word = form->statusBar()->currentMessage();
                  if (silent.ReceivedCount() > 0)
                      CancelDeviceCalls();  // a Get that ran inside the probe's wait would hold it
              });
    ASSERT_TRUE(RunUntil([&] {
        return (op.Done() && Showing(form->MadeDevicePage(18)) && Idle()) || silent.ReceivedCount() > 0;
    }));
    EXPECT_TRUE(devicemarker::NothingReached(silent)) << "the Get was sent inside the probe's wait";
    GiveUpWhatWaits();
    EXPECT_EQ(slowPage->finished, 1);
    EXPECT_EQ(slowPage->edtValue->text(), "before");
    EXPECT_TRUE(word.contains("busy")) << word.toStdString();
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    EXPECT_EQ(devsim::Sent(dvbt), (std::vector<devsim::Bytes> { Hex("47 53 03"), Hex("47 53 03") }));
    EXPECT_EQ(form->SelectedNode(), dvbtNode);
    EXPECT_EQ(VisibleSheets(), QStringList { "Tab83" });
    EXPECT_TRUE(static_cast<TfmJournalPage*>(form->MadeDevicePage(18))->IsActive());
}

// Escape in the tree's item editor closes the editor; the page's read goes on and shows
// the answer that comes afterwards. A plain Escape on the tree then gives the next step up.
TEST_F(LiveWindow, EscapeInTheTreesEditorIsTheEditorsAndTheReadGoesOn)
{
    StartWithSilentDevice();
    otherNode->setFlags(otherNode->flags() | Qt::ItemIsEditable);
    const auto editor = [this]() -> QLineEdit* {
        for (QLineEdit* e : form->TreeView1->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    };
    QObject context;
    bool keyHandled = false;
    bool editorClosedWhileWaiting = false;
    OperatorScript op;
    op.When([&] { return true; }, [&] { PostTreeClick(form->TreeView1, slowNode); })
        .When([&] { return Showing(slowPage) && Idle(); }, [&] { PostClick(slowPage->btnGet); })
        .When([&] { return Waiting(); }, [&] { form->TreeView1->editItem(otherNode); })
        .When([&] { return editor() != nullptr; },
              [&] {
                  PostKey(editor(), Qt::Key_Escape);
                  // Posted behind the key press: once it runs, the key press was handled.
                  QTimer::singleShot(0, &context, [&] { keyHandled = true; });
              })
        .When([&] { return keyHandled; },
              [&] {
                  editorClosedWhileWaiting = editor() == nullptr && Waiting();
                  if (editorClosedWhileWaiting)
                      Answer(1, Hex("00"));
              })
        .When([&] { return silent.ReceivedCount() == 2; }, [&] { PostKey(form->TreeView1, Qt::Key_Escape); });
    ASSERT_TRUE(RunUntil([&] { return slowPage->finished == 1; }));
    EXPECT_TRUE(editorClosedWhileWaiting);
    EXPECT_TRUE(op.Done());
    EXPECT_EQ(slowPage->edtValue->text(), "step 1");
    EXPECT_EQ(devsim::Sent(silent), (std::vector<devsim::Bytes> { Hex("47 30 01"), Hex("47 30 02") }));
    EXPECT_EQ(otherNode->text(0), "dev");
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
}

// The bar over a page that waits names the device as the tree does, with its address.
TEST_F(LiveWindow, TheBarNamesTheDeviceByItsTreeNameAndAddress)
{
    StartWithSilentDevice();
    QString barText;
    OperatorScript op;
    op.When([&] { return true; }, [&] { PostTreeClick(form->TreeView1, slowNode); })
        .When([&] { return Showing(slowPage) && Idle(); }, [&] { PostClick(slowPage->btnGet); })
        .When([&] {
                  auto* label = form->findChild<QLabel*>(QStringLiteral("lblBusy"));
                  return label && label->isVisible();
              },
              [&] {
                  barText = form->findChild<QLabel*>(QStringLiteral("lblBusy"))->text();
                  PostKey(form->TreeView1, Qt::Key_Escape);
              });
    ASSERT_TRUE(RunUntil([&] { return op.Done() && slowPage->finished == 1; }));
    EXPECT_TRUE(barText.startsWith("Waiting for Slow encoder (127.0.0.1)")) << barText.toStdString();
}

// The window's own tabs name the device on their bar as the registered pages do: the
// tree's name and the address, on every sheet of the tab, set when the device is shown (the
// bar itself takes the scope's text, as the registered page's case shows; whether a bar
// appears at all depends on how long a wait lasts, which is no matter here).
TEST_F(LiveWindow, TheBarOfAWindowsOwnTabNamesTheDevice)
{
    InstallBuiltInTabs();
    FakeDevice mux("127.0.0.4"), mux4("127.0.0.5"), teletext("127.0.0.6");
    mux.OnPrefix(Hex("47 43 01"), Hex("00"));                  // no teletext multiplexer
    teletext.OnPrefix(Hex("47 43 01"), Hex("47 43 01 00"));    // a teletext multiplexer
    StartWithSilentDevice();
    const struct {
        const char* name;
        int type;
        const FakeDevice* dev;
    } cases[] = {
        { "Mux North", 2, &mux },
        { "Mux South", 11, &mux4 },
        { "Teletext East", 12, &teletext },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDevTreeItem* node = AddDevice(slowNode->parent(), c.type, c.dev->Ip(), c.dev->Port(), c.name);
        const auto shown = [this, &c] {
            TBuiltInTab* tab = form->MadeBuiltInTab(c.type);
            return tab && tab->Sheets().contains(CurrentSheet());
        };
        PostTreeClick(form->TreeView1, node);
        ASSERT_TRUE(RunUntil([&] { return shown(); }));
        // A read the selection started is given up; the text stays.
        CancelDeviceCalls();
        ASSERT_TRUE(RunUntil([&] { return Idle(); }));
        const QString named = QStringLiteral("Waiting for %1 (%2)").arg(c.name, QString::fromStdString(c.dev->Ip()));
        for (QWidget* sheet : form->MadeBuiltInTab(c.type)->Sheets())
            EXPECT_EQ(BusyText(sheet), named) << sheet->objectName().toStdString();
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
