// The CAT and PMT editors end to end: a section read from a fake scrambler, edited through
// the editor and the descriptor dialog as an operator would, and written back; and the
// descriptor dialog's key handling.
#include "CA_SectionForm/CA_SectionForm.h"
#include "EditDescForm/EditDescForm.h"
#include "PmtSecForm/PmtSecForm.h"
#include "devsim/FakeDevice.h"
#include "support/DeviceMarker.h"
#include "support/DialogSeams.h"
#include "z/devnode.h"
#include "z/psi_exchange.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

using namespace devsim;

namespace {

// Sections as the device holds them and as they must come back; CRCs from a separate
// bitwise implementation.
const Bytes kDeviceCat = Hex("01 B0 17 FF FF C7 00 00 09 06 0B 00 E1 00 AA BB 09 04 06 04 FF FE CE 8D 3B D4");
// The lengths add up: the descriptors take 8 + 5 + 6 = 19 bytes (0x13), and with 9 bytes of header
// fields, 10 of streams and 4 of CRC the section_length is 42 (0x2A). The middle descriptor is no
// CA descriptor.
const Bytes kDevicePmt = Hex("02 B0 2A 00 64 CB 00 00 E1 00 F0 13"
                             "09 06 0B 00 E1 23 AA BB  0E 03 C0 12 34  09 04 06 04 FF FE"
                             "02 E1 01 F0 00 04 E1 02 F0 00 C7 6E 6A ED");
// Stands between the PID and the section in every answer, and has to come back unchanged in the
// write.
const Bytes kReplyHeaderTail = Hex("5A 00 00 2E 01");

// A read request, with the PID's high byte first: 0x0100 ends in 01 00. It also serves as the
// prefix that the fake device's rules match.
Bytes Request(uint16_t pid)
{
    return Bytes { 0x47, 0x40, 0x08, uint8_t(pid >> 8), uint8_t(pid) };
}

// Repeats the request in front of the section, which is how a reply can be matched to the PID that
// was asked for.
Bytes Answer(uint16_t pid, const Bytes& section)
{
    return Concat({ Request(pid), kReplyHeaderTail, section });
}

// The write datagram: the read's header with command 09, the section, 0xFF up to 193.
Bytes Written(uint16_t pid, const Bytes& section)
{
    Bytes d = Concat({ Bytes { 0x47, 0x40, 0x09, uint8_t(pid >> 8), uint8_t(pid) }, kReplyHeaderTail, section });
    d.resize(kPsiWriteBytes, 0xFF);
    return d;
}

// Sends a press and a release for each character, so handlers on either event run. The key code is
// that of the upper-case letter, as Qt numbers its keys, but the text keeps its case, so the
// edit's own conversion is tested.
void TypeKeys(QLineEdit* edit, const QString& keys)
{
    for (QChar c : keys) {
        const int key = c == '\b' ? int(Qt::Key_Backspace) : int(c.toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &release);
    }
}

QStringList Texts(const QTreeWidgetItem* node)
{
    QStringList out;
    for (int i = 0; i < node->childCount(); ++i)
        out << node->child(i)->text(0);
    return out;
}

QStringList TopTexts(const QTreeWidget* tree)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out << tree->topLevelItem(i)->text(0);
    return out;
}

// The operator at the keyboard: the section editor is shown and worked through
// `onEditor`; every showing of the descriptor dialog takes the next entry of `onDesc`
// (fill the edits, press a button). Unplanned dialogs are cancelled.
class Operator {
public:
    Operator()
    {
        // One seam serves both dialogs, because the descriptor dialog opens from inside onEditor
        // while the section editor is still up; the type of the dialog decides which script runs.
        seams.modal = [this](QDialog* d) -> int {
            if (auto* desc = qobject_cast<TfrmEditDesc*>(d)) {
                if (onDesc.empty())
                    return QDialog::Rejected;
                // The step is taken off the queue before it runs, so it may queue further steps,
                // and a later showing does not repeat it.
                auto act = std::move(onDesc.front());
                onDesc.pop_front();
                act(*desc);
                return desc->result();
            }
            d->show();
            if (onEditor)
                onEditor();
            d->hide();
            return d->result();
        };
    }

    // The texts are captured by value because the step runs later, when the dialog is shown. The
    // private data is typed key by key, as the length field follows the keys; the other fields are
    // set directly, which goes past their key filter and lets bad text reach OK.
    static std::function<void(TfrmEditDesc&)> Type(QString tag, QString system, QString pid, QString priv)
    {
        return [=](TfrmEditDesc& d) {
            d.edtDescriptor_tag->setText(tag);
            d.edtCA_system_ID->setText(system);
            d.edtCA_PID->setText(pid);
            d.edtPrivateDataByte->clear();
            TypeKeys(d.edtPrivateDataByte, priv);
            d.btnOk->click();
        };
    }

    DialogSeams seams;
    std::function<void()> onEditor;
    std::deque<std::function<void(TfrmEditDesc&)>> onDesc;
};

// Makes the fake device the selected one for each test. The provider is a member of the fixture,
// so TearDown puts the earlier one back before it is destroyed.
class PsiEditors : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_select.Select(8, dev.Ip(), dev.Port());
        m_old = SetSelectedDeviceProvider(&m_select);
    }
    void TearDown() override { SetSelectedDeviceProvider(m_old); }

    // What the scrambler tab does: read, show the editor, write after OK. -1 the read
    // failed, 1 cancelled, 0 written, -2 the write did not go.
    int EditCat(TfrmCA_SectionForm& form)
    {
        // A failed read returns before the editor is opened, so an operator does not get to edit a
        // section that was not read.
        if (!ReadCatSection(form.Cat, Selected()))
            return -1;
        if (ExecModal(&form) != QDialog::Accepted)
            return 1;
        return WriteCatSection(form.Cat, Selected()) ? 0 : -2;
    }
    int EditPmt(TfrmPmtSec& form, uint16_t pid)
    {
        if (!ReadPmtSection(form.Pmt, pid, Selected()))
            return -1;
        if (ExecModal(&form) != QDialog::Accepted)
            return 1;
        return WritePmtSection(form.Pmt, pid, Selected()) ? 0 : -2;
    }
    SelectedPeer Selected() const { return SelectedPeer(dev.Ip()); }
    // The writes among everything sent before now.
    std::vector<Bytes> Writes() const
    {
        // The third byte tells a write (09) from a read (08). The list covers the whole test so
        // far, so a second write makes it two.
        std::vector<Bytes> out;
        for (const Datagram& d : devicemarker::ReceivedBeforeMarker(dev))
            if (d.bytes.size() > 2 && d.bytes[2] == 0x09)
                out.push_back(d.bytes);
        return out;
    }

    FakeDevice dev;
    Operator op;

private:
    FixedSelectedDevice m_select;
    ISelectedDevice* m_old = nullptr;
};

} // namespace

// --- descriptor dialog --------------------------------------------------------------------------

TEST(EditDescDialog, KeysAreFilteredAndLengthFollowsPrivateData)
{
    TfrmEditDesc d;
    EXPECT_EQ(d.windowTitle(), "Edit Descriptor");
    EXPECT_FALSE(d.edtDescriptor_length->isEnabled());
    ASSERT_EQ(d.findChild<QLineEdit*>("edtCA_PID"), d.edtCA_PID);

    // The length is 4 bytes for the system ID and PID plus the private bytes, with a half byte
    // rounded up: "AB" gives 5, "ABC" gives 6.
    TypeKeys(d.edtPrivateDataByte, "ab");
    EXPECT_EQ(d.edtPrivateDataByte->text(), "AB");
    EXPECT_EQ(d.edtDescriptor_length->text(), "5");
    TypeKeys(d.edtPrivateDataByte, "xg-c");
    EXPECT_EQ(d.edtPrivateDataByte->text(), "ABC");
    EXPECT_EQ(d.edtDescriptor_length->text(), "6");
    TypeKeys(d.edtPrivateDataByte, "\b");
    EXPECT_EQ(d.edtPrivateDataByte->text(), "AB");
    EXPECT_EQ(d.edtDescriptor_length->text(), "5");

    // Characters that are no hex digits are dropped one by one: from "0x1fZ" the x and the Z go,
    // and 01F remains.
    for (QLineEdit* e : { d.edtDescriptor_tag, d.edtCA_system_ID, d.edtCA_PID }) {
        TypeKeys(e, "0x1fZ");
        EXPECT_EQ(e->text(), "01F") << e->objectName().toStdString();
    }

    TypeKeys(d.edtPrivateDataByte, "c");
    d.btnOk->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.edtPrivateDataByte->text(), "ABC0") << "an odd text is completed on OK";

    // The private data holds what a length byte can count, and not a digit more.
    d.edtPrivateDataByte->setText(QString(kMaxPrivateDataDigits, 'A'));
    TypeKeys(d.edtPrivateDataByte, "B");
    EXPECT_EQ(d.edtPrivateDataByte->text().size(), kMaxPrivateDataDigits);
}

// A new descriptor's dialog shows the CA system ID and PID empty: confirmed so, the empty
// field is named as no number and the descriptor is not taken (never a 0 nobody typed).
TEST(EditDescDialog, AFieldLeftEmptyIsNoZero)
{
    DialogSeams seams;
    TfrmEditDesc d;
    struct Case {
        const char* system;
        const char* pid;
    } const cases[] = { { "", "1FF" }, { "B00", "" }, { "", "" } };
    // With both fields empty there is still one message, since conversion stops at the first field
    // that fails.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.system) + "/" + c.pid);
        seams.messages.clear();
        seams.modal = [&c](QDialog* dialog) {
            auto* desc = qobject_cast<TfrmEditDesc*>(dialog);
            EXPECT_EQ(desc->edtCA_system_ID->text(), "");
            EXPECT_EQ(desc->edtCA_PID->text(), "");
            desc->edtCA_system_ID->setText(QString::fromLatin1(c.system));
            desc->edtCA_PID->setText(QString::fromLatin1(c.pid));
            return int(QDialog::Accepted);
        };
        TDescFields fields;
        // Values that do not appear in the dialog, because the true passed to Edit asks for a new
        // descriptor. They show that a failed Edit leaves the caller's fields alone.
        fields.SystemId = 0x604;
        fields.Pid = 0x123;
        EXPECT_FALSE(d.Edit(&fields, true));
        EXPECT_EQ(seams.messages, QStringList { "'' is not a valid integer value" });
        EXPECT_EQ(fields.SystemId, 0x604);
        EXPECT_EQ(fields.Pid, 0x123);
    }
}

// --- CAT ----------------------------------------------------------------------------------------

TEST_F(PsiEditors, CatReadEditedAndWrittenBack)
{
    dev.OnPrefix(Request(1), Answer(1, kDeviceCat));
    TfrmCA_SectionForm form;
    EXPECT_EQ(form.windowTitle(), "CAT");

    op.onEditor = [&] {
        QTreeWidget* tree = form.tvCat;
        // Four header rows come first, so the descriptors start at top-level index 4. The steps
        // below rely on that.
        ASSERT_EQ(TopTexts(tree), QStringList({ "table_id:0x1", "section_length:0x17", "section_number:0x0",
                                                "last_section_number:0x0", "descriptor:", "descriptor:" }));
        EXPECT_EQ(Texts(tree->topLevelItem(4)),
                  QStringList({ "descriptor_tag:0x9", "descriptor_length:0x6", "CA_system_ID:0xB00", "CA_PID:0x100",
                                "Private Data Byte:AABB" }));
        // Delete and Edit only while a descriptor node is selected.
        for (QTreeWidgetItem* item : { tree->topLevelItem(1), tree->topLevelItem(4)->child(2) }) {
            tree->setCurrentItem(item);
            EXPECT_FALSE(form.btnDel->isEnabled());
            EXPECT_FALSE(form.btnEditDesc->isEnabled());
        }
        tree->setCurrentItem(tree->topLevelItem(4));
        ASSERT_TRUE(form.btnEditDesc->isEnabled());

        // A PID above 0x1FFF, an odd private text.
        op.onDesc.push_back([](TfrmEditDesc& d) {
            EXPECT_EQ(d.edtDescriptor_tag->text(), "9");
            EXPECT_EQ(d.edtDescriptor_length->text(), "6");
            EXPECT_EQ(d.edtCA_system_ID->text(), "B00");
            EXPECT_EQ(d.edtCA_PID->text(), "100");
            EXPECT_EQ(d.edtPrivateDataByte->text(), "AABB");
            Operator::Type("9", "0x0B01", "2101", "abc")(d);
        });
        // The click does not return until the descriptor dialog is done, so its step has to be
        // queued beforehand.
        form.btnEditDesc->click();
        EXPECT_EQ(Texts(tree->topLevelItem(4)),
                  QStringList({ "descriptor_tag:0x9", "descriptor_length:0x6", "CA_system_ID:0xB01", "CA_PID:0x2101",
                                "Private Data Byte:ABC0" }));

        // The last descriptor is removed and a new one is added at the end, so index 5 is the new
        // one afterwards. Its tag " 9 " is accepted with the spaces, and without private data its
        // length is 4.
        tree->setCurrentItem(tree->topLevelItem(5));
        form.btnDel->click();
        op.onDesc.push_back(Operator::Type(" 9 ", "500", "1ff", ""));
        form.btnAddDes->click();
        ASSERT_EQ(tree->topLevelItemCount(), 6);
        EXPECT_EQ(Texts(tree->topLevelItem(5)).at(1), "descriptor_length:0x4");
        form.OKBtn->click();
    };
    ASSERT_EQ(EditCat(form), 0);
    ASSERT_EQ(Writes().size(), 1u);
    // CA_PID has 13 bits: the tree shows 0x2101 as typed, but the low bits 0x0101 go out under the
    // reserved 111, as E1 01. The section_length stays 0x17, because the changed descriptors are
    // as long as the old ones: 5 + 8 + 6 + 4 = 23.
    EXPECT_EQ(ToHex(Writes()[0]),
              ToHex(Written(1, Hex("01 B0 17 FF FF C7 00 00 09 06 0B 01 E1 01 AB C0 09 04 05 00 E1 FF 9A 85 8F 6B"))));
    EXPECT_TRUE(op.onDesc.empty());
    EXPECT_TRUE(op.seams.messages.isEmpty());
}

TEST_F(PsiEditors, CatCancelAndBadNumbersChangeNothing)
{
    dev.OnPrefix(Request(1), Answer(1, kDeviceCat));
    TfrmCA_SectionForm form;
    op.onEditor = [&] {
        QTreeWidget* tree = form.tvCat;
        tree->setCurrentItem(tree->topLevelItem(4));
        // A PID that does not convert: the dialog was accepted, but the edit is dropped as a whole
        // and the old descriptor stays.
        op.onDesc.push_back(Operator::Type("9", "B00", "x1", "01"));
        form.btnEditDesc->click();
        EXPECT_EQ(Texts(tree->topLevelItem(4)).at(3), "CA_PID:0x100") << "the descriptor keeps its fields";
        op.onDesc.push_back(Operator::Type("9", "0xx", "1", ""));
        form.btnAddDes->click();
        EXPECT_EQ(tree->topLevelItemCount(), 6);
        // The last descriptor is deleted first, so index 4 still names the other one.
        tree->setCurrentItem(tree->topLevelItem(5));
        form.btnDel->click();
        tree->setCurrentItem(tree->topLevelItem(4));
        form.btnDel->click();
        EXPECT_EQ(tree->topLevelItemCount(), 4);
        form.CancelBtn->click();
    };
    EXPECT_EQ(EditCat(form), 1);
    EXPECT_EQ(op.seams.messages, QStringList({ "'x1' is not a valid integer value", "'0xx' is not a valid integer value" }));
    // Both descriptors were deleted in the tree, yet the model has two: the editor's changes go
    // into it on OK.
    EXPECT_EQ(form.Cat.descriptors.Count(), 2) << "Cancel leaves the model as read";
    EXPECT_TRUE(Writes().empty());

    // Every descriptor deleted and confirmed: a CAT of section_length 9.
    op.onEditor = [&] {
        // EditCat has read the section again, so both descriptors are back. After each deletion
        // the next one moves up to index 4. What remains is 5 header bytes and 4 of CRC, the
        // section_length of 9.
        while (form.tvCat->topLevelItemCount() > 4) {
            form.tvCat->setCurrentItem(form.tvCat->topLevelItem(4));
            form.btnDel->click();
        }
        form.OKBtn->click();
    };
    ASSERT_EQ(EditCat(form), 0);
    ASSERT_EQ(Writes().size(), 1u);
    EXPECT_EQ(ToHex(Writes()[0]), ToHex(Written(1, Hex("01 B0 09 FF FF C7 00 00 D2 BE 49 50"))));
}

// --- PMT ----------------------------------------------------------------------------------------

TEST_F(PsiEditors, PmtReadEditedAndWrittenBack)
{
    dev.OnPrefix(Request(0x0100), Answer(0x0100, kDevicePmt));
    TfrmPmtSec form;
    EXPECT_EQ(form.windowTitle(), "PMT");

    op.onEditor = [&] {
        QTreeWidget* tree = form.tvCat;
        // Only CA descriptors get a node; the 0x0E descriptor is carried through.
        const QStringList header = { "table_id:0x2", "section_length:0x2A", "program_number:0x64", "PCR_PID:0x100",
                                     "program_info_length:0x13" };
        ASSERT_EQ(TopTexts(tree), header + QStringList({ "descriptor:", "descriptor:" }));
        // The second node belongs to the third descriptor of the section, so a node's position is
        // not the descriptor's position in the model.
        EXPECT_EQ(Texts(tree->topLevelItem(6)),
                  QStringList({ "descriptor_tag:0x9", "descriptor_length:0x4", "CA_system_ID:0x604", "CA_PID:0x1FFE",
                                "Private Data Byte:" }));
        tree->setCurrentItem(tree->topLevelItem(0));
        EXPECT_FALSE(form.btnDel->isEnabled());

        tree->setCurrentItem(tree->topLevelItem(5));
        op.onDesc.push_back([](TfrmEditDesc& d) {
            EXPECT_EQ(d.edtCA_PID->text(), "123");
            EXPECT_EQ(d.edtDescriptor_length->text(), "6");
            Operator::Type("9", "B00", "1FF", "")(d);
        });
        form.btnEditDesc->click();
        EXPECT_EQ(Texts(tree->topLevelItem(5)).at(1), "descriptor_length:0x4");

        // Deleting this node must remove the third descriptor and not the 0x0E one before it,
        // which has no node.
        tree->setCurrentItem(tree->topLevelItem(6));
        form.btnDel->click();
        // Gets a node at once although its tag is not 9. It has 3 private bytes, so its length is
        // 7.
        op.onDesc.push_back(Operator::Type("5", "1", "2", "010203"));
        form.btnAddDes->click();
        // The rows still say 0x2A and 0x13, while the write carries the new lengths: the
        // descriptors now take 6 + 5 + 9 = 20 bytes (0x14), one more than before, so the
        // section_length becomes 0x2B.
        EXPECT_EQ(TopTexts(tree), header + QStringList({ "descriptor:", "descriptor:" }))
            << "header rows keep the values read";
        form.OKBtn->click();
    };
    ASSERT_EQ(EditPmt(form, 0x0100), 0);
    ASSERT_EQ(Writes().size(), 1u);
    // The CA_PID keeps the reserved bits it was read with; the new descriptor gets 111.
    EXPECT_EQ(ToHex(Writes()[0]), ToHex(Written(0x0100, Hex("02 B0 2B 00 64 CB 00 00 E1 00 F0 14"
                                                             "09 04 0B 00 E1 FF  0E 03 C0 12 34  05 07 00 01 E0 02 01 02 03"
                                                             "02 E1 01 F0 00 04 E1 02 F0 00 A8 0F EB 4B"))));

    // Shown again: the descriptor of tag 5 is in the model but has no node.
    op.onEditor = [&] {
        EXPECT_EQ(form.tvCat->topLevelItemCount(), 6);
        form.CancelBtn->click();
    };
    // Shown from the model without another read. It holds the edited CA descriptor, the 0x0E one
    // and the new one; only the first gets a node, which with five header rows makes six.
    EXPECT_EQ(ExecModal(&form), QDialog::Rejected);
    EXPECT_EQ(form.Pmt.descriptors.Count(), 3);
}

TEST_F(PsiEditors, StrayReplyDoesNotRedirectTheWrite)
{
    // The shortest PMT, without descriptors or streams: 9 bytes of header fields and 4 of CRC make
    // its section_length 0x0D.
    const Bytes otherPmt = Hex("02 B0 0D 00 01 C1 00 00 FF FF F0 00 1C C8 D7 3F");
    dev.OnPrefix(Request(0x0200), Answer(0x0200, otherPmt));
    // PID 0x0100 is answered first by another host, then by the device with the header of
    // PID 0x0200 (a late answer to the earlier read).
    dev.OnPrefix(Request(0x0100), [&](const Datagram&) {
        // Each reply is wrong in one respect: the first has the right PID but another sender, the
        // second the right sender but another PID. Neither may be taken, so the read fails.
        return std::vector<Reply> { Reply { Answer(0x0100, kDevicePmt), "127.0.0.2" },
                                    Reply { Answer(0x0200, otherPmt) } };
    });
    TfrmPmtSec form;
    op.onEditor = [&] { form.OKBtn->click(); };
    ASSERT_EQ(EditPmt(form, 0x0200), 0);
    // Waits until the read and the write for PID 0x0200 have both arrived, so they are not mixed
    // up with what follows.
    ASSERT_TRUE(dev.WaitForCount(2));

    EXPECT_EQ(EditPmt(form, 0x0100), -1) << "the editor is not opened";
    // A write needs a successful read of the same PID just before it. The failed read of 0x0100
    // also ends the permission gained by the earlier read of 0x0200, so neither PID can be written
    // now.
    EXPECT_EQ(WritePmtSection(form.Pmt, 0x0100, Selected()).status, ExchangeStatus::NotSent);
    EXPECT_EQ(WritePmtSection(form.Pmt, 0x0200, Selected()).status, ExchangeStatus::NotSent)
        << "the read before it failed";
    ASSERT_EQ(Writes().size(), 1u) << "only the first, confirmed write";
    EXPECT_EQ(Writes()[0][3], 0x02);
    EXPECT_EQ(Writes()[0][4], 0x00);

    // The device's own answer, behind a datagram from another host, is taken.
    dev.ClearRules();
    dev.OnPrefix(Request(0x0100), [&](const Datagram&) {
        // The same pair with the roles exchanged: the other host sends the wrong PID and the
        // device the right one. Skipping the first must not end the wait for the second.
        return std::vector<Reply> { Reply { Answer(0x0200, otherPmt), "127.0.0.2" },
                                    Reply { Answer(0x0100, kDevicePmt) } };
    });
    ASSERT_EQ(EditPmt(form, 0x0100), 0);
    ASSERT_EQ(Writes().size(), 2u);
    // Confirmed without an edit, the section goes back byte for byte, including the descriptor
    // without a node and the CRC.
    EXPECT_EQ(Writes()[1], Written(0x0100, kDevicePmt));
}
