// The NIT editor frame and the cable NIT editor, driven through their handlers: rows from
// the entry dialog, the section they build, the frame's own Send at a fake device, and
// their files.
#include "nit_common.h"
#include "support/DeviceMarker.h"
#include "support/NitFileBytes.h"

#include "CableNitFrame/NITQamFrame.h"
#include "NITFrame/NITFrame.h"
#include "NitEntryDialog/NitEditingForm.h"
#include "z/nit.h"
#include "z/nit_tree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using devsim::Bytes;
using devsim::Hex;
using devsim::ToHex;

namespace {

// A device that takes the packet and answers with its command, the id included.
devsim::Handler EchoFirst(std::size_t n)
{
    return [n](const devsim::Datagram& d) {
        return std::vector<devsim::Reply> { devsim::Reply(devsim::Bytes(d.bytes.begin(), d.bytes.begin() + std::ptrdiff_t(std::min(n, d.bytes.size())))) };
    };
}

struct Entry {
    const char* ts;
    const char* onid;
    const char* freq;
    const char* rate;
    int listIndex; // modulation (cable) or polarization (satellite) entry
};

// The entry dialog as an operator fills it: texts typed, one list entry chosen, OK.
ModalHandler Fill(const Entry& e)
{
    return [e](QDialog* d) {
        auto* f = static_cast<TfrmNitEditing*>(d);
        f->edtTs_Id->setText(QString::fromLatin1(e.ts));
        f->edtOriginal_Network_Id->setText(QString::fromLatin1(e.onid));
        f->edtFreq->setText(QString::fromLatin1(e.freq));
        f->edtSymbol_rate->setText(QString::fromLatin1(e.rate));
        (f->cbPolarization->isHidden() ? f->cbModu : f->cbPolarization)->setCurrentIndex(e.listIndex);
        return int(QDialog::Accepted);
    };
}

QStringList RowTexts(QTreeWidget* list, int row)
{
    QStringList t;
    for (int c = 0; c < 5; ++c)
        t << list->topLevelItem(row)->text(c);
    return t;
}

Bytes ReadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    return Bytes(b.begin(), b.end());
}

void WriteFile(const QString& path, const Bytes& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

// The section of the packets the frame builds (one packet, pointer field 0).
Bytes SectionOfPacket(const uint8_t* packet)
{
    const int length = 3 + ((packet[6] & 0x0F) << 8 | packet[7]);
    return Bytes(packet + 5, packet + 5 + length);
}

const Bytes kOneOfEachSection = Hex(
    "40 F0 38 00 01 C3 00 00 F0 05 40 03 44 54 56 F0 26"
    " 00 01 00 01 F0 0D 44 0B 04 74 00 00 FF F0 03 00 68 75 00"
    " 00 01 00 01 F0 0D 43 0B 01 17 47 50 00 00 21 02 75 00 00"
    " 1E F3 6D DA");

class NitFrameTest : public NitFixture {
protected:
    NitFrameTest()
    {
        NitVersionCounter = 0;
        frame.LocaliseNit();
        frame.SetDevIp(QString::fromStdString(dev.Ip()));
        frame.cbReplaceNitTable->setChecked(true);
        // The network and the channel the frame shows as made are nobody's: the operator
        // gives them.
        TypeNetwork(frame, "1", "DTV");
        frame.rbToCh1->click();
    }

    void AddOneOfEach()
    {
        seams.modal = Fill({ "1", "1", "474", "6.875", 2 });   // 64 QAM
        frame.btnQam_AddClick();
        seams.modal = Fill({ "1", "1", "11.7475", "27.5", 1 }); // linear - vertical
        frame.btnQPSK_AddClick();
    }

    TfmNIT frame;
};

TEST_F(NitFrameTest, RowsFromTheDialogAreSentOnTheChosenChannel)
{
    AddOneOfEach();
    EXPECT_EQ(RowTexts(frame.lvCable, 0), QStringList({ "0x1", "0x1", "474", "6.875", "64 QAM" }));
    EXPECT_EQ(RowTexts(frame.lvSatellite, 0), QStringList({ "0x1", "0x1", "11.7475", "27.5", "linear - vertical" }));

    dev.OnPrefix(Hex("47 47 02"), EchoFirst(5));
    frame.btnSendClick();
    frame.rbToCh2->click();
    frame.btnSendClick();
    ASSERT_TRUE(dev.WaitForCount(2));
    const auto got = dev.Received();
    ASSERT_EQ(got[0].bytes.size(), 9u + 188);
    EXPECT_EQ(ToHex(Bytes(got[0].bytes.begin(), got[0].bytes.begin() + 9)), ToHex(Hex("47 47 02 07 00 01 00 BC 00")));
    EXPECT_EQ(ToHex(SectionOfPacket(got[0].bytes.data() + 9)), ToHex(kOneOfEachSection));
    // The second send is channel B and carries the next version.
    EXPECT_EQ(got[1].bytes[3], 0x08);
    EXPECT_EQ(got[1].bytes[9 + 5 + 5], 0xC5);

    // Neither channel ticked is no choice: nothing goes out (B is no default), and the
    // operator is asked to choose one (no read of the device gives it).
    for (QRadioButton* channel : { frame.rbToCh1, frame.rbToCh2 }) {
        channel->setAutoExclusive(false);
        channel->setChecked(false);
        channel->setAutoExclusive(true);
    }
    dev.ClearReceived();
    seams.messages.clear();
    frame.btnSendClick();
    EXPECT_TRUE(devicemarker::NothingReached(dev));
    EXPECT_EQ(TextOf(seams.messages), TextOf({ kChannelWanted }));
}

TEST_F(NitFrameTest, ConversionErrorsStopTheBuild)
{
    uint8_t out[kNitMaxPacketBytes];
    frame.edtNetworkId->setText("12z");
    EXPECT_EQ(frame.BuildNitPackets(out), -1);
    EXPECT_EQ(NitVersionCounter, 0);  // the network id fails before the version moves
    ASSERT_EQ(seams.messages.size(), 1);
    EXPECT_EQ(seams.messages[0], "'12z' is not a valid integer value");

    frame.edtNetworkId->setText("1");
    seams.modal = Fill({ "1", "1", "47.4.1", "6.875", 0 });  // two full stops can be typed
    frame.btnQam_AddClick();
    EXPECT_EQ(frame.BuildNitPackets(out), -1);
    EXPECT_EQ(NitVersionCounter, 1);  // a row fails after it
    EXPECT_EQ(seams.messages.size(), 2);

    // A TS id that is not hexadecimal.
    frame.lvCable->clear();
    seams.modal = Fill({ "G", "1", "474", "6.875", 0 });
    frame.btnQam_AddClick();
    EXPECT_EQ(frame.BuildNitPackets(out), -1);
    EXPECT_EQ(seams.messages.last(), "'0xG' is not a valid integer value");
    EXPECT_TRUE(devicemarker::NothingReached(dev));
}

TEST_F(NitFrameTest, PrivateDescriptorIsCompletedInTheEdit)
{
    frame.chkDesc->setChecked(true);
    EXPECT_TRUE(frame.edtDescriptor_Content->isEnabled());
    frame.edtDescriptor_tag->setText("5F");
    frame.edtDescriptor_Content->setText("ABC");
    uint8_t out[kMaxSectionBytes];
    const int n = frame.BuildNitSection(out);
    ASSERT_GT(n, 0);
    EXPECT_EQ(frame.edtDescriptor_Content->text(), "ABC0");
    EXPECT_EQ(ToHex(Bytes(out + 10, out + 19)), ToHex(Hex("40 03 44 54 56 5F 02 AB C0")));

    // A tag of 0 writes none, checked or not; a non-zero tag is used unchecked too.
    frame.edtDescriptor_tag->setText("0");
    EXPECT_EQ(frame.BuildNitSection(out), 21);
    frame.chkDesc->setChecked(false);
    frame.edtDescriptor_tag->setText("1");
    EXPECT_EQ(frame.BuildNitSection(out), 25);

    // More rows than a NIT section holds are refused.
    frame.edtDescriptor_tag->setText("");
    seams.modal = Fill({ "1", "1", "474", "6.875", 2 });
    for (int i = 0; i < 53; ++i)
        frame.btnQam_AddClick();
    seams.messages.clear();
    MessageIcons icons;
    EXPECT_EQ(frame.BuildNitSection(out), -1);
    EXPECT_EQ(seams.messages, QStringList({ "Operation failed" }));
    EXPECT_EQ(icons.icons, std::vector<MsgIcon>({ MsgIcon::Information }));
}

TEST_F(NitFrameTest, PrivateDescriptorUnderADeliveryTagNeedsItsElevenBytes)
{
    // A file saved with such a descriptor still loads; only its build is refused.
    WriteFile("short43.bin", Hex("41 00 00 00 43 00 00 00 00 00"));
    seams.files = { "short43.bin" };
    frame.btnReadClick();
    EXPECT_EQ(frame.edtDescriptor_tag->text(), "43");
    EXPECT_TRUE(seams.messages.isEmpty());

    dev.OnPrefix(Hex("47 47 02"), EchoFirst(5));
    frame.btnSendClick();
    EXPECT_EQ(seams.messages, QStringList({ "Tag 0x43 is a delivery system descriptor: it needs 11 bytes "
                                            "(22 hexadecimal digits), not 0. Type them all, or choose another tag." }));
    EXPECT_TRUE(devicemarker::NothingReached(dev));

    // Typed in full, it is sent, and the console's own NIT reader takes what was sent.
    frame.edtDescriptor_Content->setText("0117475000002102750000");
    frame.btnSendClick();
    ASSERT_TRUE(dev.WaitForCount(1));
    EXPECT_EQ(seams.messages.size(), 1);
    const Bytes section = SectionOfPacket(dev.Received()[0].bytes.data() + 9);
    NitSectionValue read;
    ASSERT_TRUE(DecodeNitTreeSection(section.data(), int(section.size()), &read));
    ASSERT_EQ(read.descriptors.size(), 2u);
    EXPECT_EQ(read.descriptors[1].tag, 0x43);
    EXPECT_DOUBLE_EQ(read.descriptors[1].frequency, 11.7475);
    EXPECT_EQ(read.descriptors[1].polarization, 1);
    EXPECT_DOUBLE_EQ(read.descriptors[1].symbolRate, 27.5);

    // The cable editor builds by the same rule.
    TfmQamNIT cable;
    TypeVersion(cable, "1");
    seams.files = { "short43.bin" };
    cable.btnReadClick();
    cable.edtDescriptor_tag->setText("44");
    cable.edtDescriptor_Content->setText("0474");
    uint8_t out[kMaxSectionBytes];
    EXPECT_EQ(cable.BuildCableNitSection(out), -1);
    EXPECT_EQ(seams.messages.last(), "Tag 0x44 is a delivery system descriptor: it needs 11 bytes "
                                     "(22 hexadecimal digits), not 2. Type them all, or choose another tag.");
}

TEST_F(NitFrameTest, TextsTheNitCannotHoldAreRefused)
{
    dev.OnPrefix(Hex("47 47 02"), EchoFirst(5));
    const QString latin1Only = QStringLiteral("cannot be written into the NIT. Its texts hold one byte per "
                                              "character: Latin-1 characters only.");
    struct Case {
        QLineEdit* edit;
        QString text;
        QString message;
    } cases[] = {
        { frame.edtNetworkName, QString::fromUtf8("Ωmega"), QString::fromUtf8("Network Name: \"Ω\" ") + latin1Only },
        { frame.edtNetworkName, QString::fromUtf8("CCTV 网络"), QString::fromUtf8("Network Name: \"网\" ") + latin1Only },
        { frame.edtNetworkName, QString::fromUtf8("TV 😀"), QString::fromUtf8("Network Name: \"😀\" ") + latin1Only },
        { frame.edtNetworkName, QString(256, QLatin1Char('n')),
          QStringLiteral("Network Name: the NIT holds at most 255 characters here, not 256.") },
        { frame.edtDescriptor_Content, QString::fromUtf8("AB€0"),
          QString::fromUtf8("Private Description: \"€\" ") + latin1Only },
    };
    frame.edtDescriptor_tag->setText("5F");
    int made = 0;
    for (const Case& c : cases) {
        const QString kept = c.edit->text();
        c.edit->setText(c.text);
        seams.messages.clear();
        frame.btnSendClick();
        const QString path = QStringLiteral("refused%1.bin").arg(made++);
        seams.files = { path };
        frame.btnNitSaveClick();
        EXPECT_EQ(seams.messages, QStringList({ c.message, c.message })) << c.text.toStdString();
        EXPECT_FALSE(QFile::exists(path)) << c.text.toStdString();
        c.edit->setText(kept);
    }
    EXPECT_TRUE(devicemarker::NothingReached(dev));

    // The same texts in Latin-1 go out as their bytes.
    frame.edtNetworkName->setText(QString::fromUtf8("Télé ±"));
    seams.messages.clear();
    frame.btnSendClick();
    ASSERT_TRUE(dev.WaitForCount(1));
    EXPECT_TRUE(seams.messages.isEmpty());
    const Bytes section = SectionOfPacket(dev.Received()[0].bytes.data() + 9);
    EXPECT_EQ(ToHex(Bytes(section.begin() + 10, section.begin() + 18)), ToHex(Hex("40 06 54 E9 6C E9 20 B1")));
}

TEST_F(NitFrameTest, TextsReadGoBackByteForByte)
{
    // Every byte value a name can hold (none of them is UTF-8), and a private text that is
    // not hexadecimal.
    Bytes file = Hex("41 34 12 FF");
    for (int b = 1; b <= 255; ++b)
        file.push_back(uint8_t(b));
    const Bytes tail = Hex("83 04 C8 0D 0A FF 00 00 00 00 00 00 00 00");
    file.insert(file.end(), tail.begin(), tail.end());
    WriteFile("bytes.bin", file);
    seams.files = { "bytes.bin", "again.bin" };
    frame.btnReadClick();
    frame.btnNitSaveClick();
    EXPECT_TRUE(seams.messages.isEmpty());
    EXPECT_EQ(ToHex(ReadFile("again.bin")), ToHex(file));

    // And the section carries the name's bytes as they came.
    frame.edtDescriptor_tag->setText("");
    dev.OnPrefix(Hex("47 47 02"), EchoFirst(5));
    frame.btnSendClick();
    ASSERT_TRUE(dev.WaitForCount(1));
    const Bytes datagram = dev.Received()[0].bytes;
    // The section spans two packets: name bytes 1..171 in the first, the rest in the second.
    const Bytes first(datagram.begin() + 9 + 5 + 12, datagram.begin() + 9 + 188);
    const Bytes second(datagram.begin() + 9 + 188 + 4, datagram.begin() + 9 + 188 + 4 + (255 - 171));
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(first[i], uint8_t(1 + i)) << i;
    for (size_t i = 0; i < second.size(); ++i)
        ASSERT_EQ(second[i], uint8_t(172 + i)) << i;
}

TEST_F(NitFrameTest, SendFailsWhenTheDeviceDoesNotAnswerWithTheCommand)
{
    dev.OnPrefix(Hex("47 47 02"), Hex("47 47 0F 00"));
    MessageIcons icons;
    frame.btnSendClick();
    ASSERT_TRUE(dev.WaitForCount(1));
    EXPECT_EQ(seams.messages, QStringList({ "Operation failed" }));
    EXPECT_EQ(icons.icons, std::vector<MsgIcon>({ MsgIcon::Information }));
}

// Modify, Delete and Clear act on the list the operator last clicked on the editor, pressed
// with real clicks on the editor shown in a page area (their buttons take no focus: a click
// on one hands the focus to the area, not back to the list).
TEST_F(NitFrameTest, ModifyDeleteAndClearActOnTheListTheOperatorClicked)
{
    AddOneOfEach();
    seams.modal = Fill({ "2", "2", "482", "6.9", 4 });
    frame.btnQam_AddClick();
    const InPageArea area(&frame);

    // No list chosen: nothing happens.
    OperatorClick(frame.btnDel);
    EXPECT_EQ(frame.lvCable->topLevelItemCount(), 2);
    EXPECT_EQ(seams.modalCount, 3);

    ClickRow(frame.lvCable, 1);
    QDialog* shown = nullptr;
    seams.modal = [&](QDialog* d) {
        shown = d;
        auto* f = static_cast<TfrmNitEditing*>(d);
        // The dialog shows the row.
        EXPECT_EQ(f->edtTs_Id->text(), "2");
        EXPECT_EQ(f->edtFreq->text(), "482");
        EXPECT_EQ(f->cbModu->currentText(), "256 QAM");
        EXPECT_FALSE(f->cbPolarization->isVisibleTo(f));
        f->edtFreq->setText("490");
        return int(QDialog::Accepted);
    };
    OperatorClick(frame.btnModify);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(frame.lvCable->topLevelItem(1)->text(2), "490");

    // Cancel leaves the row as it was.
    seams.modal = [](QDialog* d) {
        static_cast<TfrmNitEditing*>(d)->edtFreq->setText("999");
        return int(QDialog::Rejected);
    };
    OperatorClick(frame.btnModify);
    EXPECT_EQ(frame.lvCable->topLevelItem(1)->text(2), "490");

    OperatorClick(frame.btnDel);
    ASSERT_EQ(frame.lvCable->topLevelItemCount(), 1);
    EXPECT_EQ(frame.lvCable->topLevelItem(0)->text(2), "474");
    EXPECT_EQ(frame.lvSatellite->topLevelItemCount(), 1);

    ClickRow(frame.lvSatellite, 0);
    OperatorClick(frame.btnClear);
    EXPECT_EQ(frame.lvSatellite->topLevelItemCount(), 0);
    EXPECT_EQ(frame.lvCable->topLevelItemCount(), 1);

    // A click on another control of the editor after the row chooses no list: nothing happens.
    ClickRow(frame.lvCable, 0);
    OperatorClick(frame.edtNetworkName);
    const int dialogs = seams.modalCount;
    for (QPushButton* command : { frame.btnModify, frame.btnDel, frame.btnClear })
        OperatorClick(command);
    EXPECT_EQ(seams.modalCount, dialogs);
    EXPECT_EQ(frame.lvCable->topLevelItemCount(), 1);
}

TEST_F(NitFrameTest, ReplaceNitEnablesTheListsAndCommands)
{
    TfmNIT fresh;
    EXPECT_FALSE(fresh.lvCable->isEnabled());
    EXPECT_FALSE(fresh.btnSend->isEnabled());
    EXPECT_FALSE(fresh.rbToCh2->isEnabled());
    EXPECT_FALSE(fresh.edtDescriptor_tag->isEnabled());
    // The channel is the operator's choice: neither is ticked as made.
    EXPECT_FALSE(fresh.rbToCh1->isChecked());
    EXPECT_FALSE(fresh.rbToCh2->isChecked());
    fresh.cbReplaceNitTable->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*> { fresh.lvCable, fresh.lvSatellite, fresh.btnQam_Add,
                                                        fresh.btnQPSK_Add, fresh.btnModify, fresh.btnDel,
                                                        fresh.btnClear, fresh.btnRead, fresh.btnNitSave,
                                                        fresh.btnSend, fresh.rbToCh1, fresh.rbToCh2 })
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(fresh.edtDescriptor_tag->isEnabled());
}

TEST_F(NitFrameTest, FileSavedReadAndAppended)
{
    AddOneOfEach();
    frame.edtDescriptor_tag->setText("5F");
    frame.edtDescriptor_Content->setText("ABC");
    seams.files = { "nit" };
    frame.btnNitSaveClick();
    ASSERT_EQ(seams.fileRequests.size(), 1u);
    EXPECT_EQ(seams.fileRequests[0].caption, QString::fromUtf8("保存文件"));
    EXPECT_EQ(ToHex(ReadFile("nit.bin")), ToHex(kOneOfEachFile));

    TfmNIT other;
    other.edtNetworkId->setText("9");
    seams.files = { "nit.bin", "nit.bin" };
    other.btnReadClick();
    other.btnReadClick();
    EXPECT_EQ(other.edtNetworkId->text(), "1");
    EXPECT_EQ(other.edtDescriptor_tag->text(), "5F");
    EXPECT_EQ(other.edtDescriptor_Content->text(), "ABC");
    ASSERT_EQ(other.lvCable->topLevelItemCount(), 2);
    EXPECT_EQ(RowTexts(other.lvCable, 1), QStringList({ "0x1", "0x1", "474", "6.875", "64 QAM" }));
    EXPECT_EQ(RowTexts(other.lvSatellite, 0), QStringList({ "0x1", "0x1", "11.7475", "27.5", "linear - vertical" }));
    EXPECT_TRUE(seams.messages.isEmpty());

    // A name not in the table is 0xFF in the file and an empty column when read back.
    Bytes unknown = kOneOfEachFile;
    unknown[16 + 17] = 0xFF;
    WriteFile("unknown.bin", unknown);
    TfmNIT third;
    seams.files = { "unknown.bin" };
    third.btnReadClick();
    EXPECT_EQ(third.lvCable->topLevelItem(0)->text(4), "");
}

TEST_F(NitFrameTest, BadFilesAndBadTextsChangeNothing)
{
    AddOneOfEach();
    WriteFile("keep.bin", kOneOfEachFile);

    // A text that does not convert: the old file stays whole.
    frame.lvCable->topLevelItem(0)->setText(3, "fast");
    seams.files = { "keep.bin" };
    frame.btnNitSaveClick();
    EXPECT_EQ(seams.messages.last(), "'fast' is not a valid floating point value");
    EXPECT_EQ(ToHex(ReadFile("keep.bin")), ToHex(kOneOfEachFile));

    // Not a NIT file: nothing changes, silently. A damaged one: nothing changes.
    Bytes foreign = kOneOfEachFile;
    foreign[0] = 0x42;
    WriteFile("foreign.bin", foreign);
    WriteFile("short.bin", Bytes(kOneOfEachFile.begin(), kOneOfEachFile.end() - 1));
    TfmNIT reader;
    seams.messages.clear();
    seams.files = { "foreign.bin", "short.bin" };
    reader.btnReadClick();
    EXPECT_TRUE(seams.messages.isEmpty());
    reader.btnReadClick();
    EXPECT_EQ(seams.messages, QStringList({ "File open fail" }));
    EXPECT_EQ(reader.edtNetworkName->text(), "DTV");
    EXPECT_EQ(reader.lvCable->topLevelItemCount(), 0);
}

// --- the cable NIT editor ---------------------------------------------------------------

class CableNitTest : public NitFixture {
protected:
    CableNitTest()
    {
        frame.LocaliseCableNit();
        frame.cbReplaceNitTable->setChecked(true);
        TypeNetwork(frame, "1", "DTV");
        TypeVersion(frame, "1");
    }
    TfmQamNIT frame;
};

TEST_F(CableNitTest, VersionEditGivesTheVersionAndMovesOn)
{
    struct Case {
        const char* typed;
        uint8_t versionByte;
        const char* after;
    } cases[] = {
        { "1", 0xC3, "2" }, { "31", 0xFF, "32" }, { "32", 0xC1, "33" }, { "255", 0xFF, "256" }, { "256", 0xC1, "1" },
    };
    NitVersionCounter = 5;
    uint8_t out[kMaxSectionBytes];
    for (const Case& c : cases) {
        frame.edtD43Version_number->setText(c.typed);
        ASSERT_EQ(frame.BuildCableNitSection(out), 21) << c.typed;
        EXPECT_EQ(out[5], c.versionByte) << c.typed;
        EXPECT_EQ(frame.edtD43Version_number->text(), c.after) << c.typed;
    }
    EXPECT_EQ(NitVersionCounter, 5);

    frame.edtD43Version_number->setText("");
    EXPECT_EQ(frame.BuildCableNitPackets(out), -1);
    EXPECT_EQ(frame.edtD43Version_number->text(), "");
    EXPECT_EQ(seams.messages.size(), 1);

    // A row that does not convert stops the build after the version moved on.
    frame.edtD43Version_number->setText("7");
    seams.modal = Fill({ "1", "1", "4.7.4", "6.875", 2 });
    frame.btnQam_AddClick();
    EXPECT_EQ(frame.BuildCableNitPackets(out), -1);
    EXPECT_EQ(frame.edtD43Version_number->text(), "8");

    frame.lvCable->topLevelItem(0)->setText(2, "474");
    uint8_t packets[kNitMaxPacketBytes];
    ASSERT_EQ(frame.BuildCableNitPackets(packets), 188);
    const Bytes section = SectionOfPacket(packets);
    EXPECT_EQ(section[5], 0xC1 | (8 << 1));
    EXPECT_EQ(ToHex(Bytes(section.begin() + 17, section.end() - 4)),
              ToHex(Hex("00 01 00 01 F0 0D 44 0B 04 74 00 00 FF F0 03 00 68 75 00")));
}

TEST_F(CableNitTest, DeleteAndModifyNeedNoFocus)
{
    seams.modal = Fill({ "1", "1", "474", "6.875", 0 });
    frame.btnQam_AddClick();
    seams.modal = Fill({ "2", "2", "482", "6.875", 0 });
    frame.btnQam_AddClick();
    frame.lvCable->topLevelItem(0)->setSelected(true);
    seams.modal = [](QDialog* d) {
        static_cast<TfrmNitEditing*>(d)->edtTs_Id->setText("A");
        return int(QDialog::Accepted);
    };
    frame.btnModifyClick();
    EXPECT_EQ(frame.lvCable->topLevelItem(0)->text(0), "0xA");
    frame.btnDelClick();
    ASSERT_EQ(frame.lvCable->topLevelItemCount(), 1);
    EXPECT_EQ(frame.lvCable->topLevelItem(0)->text(0), "0x2");
    frame.btnClearClick();
    EXPECT_EQ(frame.lvCable->topLevelItemCount(), 0);
}

TEST_F(CableNitTest, FilesStopAfterTheCableEntries)
{
    seams.modal = Fill({ "1", "1", "474", "6.875", 2 });
    frame.btnQam_AddClick();
    frame.edtDescriptor_tag->setText("5F");
    frame.edtDescriptor_Content->setText("ABC");
    seams.files = { "cable.bin" };
    frame.btnSaveClick();
    EXPECT_EQ(ToHex(ReadFile("cable.bin")),
              ToHex(Bytes(kOneOfEachFile.begin(), kOneOfEachFile.begin() + 12 + 4 + 40)));

    // A NIT editor's file loads its header and cable rows here...
    WriteFile("full.bin", kOneOfEachFile);
    TfmQamNIT reader;
    seams.files = { "full.bin" };
    reader.btnReadClick();
    EXPECT_EQ(reader.edtDescriptor_Content->text(), "ABC");
    EXPECT_EQ(reader.lvCable->topLevelItemCount(), 1);

    // ...and a cable editor's file loads in the NIT editor with no satellite rows.
    TfmNIT nit;
    seams.files = { "cable.bin" };
    nit.btnReadClick();
    EXPECT_EQ(nit.lvCable->topLevelItemCount(), 1);
    EXPECT_EQ(nit.lvSatellite->topLevelItemCount(), 0);
    EXPECT_TRUE(seams.messages.isEmpty());
}

} // namespace
