// The window stays the operator's while a device is silent: a page that waits is the only
// thing busy; a click on the tree is taken at once and gives the wait up; Escape gives it
// up too, unless something else takes it; a command or a page's read asked for meanwhile is
// refused with a word, never run inside the wait; closing ends the program.
// Everything here is driven by input posted through the event queue, as an operator's.
#include "MainWindowFixture.h"

#include "mainwindow/BuiltInTab.h"
#include "mainwindow/BuiltInTabs.h"
#include "mainwindow/InlinePages.h"
#include "platform/gui/DeviceCall.h"
#include "support/DeviceMarker.h"
#include "dialogs/DeviceDialogs.h"
#include "support/PostInput.h"
#include "z/requests.h"
#include "z/udp.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QLineEdit>
#include <QAbstractButton>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <array>
#include <optional>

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

// From the moment a selection starts until its page is shown, the page being left takes no
// call: the E1 adapter's Set clicked while the window asks a silent multiplexer what it is
// would otherwise go out inside that wait. The click comes at each moment of the selection:
// queued with the tree click, and once the probe is out.
TEST_F(LiveWindow, TheLeftPagesSetDuringAMultiplexersProbeIsRefused)
{
    InstallInlinePages();
    InstallBuiltInTabs();
    enum class When { WithTheTreeClick, OnceTheProbeIsOut };
    for (const When when : { When::WithTheTreeClick, When::OnceTheProbeIsOut }) {
        SCOPED_TRACE(when == When::WithTheTreeClick ? "queued with the tree click" : "once the probe is out");
        FakeDevice e1("127.0.0.4");
        FakeDevice mux("127.0.0.5"); // silent: the probe waits out its time-out
        e1.OnPrefix(Hex("47 50"), [](const devsim::Datagram& d) { return std::vector<devsim::Reply> { devsim::Reply(d.bytes) }; });
        Start();
        form->show();
        TDevTreeItem* fp = AddFreqPointNode();
        TDevTreeItem* e1Node = AddDevice(fp, 17, e1.Ip(), e1.Port(), "E1");
        TDevTreeItem* muxNode = AddDevice(fp, 2, mux.Ip(), mux.Port(), "Mux");
        form->TreeView1->expandAll();

        PostTreeClick(form->TreeView1, e1Node);
        ASSERT_TRUE(RunUntil([&] { return form->E1Page && Showing(form->E1Page) && Idle(); }));
        auto* set = form->E1Page->findChild<QPushButton*>(QStringLiteral("btnSet"));
        ASSERT_NE(set, nullptr);
        // Each switch the operator can tick given (on and off again), so the Set would go out
        // if nothing held it.
        for (const char* name : { "cbAsiToE1Ch1", "cbE1ToAsiCh1" }) {
            auto* box = form->E1Page->findChild<QAbstractButton*>(QLatin1String(name));
            ASSERT_NE(box, nullptr) << name;
            box->click();
            box->click();
        }
        devicemarker::Forget(e1);

        OperatorScript op;
        if (when == When::WithTheTreeClick) {
            op.When([&] { return true; }, [&] {
                PostTreeClick(form->TreeView1, muxNode);
                PostClick(set);
            });
        } else {
            op.When([&] { return true; }, [&] { PostTreeClick(form->TreeView1, muxNode); })
                .When([&] { return mux.ReceivedCount() > 0; }, [&] { PostClick(set); });
        }
        ASSERT_TRUE(RunUntil([&] { return op.Done() && form->SelectedNode() == muxNode && Idle() && !Showing(form->E1Page); }));
        EXPECT_TRUE(devicemarker::NothingReached(e1)) << "the E1 page's Set went out during the selection";
        EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        Close();
    }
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

// The bar over a page that waits names the device as the tree does, with its address; a
// device renamed through Modify Property is named anew on its next wait.
TEST_F(LiveWindow, TheBarNamesTheDeviceByItsTreeNameAndAddress)
{
    StartWithSilentDevice();
    // What the bar of the slow page's next Get says; the Get is then given up.
    const auto barOfAGet = [this] {
        QString text;
        const int before = slowPage->finished;
        OperatorScript op;
        if (!Showing(slowPage))
            op.When([&] { return true; }, [&] { PostTreeClick(form->TreeView1, slowNode); });
        op.When([&] { return Showing(slowPage) && Idle(); }, [&] { PostClick(slowPage->btnGet); })
            .When([&] {
                      auto* label = form->findChild<QLabel*>(QStringLiteral("lblBusy"));
                      return label && label->isVisible();
                  },
                  [&] {
                      text = form->findChild<QLabel*>(QStringLiteral("lblBusy"))->text();
                      PostKey(form->TreeView1, Qt::Key_Escape);
                  });
        EXPECT_TRUE(RunUntil([&] { return op.Done() && slowPage->finished == before + 1 && Idle(); }));
        return text;
    };
    QString text = barOfAGet();
    EXPECT_TRUE(text.startsWith("Waiting for Slow encoder (127.0.0.1)")) << text.toStdString();

    seams.modal = [](QDialog* d) {
        auto* e = qobject_cast<TAboutBox2*>(d);
        if (!e)
            return int(QDialog::Rejected);
        e->Edit1->setText(QStringLiteral("Slow decoder"));
        e->btnOk->click();
        return e->result();
    };
    form->SpeedButton11->click();
    ASSERT_EQ(slowNode->text(0), "Slow decoder");
    text = barOfAGet();
    EXPECT_TRUE(text.startsWith("Waiting for Slow decoder (127.0.0.1)")) << text.toStdString();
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

// The captions of the boxes shown, the seams answering them.
class BoxCaptions {
public:
    BoxCaptions()
    {
        m_previous = SetMessageHandler([this](const MessageRequest& r) {
            captions << r.caption;
            return m_previous(r);
        });
    }
    ~BoxCaptions() { SetMessageHandler(m_previous); }
    BoxCaptions(const BoxCaptions&) = delete;
    BoxCaptions& operator=(const BoxCaptions&) = delete;
    QStringList captions;

private:
    MessageHandler m_previous;
};

// Only the operator ends a silent wait while this lives, however slowly the machine runs.
struct LongWaits {
    LongWaits() { SetReplyWaitFloorMs(kNeverMs); }
    ~LongWaits() { SetReplyWaitFloorMs(0); }
};

// The window asks a device just clicked what kind it is before it shows any of it. Whatever
// the operator does meanwhile, the tree, the page and the device the toolbar's commands reach
// stay one device, and the command's box names it: Escape leaves the probe to end (it is
// the window's, not the page's) and the selection is made; a probe given up (as the window
// gives its calls up) or a click back on the device shown leaves the device shown, and the
// tree returns to it.
TEST_F(LiveWindow, TreePageAndCommandsStayOnOneDeviceWhateverHappensDuringTheProbe)
{
    InlinePageFactories().DvbtEuro = CreateJournalPage<0x53>;
    enum class During { Escape, GiveUp, ClickBack };
    const struct {
        const char* name;
        During during;
        bool newDeviceShown;
    } cases[] = {
        { "Escape", During::Escape, true },
        { "the probe given up", During::GiveUp, false },
        { "a click back on the device shown", During::ClickBack, false },
    };
    const auto echo = [](const devsim::Datagram& d) { return std::vector<devsim::Reply> { devsim::Reply(d.bytes) }; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDevice dvbt("127.0.0.3");  // silent to the first probe until the test answers it
        other.SetFallback(echo);
        other.ClearReceived();
        StartWithSilentDevice();
        TDevTreeItem* dvbtNode = AddDevice(otherNode->parent(), 18, dvbt.Ip(), dvbt.Port(), "DVB-T north");
        BoxCaptions boxes;
        std::optional<LongWaits> longWaits;
        QObject context;
        bool keyHandled = false;
        OperatorScript op;
        op.When([&] { return true; }, [&] { PostTreeClick(form->TreeView1, otherNode); })
            .When([&] { return Showing(Page(kTypeB)) && Idle(); },
                  [&] {
                      longWaits.emplace();
                      PostTreeClick(form->TreeView1, dvbtNode);
                  })
            .When([&] { return dvbt.ReceivedCount() == 1 && AnyDeviceCallInFlight(); },
                  [&] {
                      switch (c.during) {
                      case During::Escape:
                          PostKey(form->TreeView1, Qt::Key_Escape);
                          QTimer::singleShot(0, &context, [&] { keyHandled = true; });
                          break;
                      case During::GiveUp:
                          CancelDeviceCalls();
                          keyHandled = true;
                          break;
                      case During::ClickBack:
                          PostTreeClick(form->TreeView1, otherNode);
                          QTimer::singleShot(0, &context, [&] { keyHandled = true; });
                          break;
                      }
                  })
            .When([&] { return keyHandled; },
                  [&] {
                      // The device answers the probe now, and whatever comes after it.
                      longWaits.reset();
                      dvbt.SetFallback(echo);
                      const devsim::Datagram asked = dvbt.Received().front();
                      dvbt.SendTo(asked.fromIp, asked.fromPort, asked.bytes);
                  });
        ASSERT_TRUE(RunUntil([&] { return op.Done() && Idle(); }));

        TDevTreeItem* shownNode = c.newDeviceShown ? dvbtNode : otherNode;
        FakeDevice& shownDevice = c.newDeviceShown ? dvbt : other;
        FakeDevice& elsewhere = c.newDeviceShown ? other : dvbt;
        EXPECT_EQ(form->SelectedNode(), shownNode);
        EXPECT_EQ(VisibleSheets(), QStringList { c.newDeviceShown ? "Tab83" : "TabDev3B" });

        devicemarker::WaitUntilAnswered(shownDevice);
        devicemarker::WaitUntilAnswered(elsewhere);
        shownDevice.ClearReceived();
        elsewhere.ClearReceived();
        boxes.captions.clear();
        PostClick(form->SpeedButton7);
        ASSERT_TRUE(RunUntil([&] { return !devsim::Sent(shownDevice, Hex("47 15")).empty() && Idle(); }));
        EXPECT_TRUE(devicemarker::NothingReached(elsewhere));
        const QString named = QStringLiteral("Restart: %1 (%2)").arg(shownNode->text(0), QString::fromStdString(shownDevice.Ip()));
        EXPECT_EQ(boxes.captions, QStringList { named });
        Close();
    }
}

// A window's dialog runs a loop of its own: asked for while a page waits, it is refused
// with the status bar's word and opens nothing, whatever the dialog; the tree stays as it
// was; the wait goes on until the operator gives it up.
TEST_F(LiveWindow, TheWindowsDialogsAreRefusedWhileAPageWaits)
{
    const struct {
        const char* name;
        std::function<void(TForm1&)> ask;
    } cases[] = {
        { "About", [](TForm1& f) { f.N34->trigger(); } },
        { "User Setting", [](TForm1& f) { f.N31->trigger(); } },
        { "System Setting", [](TForm1& f) { f.SystemSetting1->trigger(); } },
        { "Add Freq Point", [](TForm1& f) { PostClick(f.SpeedButton1); } },
        { "Add Equipment", [](TForm1& f) { PostClick(f.SpeedButton6); } },
        { "Modify Property", [](TForm1& f) { PostClick(f.SpeedButton11); } },
        { "Modif Ip", [](TForm1& f) { f.mnuModifIp->trigger(); } },
        { "Delete", [](TForm1& f) { PostClick(f.SpeedButton2); } },
        { "Delete All", [](TForm1& f) { f.N14->trigger(); } },
    };
    StartWithSilentDevice();
    QTreeWidgetItem* hall = slowNode->parent();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        silent.ClearReceived();
        seams.messages.clear();
        seams.modalCount = 0;
        form->statusBar()->clearMessage();
        const int before = slowPage->finished;
        QString word;
        OperatorScript op;
        if (!Showing(slowPage))
            op.When([&] { return true; }, [&] { PostTreeClick(form->TreeView1, slowNode); });
        op.When([&] { return Showing(slowPage) && Idle(); }, [&] { PostClick(slowPage->btnGet); })
            .When([&] { return Waiting(); }, [&] { c.ask(*form); })
            .When([&] { return !form->statusBar()->currentMessage().isEmpty(); },
                  [&] {
                      word = form->statusBar()->currentMessage();
                      PostKey(form->TreeView1, Qt::Key_Escape);
                  });
        ASSERT_TRUE(RunUntil([&] { return op.Done() && slowPage->finished == before + 1 && Idle(); }));
        EXPECT_TRUE(word.contains("busy")) << word.toStdString();
        EXPECT_EQ(seams.modalCount, 0);
        EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        EXPECT_EQ(form->TreeView1->topLevelItemCount(), 1);
        EXPECT_EQ(hall->childCount(), 2);
        EXPECT_EQ(form->SelectedNode(), slowNode);
    }
}

// A menu of the menu bar opened during a wait and closed with Escape leaves the bar lit;
// the next Escape gives the wait up (and puts the bar back), not only the one after it.
TEST_F(LiveWindow, AfterAMenuClosedWithEscapeTheNextEscapeGivesTheWaitUp)
{
    StartWithSilentDevice();
    QApplication::setActiveWindow(form.get());
    QMenuBar* bar = form->menuBar();
    QMenu* file = form->findChild<QMenu*>(QStringLiteral("N1"));
    ASSERT_NE(file, nullptr);
    QObject context;
    bool menuClosed = false;
    int escapesAfterTheMenu = 0;
    OperatorScript op;
    op.When([&] { return true; }, [&] { PostTreeClick(form->TreeView1, slowNode); })
        .When([&] { return Showing(slowPage) && Idle(); }, [&] { PostClick(slowPage->btnGet); })
        .When([&] { return Waiting(); },
              [&] {
                  PostPressAndRelease(bar, QRectF(bar->actionGeometry(file->menuAction())).center());
              })
        .When([&] { return QApplication::activePopupWidget() == file; },
              [&] {
                  PostKey(file, Qt::Key_Escape);
                  QTimer::singleShot(0, &context, [&] { menuClosed = true; });
              })
        .When([&] { return menuClosed; },
              [&] {
                  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
                  EXPECT_TRUE(Waiting());
                  ++escapesAfterTheMenu;
                  QWidget* focus = QApplication::focusWidget();
                  PostKey(focus ? focus : form.get(), Qt::Key_Escape);
              });
    ASSERT_TRUE(RunUntil([&] { return op.Done() && slowPage->finished == 1; }));
    EXPECT_EQ(escapesAfterTheMenu, 1);
    EXPECT_EQ(silent.ReceivedCount(), 1u);
    EXPECT_EQ(slowPage->edtValue->text(), "before");
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
}

} // namespace
} // namespace mwtest
