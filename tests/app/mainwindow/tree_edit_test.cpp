// Tree editing: frequency points and devices added, changed and deleted through the
// device dialogs, the deletion ordered against the status thread, and the edited tree
// read back after a restart from "InfoTree.bin".
#include "MainWindowFixture.h"

#include <QMenuBar>
#include <QToolBar>

#include "dialogs/DeviceDialogs.h"
#include "z/ctrls/ListHelpers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <fstream>
#include <sys/syscall.h>
#include <unistd.h>

namespace mwtest {
namespace {

// True while the thread sleeps in the kernel's wait of a lock (the futex call a std::mutex
// sleeps in when another thread holds it).
bool SleepsOnALock(pid_t thread)
{
    std::ifstream in("/proc/self/task/" + std::to_string(thread) + "/syscall");
    long call = -1;
    return bool(in >> call) && call == SYS_futex;
}

// Answers the tree's dialogs as an operator would: the frequency point's name, or a
// device's kind, name, address and port; OK then.
struct Operator {
    static Operator FreqPoint(const QString& name)
    {
        Operator o;
        o.freqPointName = name;
        return o;
    }
    // Null texts keep what the dialog shows.
    static Operator Device(int kind, const QString& name = {}, const QString& address = {}, const QString& port = {})
    {
        Operator o;
        o.kind = kind;
        o.name = name;
        o.address = address;
        o.port = port;
        return o;
    }
    Operator Cancelled() const
    {
        Operator o = *this;
        o.ok = false;
        return o;
    }

    QString freqPointName;
    int kind = kTypeA;
    QString name, address, port;
    bool ok = true;

    int operator()(QDialog* d) const
    {
        if (auto* fp = qobject_cast<TAboutBox*>(d)) {
            fp->edtFreqPoint->setText(freqPointName);
            if (!ok)
                return QDialog::Rejected;
            fp->BitBtn1->click();
            return fp->result();
        }
        auto* e = qobject_cast<TEquipmentDialog*>(d);
        if (!e || !ok)
            return QDialog::Rejected;
        const int index = IndexOfObject(e->ComboBox1, kind);
        e->ComboBox1->setCurrentIndex(index);
        emit e->ComboBox1->activated(index);
        if (!name.isNull())
            e->Edit1->setText(name);
        if (!address.isNull())
            e->Edit2->setText(address);
        if (!port.isNull())
            e->edtPort->setText(port);
        e->btnOk->click();
        return e->result();
    }
};

QStringList Shape(QTreeWidgetItem* parent, int depth = 0)
{
    QStringList out;
    for (int i = 0; i < parent->childCount(); ++i) {
        auto* item = static_cast<TDevTreeItem*>(parent->child(i));
        out << QString(depth, ' ') + item->text(0) + "/" + QString::number(item->Info.Type) + "/"
                + NodeIpText(item->Info) + ":" + QString::number(item->Info.Port);
        out += Shape(item, depth + 1);
    }
    return out;
}

TEST_F(MainWindow, TreeEditsSurviveARestart)
{
    Start();
    seams.modal = Operator::FreqPoint("Hall");
    form->SpeedButton1->click();
    ASSERT_EQ(form->TreeView1->topLevelItemCount(), 1);
    QTreeWidgetItem* hall = form->TreeView1->topLevelItem(0);
    EXPECT_TRUE(form->TreeView1->selectedItems().isEmpty());

    Click(hall);
    seams.modal = Operator::Device(kTypeA, "Enc", "192.168.1.10");
    form->SpeedButton6->click();
    ASSERT_EQ(hall->childCount(), 1);
    auto* enc = static_cast<TDevTreeItem*>(hall->child(0));
    EXPECT_EQ(enc->ImageIndex(), kImageOffline);
    EXPECT_EQ(enc->Info.Port, 2007);
    EXPECT_EQ(NodeInfo(hall)->ChildCount, 1);
    EXPECT_EQ(form->InfoText(TForm1::RowIpAddress), "192.168.1.10");
    EXPECT_EQ(form->InfoText(TForm1::RowVersion), "4.01");

    // A device added under a device becomes its child.
    Click(enc);
    seams.modal = Operator::Device(2, "Sub", "192.168.1.11", "3000");
    form->N10->trigger();
    ASSERT_EQ(enc->childCount(), 1);

    // Modify Property: new name and port. The dialog offers the node's own address,
    // though the information list now shows the device added last. A new port is another
    // device to talk to: the page is addressed anew, so it and the commands both go to
    // the new port.
    Journal().clear();
    seams.modal = Operator::Device(kTypeA, "Encoder One", {}, "4000");
    form->SpeedButton11->click();
    EXPECT_EQ(enc->text(0), "Encoder One");
    EXPECT_EQ(NodeIpText(enc->Info), "192.168.1.10");
    EXPECT_EQ(Journal(), (std::vector<std::string> { "3A SetAddress 192.168.1.10:4000", "3A SetActive 1" }));
    EXPECT_EQ(GetSelectedDevPort(), 4000);
    // Renamed only: the device stays as it is shown.
    Journal().clear();
    seams.modal = Operator::Device(kTypeA, "Encoder 1", {}, "4000");
    form->SpeedButton11->click();
    EXPECT_EQ(enc->text(0), "Encoder 1");
    EXPECT_TRUE(Journal().empty());

    // A frequency point is renamed through its own dialog.
    Click(hall);
    seams.modal = Operator::FreqPoint("Hall B");
    form->Tree3->trigger();
    EXPECT_EQ(hall->text(0), "Hall B");

    Close();
    const QByteArray expected = TreeFile(TreeRecord(100, "Hall B", "", 0, 1)
                                         + TreeRecord(kTypeA, "Encoder 1", "192.168.1.10", 4000, 1)
                                         + TreeRecord(2, "Sub", "192.168.1.11", 3000, 0));
    ASSERT_EQ(ReadFile("InfoTree.bin"), expected);

    Start();
    EXPECT_EQ(Shape(form->TreeView1->invisibleRootItem()),
              (QStringList { "Hall B/100/:0", " Encoder 1/58/192.168.1.10:4000", "  Sub/2/192.168.1.11:3000" }));
}

TEST_F(MainWindow, AddingADeviceThatIsNotAcceptedAddsNothing)
{
    Start();
    TDevTreeItem* fp = AddFreqPointNode();
    AddDevice(fp, kTypeA, "10.0.0.1", 2007);
    form->TreeView1->collapseAll();
    const struct {
        const char* name;
        Operator answer;
        QStringList messages;
    } cases[] = {
        { "cancelled", Operator::Device(kTypeA, "X", "10.0.0.2").Cancelled(), {} },
        { "QPSK-to-QAM adapter", Operator::Device(6, "X", "10.0.0.2"), {} },
        { "port not a number", Operator::Device(kTypeA, "X", "10.0.0.2", "20o7"), { "'20o7' is not a valid integer value" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Click(fp);
        seams.messages.clear();
        seams.modal = c.answer;
        form->SpeedButton6->click();
        EXPECT_EQ(fp->childCount(), 1);
        EXPECT_EQ(NodeInfo(fp)->ChildCount, 0);
        EXPECT_EQ(seams.messages.size(), c.messages.size());
    }
    // Cancelling leaves the tree expanded.
    EXPECT_TRUE(fp->isExpanded());
    // Nothing selected: the command does nothing.
    form->TreeView1->clearSelection();
    seams.modalCount = 0;
    form->SpeedButton6->click();
    EXPECT_EQ(seams.modalCount, 0);
}

TEST_F(MainWindow, DeletingSelectsTheNeighbour)
{
    Start();
    TDevTreeItem* fp = AddFreqPointNode("A");
    TDevTreeItem* d1 = AddDevice(fp, kTypeA, "10.0.0.1", 2007, "d1");
    TDevTreeItem* d2 = AddDevice(fp, kTypeA, "10.0.0.2", 2007, "d2");
    AddDevice(fp, kTypeA, "10.0.0.3", 2007, "d3");
    TDevTreeItem* lone = AddFreqPointNode("B");
    AddDevice(lone, kTypeB, "10.0.0.4", 2007, "only");

    // The next sibling when there is one.
    Click(d2);
    form->SpeedButton2->click();
    EXPECT_EQ(form->SelectedNode()->text(0), "d3");
    // The last child: its previous sibling.
    form->Tree4->trigger();
    EXPECT_EQ(form->SelectedNode(), d1);
    // A cancelled delete keeps the node.
    seams.answers = { MsgResult::Cancel };
    form->SpeedButton2->click();
    EXPECT_EQ(fp->childCount(), 1);
    // An only child: nothing is selected afterwards. It was the device shown: its page stops
    // and no command reaches it any more.
    Click(lone->child(0));
    form->N13->trigger();
    EXPECT_EQ(lone->childCount(), 0);
    EXPECT_EQ(form->SelectedNode(), nullptr);
    EXPECT_FALSE(Page(kTypeB)->IsActive());
    EXPECT_EQ(CurrentSheet(), form->tabFreqPoint);
    EXPECT_EQ(form->GetSelectedDevIp(), "");
    // A frequency point goes with its devices.
    Click(fp);
    form->SpeedButton2->click();
    EXPECT_EQ(Shape(form->TreeView1->invisibleRootItem()), QStringList { "B/100/:0" });
    EXPECT_EQ(std::count(seams.messages.begin(), seams.messages.end(), "Are you sure?"), 5);
}

TEST_F(MainWindow, DeletionWaitsForTheStatusThreadAndItsLock)
{
    BusyThread*& thread = UseBusyStatusThread();
    Start();
    form->show();
    ASSERT_NE(thread, nullptr);
    TDevTreeItem* fp = AddFreqPointNode();
    Click(AddDevice(fp, kTypeA, "10.0.0.1", 2007));

    // The thread lets go of its node on the third tick of the window's events; the node
    // must still be there then.
    int ticks = 0;
    int childrenWhenFree = -1;
    QTimer ticker;
    ticker.setInterval(1);
    // While the window waits, its commands rest: none runs inside the Delete.
    bool commandsResting = false;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (++ticks == 3) {
            childrenWhenFree = fp->childCount();
            commandsResting = !form->findChild<QToolBar*>(QStringLiteral("ToolBar1"))->isEnabled()
                && !form->menuBar()->isEnabled() && !form->TreeView1->isEnabled();
            thread->busy = false;
        }
    });
    ticker.start();
    form->SpeedButton2->click();
    ticker.stop();
    EXPECT_TRUE(commandsResting);
    EXPECT_TRUE(form->findChild<QToolBar*>(QStringLiteral("ToolBar1"))->isEnabled());
    EXPECT_EQ(childrenWhenFree, 1);
    EXPECT_EQ(fp->childCount(), 0);
    EXPECT_TRUE(form->TreeView1->isEnabled());

    // The thread between two nodes holds the lock: Delete All waits for it. The holder lets
    // go once the window's thread sleeps on the lock (or, when Delete All did not take it,
    // once Delete All returned), and looks at the tree first: the window's thread is
    // asleep then, so the look is safe.
    const pid_t windowThread = pid_t(syscall(SYS_gettid));
    std::atomic<bool> held { false };
    std::atomic<bool> returned { false };
    bool treeKeptWhileHeld = false;
    std::thread holder([&] {
        std::lock_guard<std::mutex> lock(form->DevTreeLock);
        held = true;
        while (!returned && !SleepsOnALock(windowThread))
            std::this_thread::yield();
        treeKeptWhileHeld = !returned && form->TreeView1->topLevelItemCount() == 1;
    });
    while (!held)
        std::this_thread::yield();
    form->N14->trigger();
    returned = true;
    holder.join();
    EXPECT_TRUE(treeKeptWhileHeld) << "Delete All went on while the lock was held";
    EXPECT_EQ(form->TreeView1->topLevelItemCount(), 0);
    EXPECT_EQ(CurrentSheet(), form->tabFreqPoint);
}

TEST_F(MainWindow, DeleteAllOfAnEmptyTreeOnlyShowsTheFreqPointTab)
{
    Start();
    Click(AddDevice(AddFreqPointNode(), kTypeA, "10.0.0.1", 2007));
    form->N14->trigger();
    EXPECT_EQ(form->TreeView1->topLevelItemCount(), 0);
    EXPECT_EQ(CurrentSheet(), form->tabFreqPoint);
    // The page shown last keeps its tab; an empty tree changes nothing more.
    EXPECT_EQ(VisibleSheets(), (QStringList { "tabFreqPoint", "TabDev3A" }));
    form->N14->trigger();
    EXPECT_EQ(VisibleSheets(), (QStringList { "tabFreqPoint", "TabDev3A" }));
    EXPECT_EQ(CurrentSheet(), form->tabFreqPoint);
    EXPECT_EQ(form->GetSelectedNodeTypeChecked(), -1);
    EXPECT_EQ(form->GetSelectedDevPortOf(), -1);
    EXPECT_EQ(form->GetSelectedNodeType(), 0);

    // The same device added again is a device to show, not the one shown before.
    Click(AddDevice(AddFreqPointNode(), kTypeA, "10.0.0.1", 2007));
    EXPECT_EQ(CurrentSheet(), Page(kTypeA)->parentWidget());
    EXPECT_TRUE(Page(kTypeA)->IsActive());
}

TEST_F(MainWindow, ChangingADevicesKindShowsThePageOfTheNewKind)
{
    Start();
    TDevTreeItem* dev = AddDevice(AddFreqPointNode(), kTypeA, "10.0.0.1", 2007);
    Click(dev);
    Journal().clear();
    seams.modal = [](QDialog* d) {
        auto* e = qobject_cast<TAboutBox2*>(d);
        // The dialog shows the node as it is.
        EXPECT_EQ(e->Edit2->text(), "10.0.0.1");
        EXPECT_EQ(e->edtPort->text(), "2007");
        EXPECT_EQ(e->SelectedType(), kTypeA);
        EXPECT_EQ(e->lblIpAddr->text(), "IP Address");
        Operator answer = Operator::Device(kTypeB);
        return answer(d);
    };
    form->SpeedButton11->click();
    EXPECT_EQ(dev->Info.Type, kTypeB);
    EXPECT_EQ(VisibleSheets(), QStringList { "TabDev3B" });
    // The new kind's page is made now, as on any first selection of a kind.
    EXPECT_EQ(Journal(), (std::vector<std::string> { "3B SetAddress 127.0.0.1:0", "3B InitFrame", "3B SetActive 0",
                                                     "3B SetImages", "3B SetAddress 10.0.0.1:2007", "3B SetActive 1",
                                                     "3A SetActive 0" }));
}

// Names are bytes: an older file's name in another 8-bit encoding is shown through
// Latin-1 and goes back exactly as it came when the operator leaves it alone.
TEST_F(MainWindow, AnUnchangedNameGoesBackByteForByte)
{
    const QByteArray hall = "Salle \xE9t\xE9";  // Latin-1, not UTF-8
    const QByteArray enc = "Codeur \xB2";
    WriteFile("InfoTree.bin", TreeFile(TreeRecord(100, hall, "", 0, 1) + TreeRecord(kTypeA, enc, "10.0.0.1", 2007, 0)));
    Start();
    QTreeWidgetItem* fp = form->TreeView1->topLevelItem(0);
    auto* dev = static_cast<TDevTreeItem*>(fp->child(0));
    EXPECT_EQ(fp->text(0), QString::fromUtf8("Salle \u00E9t\u00E9"));
    EXPECT_EQ(dev->text(0), QString::fromUtf8("Codeur \u00B2"));

    // Only the port changes; the frequency point is confirmed as it is.
    Click(dev);
    seams.modal = Operator::Device(kTypeA, {}, {}, "3000");
    form->SpeedButton11->click();
    Click(fp);
    seams.modal = [](QDialog* d) {
        auto* box = qobject_cast<TAboutBox*>(d);
        box->BitBtn1->click();
        return box->result();
    };
    form->SpeedButton11->click();
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    Close();
    EXPECT_EQ(ReadFile("InfoTree.bin"),
              TreeFile(TreeRecord(100, hall, "", 0, 1) + TreeRecord(kTypeA, enc, "10.0.0.1", 3000, 0)));
}

// A typed name that its 256-byte field cannot hold is refused with a message; the tree
// stays as it was. (The dialogs tell acceptance by disabling their name edit.)
TEST_F(MainWindow, ANameTheTreeFileCannotHoldIsRefused)
{
    const QString loneSurrogate = QStringLiteral("FP ") + QChar(0xD800);
    const QString tooLong = QString(86, QChar(0x4E2D));  // 258 bytes of UTF-8
    const QString longest = QString(85, QChar(0x4E2D));  // 255 bytes: fits
    const auto acceptName = [](const QString& name) {
        return [name](QDialog* d) {
            if (auto* fp = qobject_cast<TAboutBox*>(d)) {
                fp->edtFreqPoint->setText(name);
                return int(QDialog::Accepted);
            }
            auto* e = qobject_cast<TEquipmentDialog*>(d);
            e->ComboBox1->setCurrentIndex(IndexOfObject(e->ComboBox1, kTypeA));
            e->edtPort->setText("2007");
            e->Edit1->setMaxLength(32767);
            e->Edit1->setText(name);
            e->Edit2->setText("10.0.0.9");
            e->Edit1->setEnabled(false);
            return int(QDialog::Accepted);
        };
    };
    Start();
    TDevTreeItem* fp = AddFreqPointNode("Hall");
    TDevTreeItem* dev = AddDevice(fp, kTypeA, "10.0.0.1", 2007, "Enc");
    const struct {
        const char* what;
        QTreeWidgetItem* selected;
        std::function<void()> command;
        QString name;
        const char* message;
    } cases[] = {
        { "Add Freq Point", nullptr, [&] { form->SpeedButton1->click(); }, loneSurrogate, "cannot be stored" },
        { "Modify Property of a frequency point", fp, [&] { form->SpeedButton11->click(); }, loneSurrogate,
          "cannot be stored" },
        { "Add Equipment", fp, [&] { form->SpeedButton6->click(); }, tooLong, "at most 255 bytes" },
        { "Modify Property of a device", dev, [&] { form->SpeedButton11->click(); }, tooLong, "at most 255 bytes" },
    };
    const QStringList before = Shape(form->TreeView1->invisibleRootItem());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.selected)
            Click(c.selected);
        seams.messages.clear();
        seams.modal = acceptName(c.name);
        c.command();
        ASSERT_EQ(seams.messages.size(), 1);
        EXPECT_TRUE(seams.messages[0].contains(c.message)) << seams.messages[0].toStdString();
        EXPECT_EQ(Shape(form->TreeView1->invisibleRootItem()), before);
        EXPECT_EQ(NodeName(dev->Info), "Enc");
    }
    // The longest name that fits is taken whole.
    Click(dev);
    seams.messages.clear();
    seams.modal = acceptName(longest);
    form->SpeedButton11->click();
    EXPECT_TRUE(seams.messages.isEmpty());
    EXPECT_EQ(dev->text(0), longest);
    EXPECT_EQ(QByteArray(dev->Info.Name), longest.toUtf8());
}

} // namespace
} // namespace mwtest
