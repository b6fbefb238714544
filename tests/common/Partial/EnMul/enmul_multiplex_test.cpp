#include "Partial/EnMul/EnMulFrame.h"

#include "PrgEditing/TfrmPrgEditing.h"
#include "TransparentTransmit/TransparentTransmitDialogs.h"
#include "devsim/FakeDevice.h"
#include "support/DeviceMarker.h"
#include "support/DialogSeams.h"
#include "support/GivenUpWrites.h"
#include "z/ctrls/ProgramTree.h"
#include "z/ctrls/RadioGroup.h"
#include "platform/gui/DeviceCall.h"
#include "z/devnode.h"
#include "z/uitext.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QFile>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using devsim::Bytes;
using devsim::FakeDevice;
using devsim::Hex;

PrgInfo Program(int index, int number, uint8_t selected)
{
    PrgInfo p {};
    p.Index = index;
    p.PmtPid = uint16_t(0x100 + index);
    p.PcrPid = uint16_t(0x200 + index);
    p.ProgramNumber = uint32_t(number);
    p.Selected = selected;
    p.StreamCount = 1;
    p.StreamType[0] = 2;
    p.StreamPid[0] = uint16_t(0x300 + index);
    std::memcpy(p.Name, "TV", 2);
    return p;
}

// A program list reply of two programs, the second selected.
Bytes ListReply(uint8_t command, uint8_t channel)
{
    Bytes b = { 0x47, 0x48, command, channel, 0, 0, 0, 2 };
    for (const PrgInfo& p : { Program(0, 1, 0), Program(1, 2, 1) }) {
        uint8_t text[kMaxPrgTlvSize];
        const int n = BuildPrgTlv(p, text, int(sizeof text));
        b.insert(b.end(), text, text + n);
    }
    return b;
}

Bytes SelectionTable()
{
    Bytes t(640);
    for (size_t i = 0; i < t.size(); ++i)
        t[i] = uint8_t(i % 7 == 0 ? 1 : 0);
    return t;
}

class EnMulMultiplex : public ::testing::Test {
protected:
    EnMulMultiplex()
    {
        SetLanguage(kLangEnglish);
        m_old = SetSelectedDeviceProvider(&m_selected);
        m_dev.SetFallback([](const devsim::Datagram& d) {
            const Bytes& b = d.bytes;
            if (b.size() >= 4 && (b[2] == 0x03 || b[2] == 0x08))
                return std::vector<devsim::Reply> { devsim::Reply(ListReply(b[2], b[3])) };
            if (b.size() >= 4 && b[2] == 0x13)
                return std::vector<devsim::Reply> { devsim::Reply(Bytes { 0x47, 0x48, 0x13, b[3], 1, 0, 0x40, 0, 0x41 }) };
            if (b.size() >= 4 && (b[2] == 0x12 || b[2] == 0x05))
                return std::vector<devsim::Reply> { devsim::Reply(Bytes(b.begin(), b.begin() + 4)) };
            return std::vector<devsim::Reply> {};
        });
        m_page.InitFrame();
        Select(m_dev);
    }
    ~EnMulMultiplex() override { SetSelectedDeviceProvider(m_old); }

    // As the window selects a device: the sheet shows it, then the page takes its address.
    void Select(const FakeDevice& dev)
    {
        m_selected.Select(kEnMulTreeType, dev.Ip(), dev.Port());
        ShowDevice(&m_owner, ShownDevice { dev.Ip(), dev.Port(), kEnMulTreeType });
        m_page.SetAddress(QString::fromStdString(dev.Ip()));
    }

    void AnswerSelection()
    {
        m_dev.OnPrefix(Hex("47 48 01 02 00"), devsim::Concat({ Hex("47 48 01 02 00 01 00 80 02"), SelectionTable() }));
        m_dev.OnPrefix(Hex("47 48 02 02 00"), Hex("47 48 02 02 00"));
    }
    // A Local Save of what the page shows, the two id fields (empty before a read) filled
    // and the NIT insertion (no choice before a read) chosen by the operator: an empty field
    // is never saved as a zero, nor a choice never made as one.
    void Save(const QString& path)
    {
        m_page.edtStreamId->setText("0000");
        m_page.edtOrgNetworkId->setText("0000");
        m_page.rgNitInsert->SetItemIndex(1);
        m_page.SaveConfigFile(path);
    }
    // What reached the device before now.
    std::vector<Bytes> Sent() const
    {
        std::vector<Bytes> sent;
        for (const auto& d : devicemarker::ReceivedBeforeMarker(m_dev))
            sent.push_back(d.bytes);
        return sent;
    }
    // Forgets what reached the device so far, once the device answered it.
    void ForgetSent()
    {
        devicemarker::WaitUntilAnswered(m_dev);
        m_dev.ClearReceived();
    }
    static Bytes Head(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + long(std::min(n, b.size()))); }

    FakeDevice m_dev;
    FixedSelectedDevice m_selected;
    ISelectedDevice* m_old = nullptr;
    DialogSeams m_seams;
    QWidget m_owner;
    TfmEn_Mul m_page { &m_owner };
};

// Each row of a program tree as the operator sees it: its text, whether it is unfolded, and
// what stands under it, row by row.
std::string TreeShown(const QTreeWidget* tree)
{
    QStringList rows;
    const std::function<void(const QTreeWidgetItem*, const QString&)> add = [&](const QTreeWidgetItem* item,
                                                                              const QString& indent) {
        rows << indent + item->text(0) + (item->isExpanded() ? " (unfolded)" : "");
        for (int i = 0; i < item->childCount(); ++i)
            add(item->child(i), indent + "  ");
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        add(tree->topLevelItem(i), QString());
    return rows.join(" | ").toStdString();
}

// A read unfolds the trees' roots and channels to show the programs it read; on a device
// never read after it, both trees show what they show on the first device never read:
// the roots folded, no channel unfolded and no program.
TEST_F(EnMulMultiplex, ProgramTreesFoldAsMadeOnADeviceNeverRead)
{
    const std::string inputsNotRead = TreeShown(m_page.tvInputProgram);
    const std::string outputsNotRead = TreeShown(m_page.tvOut1Program);
    ASSERT_NE(inputsNotRead, "");
    ASSERT_NE(outputsNotRead, "");
    EXPECT_EQ(inputsNotRead.find("unfolded"), std::string::npos) << inputsNotRead;

    m_page.RefreshAllInputs();
    m_page.btnRefreshOutClick();
    ASSERT_TRUE(m_page.tvInputProgram->topLevelItem(0)->isExpanded());
    ASSERT_TRUE(m_page.tvOut1Program->topLevelItem(0)->isExpanded());
    ASSERT_NE(TreeShown(m_page.tvInputProgram), inputsNotRead);

    FakeDevice b;
    Select(b);
    EXPECT_EQ(TreeShown(m_page.tvInputProgram), inputsNotRead);
    EXPECT_EQ(TreeShown(m_page.tvOut1Program), outputsNotRead);
}

TEST_F(EnMulMultiplex, SelectWritesTheTableReadWithOneByteChanged)
{
    AnswerSelection();
    m_page.RefreshInputNode(FindChNode(m_page.tvInputProgram, 2));
    QTreeWidgetItem* channel = FindChNode(m_page.tvInputProgram, 2);
    ASSERT_EQ(channel->childCount(), 2);
    EXPECT_EQ(channel->text(0), "CH2 Program Count2");
    ForgetSent();
    m_page.tvInputProgram->setCurrentItem(channel->child(0));
    m_page.btnSelectPrgClick();
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], Hex("47 48 01 02 00"));
    Bytes expected = SelectionTable();
    expected[128 + 0] = 1;
    EXPECT_EQ(sent[1], devsim::Concat({ Hex("47 48 02 02 00 01 00 80 02"), expected }));
    EXPECT_EQ(sent[2], Hex("47 48 08 02 01"));
    EXPECT_EQ(GetNodeImage(channel->child(0)), 4);
    EXPECT_EQ(m_page.tvInputProgram->currentItem(), channel->child(1));
    // The output node shows the programs the device returns as selected.
    QTreeWidgetItem* out = FindChNode(m_page.tvOut1Program, 2);
    EXPECT_EQ(out->childCount(), 1);
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

TEST_F(EnMulMultiplex, SelectWritesNothingWhenTheTableCannotBeRead)
{
    m_page.RefreshInputNode(FindChNode(m_page.tvInputProgram, 1));
    ForgetSent();
    m_page.tvInputProgram->setCurrentItem(FindChNode(m_page.tvInputProgram, 1)->child(1));
    m_page.btnSelectPrgClick();
    EXPECT_EQ(devsim::HexTexts(devicemarker::ReceivedBeforeMarker(m_dev)), std::vector<std::string> { "47 48 01 02 00" });
    EXPECT_EQ(m_seams.messages.size(), 1);
}

TEST_F(EnMulMultiplex, ProgramNumberTypedAsTenIsSentAsSixteen)
{
    m_page.btnRefreshOutClick();
    QTreeWidgetItem* out = FindChNode(m_page.tvOut1Program, 3);
    ASSERT_EQ(out->childCount(), 1);
    m_page.tvOut1Program->setCurrentItem(out->child(0));
    ForgetSent();
    m_seams.modal = [](QDialog* d) {
        auto* dialog = static_cast<TfrmPrgEditing*>(d);
        EXPECT_EQ(dialog->edtPrgNum->text(), "2");
        EXPECT_EQ(dialog->edtPmtPid->text(), "101");
        dialog->edtPrgNum->setText("10");
        return int(QDialog::Accepted);
    };
    m_page.btnModifPrgClick();
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    const Bytes& d = sent[0];
    ASSERT_GE(d.size(), 17u);
    EXPECT_EQ(Head(d, 4), Hex("47 48 07 03"));
    EXPECT_EQ(d[7], 2);                       // index 1 + 1
    EXPECT_EQ(Bytes(d.begin() + 15, d.begin() + 17), Hex("00 10"));
    EXPECT_EQ(Bytes(d.end() - 4, d.end()), Hex("FF FF FF FF"));
    EXPECT_EQ(sent[1], Hex("47 48 08 03 00"));

    // A text that does not convert sends nothing and leaves the record.
    ForgetSent();
    m_seams.modal = [](QDialog* d) {
        static_cast<TfrmPrgEditing*>(d)->edtPcr_Pid->setText("12");
        static_cast<TfrmPrgEditing*>(d)->edtPrgNum->setText("ZZ");
        return int(QDialog::Accepted);
    };
    m_page.tvOut1Program->setCurrentItem(FindChNode(m_page.tvOut1Program, 3)->child(0));
    m_page.btnModifPrgClick();
    EXPECT_TRUE(devicemarker::NothingReached(m_dev));
    EXPECT_EQ(m_page.OutputTable(3).Items[1].PcrPid, 0x201);
}

TEST_F(EnMulMultiplex, PidPassRowsTravelPerChannel)
{
    m_page.btnGetTransparentTransmitTableClick();
    ASSERT_EQ(m_page.lvTransparentTransmit->topLevelItemCount(), 5);
    EXPECT_EQ(m_page.lvTransparentTransmit->topLevelItem(1)->text(0), "0x0002");
    EXPECT_EQ(m_page.lvTransparentTransmit->topLevelItem(1)->text(1), "0x0040");
    ForgetSent();
    m_page.btnSetTransparentTransmitTableClick();
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0], Hex("47 48 12 01 01 00 40 00 41"));
    EXPECT_EQ(sent[4], Hex("47 48 12 05 01 00 40 00 41"));
}

// The page's own Add opens its row with no PID in it (the PIDs the page starts the entry
// from are no one's); OK takes the row only with both PIDs typed, naming the one left empty,
// and the table then goes with the row as typed.
TEST_F(EnMulMultiplex, AnAddedPidPassRowTakesOnlyWhatTheOperatorTyped)
{
    const struct {
        const char* oldPid;
        const char* newPid;
        const char* said; // empty: the row is taken
    } cases[] = {
        { "", "", "Old PID(0x): nothing is entered. Enter a value." },
        { "0050", "", "New PID(0x): nothing is entered. Enter a value." },
        { "0050", "0051", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.oldPid) + "/" + c.newPid);
        m_page.lvTransparentTransmit->clear();
        m_seams.messages.clear();
        QStringList shown;
        m_seams.modal = [&](QDialog* d) {
            auto* dialog = static_cast<TfrmTransparentTransmitTpl*>(d);
            shown = QStringList { dialog->edtOldPid->text(), dialog->edtNewPid->text() };
            dialog->edtOldPid->setText(c.oldPid);
            dialog->edtNewPid->setText(c.newPid);
            return int(QDialog::Accepted);
        };
        m_page.btnAdd->click();
        EXPECT_EQ(shown, (QStringList { "", "" }));
        if (*c.said) {
            EXPECT_EQ(m_seams.messages, QStringList { c.said });
            EXPECT_EQ(m_page.lvTransparentTransmit->topLevelItemCount(), 0);
            continue;
        }
        EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
        ASSERT_EQ(m_page.lvTransparentTransmit->topLevelItemCount(), 1);
        EXPECT_EQ(m_page.lvTransparentTransmit->topLevelItem(0)->text(1), "0x0050");
    }
}

TEST_F(EnMulMultiplex, SavedFileHoldsEveryPartAndLoadsBackInOrder)
{
    AnswerSelection();
    QTemporaryDir dir;
    const QString path = dir.filePath("enmul.cfg");
    Save(path);
    ASSERT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray file = f.readAll();
    f.close();
    ASSERT_EQ(file.size(), 491068);
    auto at = [&file](int offset, int n) {
        return Bytes(reinterpret_cast<const uint8_t*>(file.constData()) + offset,
                     reinterpret_cast<const uint8_t*>(file.constData()) + offset + n);
    };
    EXPECT_EQ(at(0, 4), Hex("45 4E 4D 04"));
    EXPECT_EQ(at(4, 4), Hex("02 00 00 00"));                  // channel 1: two programs
    EXPECT_EQ(at(4 + 4 + 476 + 8, 2), Hex("01 01"));          // its second PMT PID
    EXPECT_EQ(at(4 + 5 * 60932, 4), Hex("00 00 00 00"));       // channel 6 unused
    EXPECT_EQ(at(487460 + 240, 4), Hex("F0 D2 00 00"));       // the rate shown: 54.000
    EXPECT_EQ(at(487712, 2), Hex("80 02"));
    EXPECT_EQ(at(487714, 640), SelectionTable());
    EXPECT_EQ(at(488354, 4 + 7), Hex("01 00 00 00 FF 00 00 40 00 41 00"));
    EXPECT_EQ(at(488354 + 5 * 452, 4), Hex("00 00 00 00"));
    EXPECT_EQ(at(491066, 2), Hex("00 00"));

    ForgetSent();
    m_page.LoadConfigFile(path);
    const auto sent = Sent();
    std::vector<std::string> heads;
    for (const Bytes& b : sent)
        heads.push_back(devsim::ToHex(Head(b, 5)));
    const std::vector<std::string> start = {
        "47 48 03 05", "47 48 02 02 00", "47 48 08 01 01",   // 1 at row 1; no 2 anywhere
        "47 48 07 01 00", "47 48 07 01 00", "47 48 07 02 00",
    };
    // The file's steps, the inputs and outputs read back, the PID pass tables and Confirm.
    ASSERT_EQ(heads.size(), 34u);
    EXPECT_EQ(std::vector<std::string>(heads.begin(), heads.begin() + long(start.size())), start);
    EXPECT_EQ(sent[1].size(), 649u);
    EXPECT_EQ(heads[13], "47 48 12 01 01");
    EXPECT_EQ(heads[17], "47 48 12 05 01");
    EXPECT_EQ(heads[18], "47 48 03 01");
}

TEST_F(EnMulMultiplex, DamagedFilesSendNothing)
{
    AnswerSelection();
    QTemporaryDir dir;
    const QString good = dir.filePath("good.cfg");
    Save(good);
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    QByteArray magic = bytes;
    magic[3] = 0x05;
    QByteArray hostile = bytes;
    hostile[4] = char(129);
    QByteArray pass = bytes;
    pass[488354] = char(65);
    const Case cases[] = { { "magic", magic }, { "short", bytes.left(bytes.size() - 1) },
                           { "program count", hostile }, { "pid pass count", pass } };
    for (const Case& c : cases) {
        const QString path = dir.filePath(c.name);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.bytes);
        out.close();
        ForgetSent();
        m_seams.messages.clear();
        m_page.LoadConfigFile(path);
        EXPECT_TRUE(devicemarker::NothingReached(m_dev)) << c.name;
        EXPECT_EQ(m_seams.messages.size(), 1) << c.name;
    }
}

// No file is written with a part missing: a read that fails (the selection table is not
// answered), or an id field left empty, which no device gave, stops the save with one
// message; the empty field asks the device nothing.
TEST_F(EnMulMultiplex, SaveWritesNoFileWhenAReadFailsOrAFieldIsEmpty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("none.cfg");
    Save(path);
    EXPECT_EQ(m_seams.messages.size(), 1);
    EXPECT_FALSE(QFile::exists(path));

    AnswerSelection();
    for (QLineEdit* id : { m_page.edtStreamId, m_page.edtOrgNetworkId }) {
        m_page.edtStreamId->setText("0001");
        m_page.edtOrgNetworkId->setText("0002");
        id->clear();
        ForgetSent();
        m_seams.messages.clear();
        m_page.SaveConfigFile(path);
        EXPECT_EQ(m_seams.messages, QStringList { "'' is not a valid integer value" }) << id->objectName().toStdString();
        EXPECT_TRUE(devicemarker::NothingReached(m_dev)) << id->objectName().toStdString();
        EXPECT_FALSE(QFile::exists(path)) << id->objectName().toStdString();
    }

    // The NIT insertion shows no choice before a read: no Disable goes into the file in its
    // place, and the box names the field.
    m_page.edtStreamId->setText("0001");
    m_page.edtOrgNetworkId->setText("0002");
    m_page.rgNitInsert->SetItemIndex(-1);
    ForgetSent();
    m_seams.messages.clear();
    m_page.SaveConfigFile(path);
    ASSERT_EQ(m_seams.messages.size(), 1);
    EXPECT_TRUE(m_seams.messages[0].startsWith("NIT Insert")) << m_seams.messages[0].toStdString();
    EXPECT_TRUE(devicemarker::NothingReached(m_dev));
    EXPECT_FALSE(QFile::exists(path));
}

// Transparent and Local Load write in steps. Given up with Escape while the device waits
// to take channel 3's PID pass table, neither shows a box or sends more, and each leaves
// one line naming the command and how far it got.
TEST_F(EnMulMultiplex, AWriteOfStepsGivenUpPartWayLeavesALineAndNoBox)
{
    AnswerSelection();
    QTemporaryDir dir;
    const QString path = dir.filePath("enmul.cfg");
    Save(path);
    m_page.btnGetTransparentTransmitTableClick();
    ASSERT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    givenup::ReportLines report;
    m_page.SetWriteLog(&report);
    m_owner.show();
    m_dev.OnPrefix(Hex("47 48 12 03"), [](const devsim::Datagram&) { return std::vector<devsim::Reply> {}; });
    const struct {
        const char* what;
        std::function<void()> press;
        const char* line;
        size_t sent;   // what reached the device, the silent step included
    } cases[] = {
        { "Transparent", [this] { m_page.btnSetTransparentTransmitTableClick(); },
          "Transparent given up after step 2 of 5", 3 },
        // The input read, the selection, one output read, ten programs, two PID tables.
        { "Local Load", [this, path] { m_page.LoadConfigFile(path); }, "Local Load given up after step 15 of 18", 16 },
    };
    for (const auto& c : cases) {
        // The Escape of the case before is over.
        QCoreApplication::processEvents();
        ASSERT_FALSE(DeviceCallsCancelled()) << c.what;
        ForgetSent();
        report.messages.clear();
        givenup::EscapeAtStep(m_page.btnSetTransparentTransmitTable, m_dev, Hex("47 48 12 03"), c.press);
        EXPECT_TRUE(m_seams.messages.isEmpty()) << c.what << ": " << m_seams.messages.join('|').toStdString();
        EXPECT_EQ(report.messages, QStringList { c.line }) << c.what;
        EXPECT_EQ(report.ips, QStringList { "127.0.0.1" }) << c.what;
        EXPECT_EQ(devicemarker::ReceivedBeforeMarker(m_dev).size(), c.sent) << c.what;
        report.ips.clear();
    }
}

// A configuration file is for the device shown when it was loaded: its record goes to that
// device (Local Load ends with its Confirm), and Confirm on B, or on A met again after B,
// sends nothing and asks for a read, as a record read from A would.
TEST_F(EnMulMultiplex, AFileLoadedOnADeviceIsNeverConfirmedToAnother)
{
    AnswerSelection();
    QTemporaryDir dir;
    const QString path = dir.filePath("enmul.cfg");
    Save(path);
    ForgetSent();
    m_page.LoadConfigFile(path);
    ASSERT_EQ(devicemarker::SentBeforeMarker(m_dev, Hex("47 48 05")).size(), 1u) << "the load's Confirm";
    m_seams.messages.clear();

    FakeDevice b("127.0.0.2");
    for (const FakeDevice* device : { &b, &m_dev }) {
        Select(*device);
        ForgetSent();
        m_page.btnSetClick();
        EXPECT_TRUE(devicemarker::NothingReached(b)) << device->Ip();
        EXPECT_TRUE(devicemarker::NothingReached(m_dev)) << device->Ip();
        EXPECT_EQ(m_seams.messages, QStringList { "Read the device first." }) << device->Ip();
        m_seams.messages.clear();
    }
}

} // namespace
