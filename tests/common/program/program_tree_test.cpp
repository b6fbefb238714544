// The program tree routines over a tree widget: node texts, images and data, refills of a
// channel's caption, locating nodes, and releasing the objects that nodes own.
#include "z/ctrls/ProgramTree.h"
#include "z/uitext.h"

#include <gtest/gtest.h>

#include <QPixmap>

#include <cstring>
#include <memory>

namespace {

// Derives the numbers from the index so that expected texts can be worked out: index 5 gives
// program number 0x15 and PMT PID 0x25. Everything not set here is zero, including the stream and
// ECM counts.
PrgInfo Record(int index, uint8_t selected, const char* name)
{
    PrgInfo p;
    std::memset(&p, 0, sizeof p);
    p.Index = index;
    p.Selected = selected;
    std::strncpy(p.Name, name, 32);
    p.ProgramNumber = uint32_t(0x10 + index);
    p.PmtPid = uint16_t(0x20 + index);
    p.PcrPid = 0x100;
    return p;
}

// Count serves as the write position and ends as the number of records, which is why the table is
// zeroed first. The caller keeps the list within the size of Items.
std::unique_ptr<PrgTable> Table(std::initializer_list<PrgInfo> records)
{
    auto t = std::make_unique<PrgTable>();
    std::memset(t.get(), 0, sizeof(PrgTable));
    for (const PrgInfo& r : records)
        t->Items[t->Count++] = r;
    return t;
}

// Lists direct children only, so a channel gives its programs without their detail lines.
QStringList ChildTexts(const QTreeWidgetItem* node)
{
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i)
        texts << node->child(i)->text(0);
    return texts;
}

// Builds a root with channels 1 to 3 below it. Each channel node carries its number as data and
// the root carries none; programs go below the channels, and their details one level deeper.
class ProgramTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLanguage(kLangEnglish);
        m_root = AddChildNode("Input Program Information", &m_tree, nullptr, 3, QVariant());
        for (int ch = 1; ch <= 3; ++ch)
            AddChildNode(QString("CH%1").arg(ch), &m_tree, m_root, 3, QVariant(ch));
    }

    QTreeWidget m_tree;
    // The tree owns this node; the pointer is only a shortcut to it.
    QTreeWidgetItem* m_root = nullptr;
};

} // namespace

TEST_F(ProgramTree, FullProgramNodeCarriesEveryDetailLine)
{
    PrgInfo p = Record(5, 1, "News");
    p.ServiceType = 1;
    std::strcpy(p.ServiceProvider, "Kvetra");
    p.StreamCount = 3;
    // The three types cover the different labels: 2 is shown as video, 4 as audio, and 0x1B has no
    // label of its own here, so its line gives the type next to the PID.
    p.StreamType[0] = 2;
    p.StreamPid[0] = 0x101;
    p.StreamType[1] = 4;
    p.StreamPid[1] = 0x102;
    p.StreamType[2] = 0x1B;
    p.StreamPid[2] = 0x103;
    p.EcmCount = 1;
    p.EcmPid[0] = 0x1FF0;

    // The title uses the number passed in, 7, while the node's data is the record's Index, 5.
    // Lookups go by the data, so the two may differ.
    QTreeWidgetItem* node = AddPrgNodeFull(FindChNode(&m_tree, 1), 4, p, "News", 7);
    EXPECT_EQ(node->text(0), "Program 7 News");
    EXPECT_EQ(GetPrgIndex(node), 5);
    EXPECT_EQ(GetNodeImage(node), 4);
    EXPECT_EQ(ChildTexts(node),
              QStringList({ "Prg Num: 0x0015", "Prg Name: News", "PMT PID: 0x0025", "PCR PID: 0x0100",
                            "service type: 0x0001", "service provider: Kvetra", "VideoPid 0x0101",
                            "AudioPid 0x0102", "type:0x1B 0x0103", "ECM PID 0x1FF0" }));
    // Detail lines carry no data, so they cannot be taken for a program or channel by their
    // number.
    for (int i = 0; i < node->childCount(); ++i) {
        EXPECT_EQ(GetNodeImage(node->child(i)), 0);
        EXPECT_FALSE(node->child(i)->data(0, Qt::UserRole).isValid());
    }
}

TEST_F(ProgramTree, ShortProgramNodeListsOnlyTypedStreams)
{
    PrgInfo p = Record(0, 0, "Music");
    p.StreamCount = 3;
    p.StreamType[0] = 3;
    p.StreamPid[0] = 0x5;
    p.StreamType[1] = 0; // no type: not shown
    p.StreamPid[1] = 0x44;
    p.StreamType[2] = 6;
    p.StreamPid[2] = 0x1234;
    // The title takes the name passed in, "Other", while the detail line keeps the record's own,
    // "Music". Stream PIDs are padded to two digits here, so 0x5 becomes 0x05 and 0x1234 keeps all
    // four.
    QTreeWidgetItem* node = AddPrgNode(FindChNode(&m_tree, 2), 6, p, "Other", 1);
    EXPECT_EQ(node->text(0), "Program 1 Other");
    EXPECT_EQ(ChildTexts(node), QStringList({ "Prg Num: 0x0010", "Prg Name: Music", "PmtPid: 0x0020",
                                              "Pcr_Pid: 0x0100", "AudioPid: 0x05", "pes private: 0x1234" }));
}

TEST_F(ProgramTree, FillPrgNodesNumbersAndCaptionsTheChannel)
{
    QTreeWidgetItem* ch2 = FindChNode(&m_tree, 2);
    // The table is a temporary that is gone after this statement, so the nodes must hold copies of
    // what they need from it.
    FillPrgNodes(*Table({}), ch2, 2);
    EXPECT_EQ(ch2->childCount(), 0);
    EXPECT_EQ(ch2->text(0), "CH2 Program Count0");

    QTreeWidgetItem* ch1 = FindChNode(&m_tree, 1);
    FillPrgNodes(*Table({ Record(0, 0, "A"), Record(1, 1, "B"), Record(2, 0, "C") }), ch1, 1);
    EXPECT_EQ(ch1->text(0), "CH1 Program Count3");
    ASSERT_EQ(ch1->childCount(), 3);
    EXPECT_EQ(ch1->child(2)->text(0), "Program 3 C");
    // Record B is selected but still gets image 0: this filling does not show the selection.
    EXPECT_EQ(GetNodeImage(ch1->child(1)), 0);
    EXPECT_EQ(GetPrgIndex(ch1->child(2)), 2);
}

TEST_F(ProgramTree, FillChannelProgramNodesFiltersBySelection)
{
    const auto table = Table({ Record(0, 0, "A"), Record(1, 1, "B"), Record(2, 1, "C") });
    struct Case {
        int filter;
        QString caption;
        QStringList programs;
        QList<int> images;
        QString after;
    };
    // Filter 1 keeps the records whose Selected is 1, and B stays "Program 2" although it becomes
    // the first child. With kAllPrograms the image tells the selection, 4 for selected and 6 for
    // not. No record matches filter 2. An old count and outer spaces are dropped from the caption
    // before the new count is added, so refilling does not pile up counts.
    const Case cases[] = {
        { 1, "CH3 Program Count7", { "Program 2 B", "Program 3 C" }, { 0, 0 }, "CH3 Program Count2" },
        { kAllPrograms, "  Output A ", { "Program 1 A", "Program 2 B", "Program 3 C" }, { 6, 4, 4 },
          "Output A Program Count3" },
        { 2, "CH1", {}, {}, "CH1 Program Count0" },
    };
    for (const Case& c : cases) {
        QTreeWidgetItem* ch = FindChNode(&m_tree, 3);
        // Emptied first, so that the children compared below come from this filling alone.
        ClearChildNodes(ch);
        ch->setText(0, c.caption);
        FillChannelProgramNodes(*table, ch, c.filter);
        EXPECT_EQ(ChildTexts(ch), c.programs) << c.filter;
        QList<int> images;
        for (int i = 0; i < ch->childCount(); ++i)
            images << GetNodeImage(ch->child(i));
        EXPECT_EQ(images, c.images) << c.filter;
        EXPECT_EQ(ch->text(0), c.after) << c.filter;
    }
    // Data is the record's index, whatever the node's position.
    QTreeWidgetItem* ch = FindChNode(&m_tree, 3);
    ClearChildNodes(ch);
    FillChannelProgramNodes(*table, ch, 1);
    EXPECT_EQ(GetPrgIndex(ch->child(0)), 1);
}

TEST_F(ProgramTree, LocatesChannelsAndPrograms)
{
    QTreeWidgetItem* ch2 = FindChNode(&m_tree, 2);
    FillPrgNodes(*Table({ Record(0, 0, "A"), Record(1, 0, "B") }), ch2, 2);
    QTreeWidgetItem* program = ch2->child(1);
    QTreeWidgetItem* detail = program->child(3);

    // The checks tell the levels apart: root, channel, program, detail. A null node is accepted
    // and is neither.
    EXPECT_FALSE(IsChNode(m_root));
    EXPECT_TRUE(IsChNode(ch2));
    EXPECT_FALSE(IsChNode(program));
    EXPECT_TRUE(IsPrgNode(program));
    EXPECT_FALSE(IsPrgNode(detail));
    EXPECT_FALSE(IsChNode(nullptr));

    // GetChNo answers for a channel node itself and gives -1 elsewhere; GetChNoOf climbs from any
    // node below the channel and gives 0 when there is none above. Callers must test for the right
    // one.
    EXPECT_EQ(GetChNo(ch2), 2);
    EXPECT_EQ(GetChNo(program), -1);
    EXPECT_EQ(GetChNo(m_root), -1);
    EXPECT_EQ(GetChNoOf(detail), 2);
    EXPECT_EQ(GetChNoOf(program), 2);
    EXPECT_EQ(GetChNoOf(ch2), 2);
    EXPECT_EQ(GetChNoOf(m_root), 0);
    EXPECT_EQ(GetChNode(detail), ch2);
    EXPECT_EQ(GetChNode(m_root), nullptr);
    EXPECT_EQ(GetPrgIndex(program), 1);
    // The channel node holds the number 2 as data, yet it must not pass for a program index.
    EXPECT_EQ(GetPrgIndex(ch2), -1);
    EXPECT_EQ(GetPrgIndex(detail), -1);

    EXPECT_EQ(FindChNode(&m_tree, 0), nullptr);
    EXPECT_EQ(FindChNode(&m_tree, 4), nullptr);
    EXPECT_EQ(FindChNode(&m_tree, 3), m_root->child(2));
    EXPECT_EQ(FindPrgNode(&m_tree, 2, 1), program);
    EXPECT_EQ(FindPrgNode(&m_tree, 2, 2), nullptr);
    // -1 is what GetPrgIndex gives for a node that is no program, so looking it up must find
    // nothing.
    EXPECT_EQ(FindPrgNode(&m_tree, 2, -1), nullptr);
    EXPECT_EQ(FindPrgNode(&m_tree, 9, 0), nullptr);
    QTreeWidget empty;
    EXPECT_EQ(FindChNode(&empty, 1), nullptr);
}

namespace {
// Counts its living instances in the test's own variable. The tree outlives the test body, so
// every instance has to be released before the body ends.
struct Tracked : TNodeObject {
    explicit Tracked(int* alive) : m_alive(alive) { ++*m_alive; }
    ~Tracked() override { --*m_alive; }
    int* m_alive;
};
}

TEST_F(ProgramTree, FreeingReleasesOwnedObjectsAndLeavesNumbers)
{
    int alive = 0;
    QTreeWidgetItem* ch1 = FindChNode(&m_tree, 1);
    // The tree gets the only reference, so the count drops as soon as the node lets go. The object
    // replaces the channel number that was stored here.
    ch1->setData(0, Qt::UserRole, NodeObjectData(std::make_shared<Tracked>(&alive)));
    QTreeWidgetItem* numbered = AddChildNode("five", nullptr, ch1, 0, QVariant(5));
    QTreeWidgetItem* owning = AddChildNode("owner", nullptr, numbered, 0,
                                           NodeObjectData(std::make_shared<Tracked>(&alive)));
    ASSERT_EQ(alive, 2);
    ASSERT_NE(GetNodeObject(owning), nullptr);
    EXPECT_EQ(GetNodeObject(numbered), nullptr);

    // Releasing works on the node and everything below it but deletes no nodes: the child's object
    // goes, the plain number 5 stays, and the object of the parent ch1 is untouched, which leaves
    // one alive.
    FreeNodeData(numbered);
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(numbered->data(0, Qt::UserRole).toInt(), 5);
    EXPECT_EQ(GetNodeObject(owning), nullptr);

    auto table = std::make_shared<TNodeValue<int>>();
    table->Value = 42;
    QTreeWidgetItem* ch2 = FindChNode(&m_tree, 2);
    AddChildNode("x", nullptr, ch2, 0, NodeObjectData(std::make_shared<Tracked>(&alive)));
    ch2->setData(0, Qt::UserRole, NodeObjectData(table));
    ASSERT_EQ(alive, 2);
    // Deletes the nodes as well as their objects, at every depth. ch1, ch2, numbered and owning
    // must not be used after this.
    ClearChildNodes(m_root);
    EXPECT_EQ(m_root->childCount(), 0);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(table.use_count(), 1); // the tree let go of it
}

TEST_F(ProgramTree, NodesShowTheTreeImages)
{
    // Seven icons, because the image numbers used by the tree routines here run from 0 to 6.
    QList<QIcon> icons;
    for (int i = 0; i < 7; ++i) {
        QPixmap pixmap(4, 4);
        pixmap.fill(QColor(i * 30, 0, 0));
        icons << QIcon(pixmap);
    }
    QTreeWidgetItem* early = FindChNode(&m_tree, 1);
    EXPECT_TRUE(early->icon(0).isNull());
    // Nodes made before the images arrived get their icons now; those added later get them as they
    // are filled in. Icons are compared by cacheKey, which copies of one icon share.
    SetTreeImages(&m_tree, icons);
    EXPECT_EQ(early->icon(0).cacheKey(), icons[3].cacheKey());
    FillChannelProgramNodes(*Table({ Record(0, 1, "A") }), early, kAllPrograms);
    EXPECT_EQ(early->child(0)->icon(0).cacheKey(), icons[4].cacheKey());
    EXPECT_EQ(early->child(0)->child(0)->icon(0).cacheKey(), icons[0].cacheKey());
}
