// The network of the NIT editors is nobody's as the editor is made ("1", "DTV"), and no read
// of a device ever gives one: nothing goes out, and the operator is asked for the field by
// its name, never to read the device. What the operator typed, or a NIT file the operator
// opened, goes out byte for byte. The frame's own Send, the cable editor's build, and a host
// page's own Send (type 0x69) end to end.
#include "common/Partial/D67/DecoderPageChecks.h"
#include "nit_common.h"
#include "support/DeviceMarker.h"
#include "support/NitStreamEntry.h"

#include "CableNitFrame/NITQamFrame.h"
#include "NITFrame/NITFrame.h"
#include "Partial/D69/D69Frame.h"
#include "Remux/RemuxNit.h"
#include "z/ctrls/OperationFailed.h"
#include "z/nit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <functional>
#include <string>

namespace {

using devsim::Bytes;
using devsim::Concat;
using devsim::Hex;
using devsim::ToHex;

void WriteFile(const QString& path, const Bytes& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

// The one packet of a section on PID 0x0010, filled up with 0xFF.
Bytes PacketOf(const Bytes& section)
{
    Bytes packet = Concat({ Hex("47 40 10 10 00"), section });
    packet.resize(188, 0xFF);
    return packet;
}

// Network 1 "DTV", no private descriptor, no transport stream: what the editor shows as
// made, here given by whoever gives it. Version 1.
const Bytes kDtvSection = Hex("40 F0 12 00 01 C3 00 00 F0 05 40 03 44 54 56 F0 00 AE E4 8C D5");
// A NIT file of that network and nothing else.
const Bytes kDtvFile = Hex("41 01 00 03 44 54 56 00 00  00 00 00 00  00 00 00 00");

// Network 258 "TV one", no private descriptor, no transport stream, versions 1 and 2; and
// its file.
const Bytes kTvOneSectionV1 = Hex("40 F0 15 01 02 C3 00 00 F0 08 40 06 54 56 20 6F 6E 65 F0 00 01 57 35 E8");
const Bytes kTvOneSectionV2 = Hex("40 F0 15 01 02 C5 00 00 F0 08 40 06 54 56 20 6F 6E 65 F0 00 C6 F5 49 AA");
const Bytes kTvOneFile = Hex("41 02 01 06 54 56 20 6F 6E 65 00 00  00 00 00 00  00 00 00 00");

// A device that takes the frame's NIT write and answers with its command.
void AnswerNitWrites(devsim::FakeDevice& dev)
{
    dev.OnPrefix(Hex("47 47 02"), [](const devsim::Datagram& d) {
        return std::vector<devsim::Reply> { devsim::Reply(Bytes(d.bytes.begin(), d.bytes.begin() + 5)) };
    });
}

struct GivenCase {
    const char* what;
    std::function<void(TfmNIT&, DialogSeams&)> give;
    QString said;   // the refusal; empty: sent
};

class NitGivenTest : public NitFixture {
protected:
    NitGivenTest()
    {
        NitVersionCounter = 0;
        WriteFile("dtv.bin", kDtvFile);
        Bytes foreign = kDtvFile;
        foreign[0] = 0x42;
        WriteFile("foreign.bin", foreign);
    }
};

TEST_F(NitGivenTest, TheFramesOwnSendCarriesOnlyANetworkTypedOrOpened)
{
    const GivenCase cases[] = {
        { "nothing given", [](TfmNIT&, DialogSeams&) {}, kNetworkIdWanted },
        { "the id typed, the name as made",
          [](TfmNIT& f, DialogSeams&) {
              f.edtNetworkId->selectAll();
              TypeKeys(f.edtNetworkId, "1");
          },
          kNetworkNameWanted },
        { "the name typed, the id as made",
          [](TfmNIT& f, DialogSeams&) {
              f.edtNetworkName->selectAll();
              TypeKeys(f.edtNetworkName, "DTV");
          },
          kNetworkIdWanted },
        { "the name typed, the id typed away to nothing",
          [](TfmNIT& f, DialogSeams&) { TypeNetwork(f, "", "DTV"); }, kNetworkIdWanted },
        { "the private descriptor typed, the network as made",
          [](TfmNIT& f, DialogSeams&) {
              f.chkDesc->click();
              TypeKeys(f.edtDescriptor_tag, "0");
          },
          kNetworkIdWanted },
        { "a file that is no NIT file",
          [](TfmNIT& f, DialogSeams& s) {
              s.files = { "foreign.bin" };
              f.btnReadClick();
          },
          kNetworkIdWanted },
        { "both typed", [](TfmNIT& f, DialogSeams&) { TypeNetwork(f, "1", "DTV"); }, {} },
        { "a NIT file opened",
          [](TfmNIT& f, DialogSeams& s) {
              s.files = { "dtv.bin" };
              f.btnReadClick();
          },
          {} },
    };
    AnswerNitWrites(dev);
    for (const GivenCase& c : cases) {
        SCOPED_TRACE(c.what);
        NitVersionCounter = 0;
        seams.messages.clear();
        dev.ClearReceived();
        TfmNIT frame;
        frame.LocaliseNit();
        frame.SetDevIp(QString::fromStdString(dev.Ip()));
        frame.cbReplaceNitTable->click();
        ASSERT_TRUE(frame.btnSend->isEnabled());
        frame.rbToCh1->click();
        c.give(frame, seams);
        frame.btnSendClick();
        if (c.said.isEmpty()) {
            ASSERT_TRUE(dev.WaitForCount(1));
            ASSERT_EQ(dev.Received().size(), 1u);
            EXPECT_EQ(ToHex(dev.Received()[0].bytes), ToHex(Concat({ Hex("47 47 02 07 00 01 00 BC 00"), PacketOf(kDtvSection) })));
            EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        } else {
            EXPECT_TRUE(devicemarker::NothingReached(dev));
            EXPECT_EQ(TextOf(seams.messages), TextOf({ c.said }));
            // Refused before the version moved on, as a network id that does not convert.
            EXPECT_EQ(NitVersionCounter, 0);
        }
    }
}

// Rows the operator entered are the operator's, but they give no network: the header as made
// still sends nothing. Given, the rows go with it.
TEST_F(NitGivenTest, RowsEnteredGiveNoNetwork)
{
    AnswerNitWrites(dev);
    TfmNIT frame;
    frame.SetDevIp(QString::fromStdString(dev.Ip()));
    frame.cbReplaceNitTable->click();
    frame.rbToCh1->click();
    seams.modal = EnterCableStream474;
    frame.btnQam_AddClick();
    ASSERT_EQ(frame.lvCable->topLevelItemCount(), 1);
    frame.btnSendClick();
    EXPECT_TRUE(devicemarker::NothingReached(dev));
    EXPECT_EQ(TextOf(seams.messages), TextOf({ kNetworkIdWanted }));

    seams.messages.clear();
    TypeNetwork(frame, "1", "DTV");
    frame.btnSendClick();
    ASSERT_TRUE(dev.WaitForCount(1));
    const Bytes section = Hex("40 F0 25 00 01 C3 00 00 F0 05 40 03 44 54 56 F0 13"
                              " 00 01 00 01 F0 0D 44 0B 04 74 00 00 FF F0 03 00 68 75 00 9B 56 DB 25");
    EXPECT_EQ(ToHex(dev.Received()[0].bytes), ToHex(Concat({ Hex("47 47 02 07 00 01 00 BC 00"), PacketOf(section) })));
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
}

// The cable editor builds by the same rule: nothing of its network as made (its version is
// the operator's here).
TEST_F(NitGivenTest, TheCableEditorBuildsNoNetworkNobodyGave)
{
    const struct {
        const char* what;
        std::function<void(TfmQamNIT&)> give;
        bool built;
    } cases[] = {
        { "nothing given", [](TfmQamNIT&) {}, false },
        { "both typed", [](TfmQamNIT& f) { TypeNetwork(f, "1", "DTV"); }, true },
        { "a NIT file opened",
          [this](TfmQamNIT& f) {
              seams.files = { "dtv.bin" };
              f.btnReadClick();
          },
          true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        seams.messages.clear();
        TfmQamNIT cable;
        cable.cbReplaceNitTable->click();
        TypeVersion(cable, "1");
        c.give(cable);
        uint8_t packets[kNitMaxPacketBytes];
        const int n = cable.BuildCableNitPackets(packets);
        if (c.built) {
            ASSERT_EQ(n, 188);
            EXPECT_EQ(ToHex(Bytes(packets, packets + n)), ToHex(PacketOf(kDtvSection)));
            EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        } else {
            EXPECT_EQ(n, -1);
            EXPECT_EQ(TextOf(seams.messages), TextOf({ kNetworkIdWanted }));
        }
    }
}

// The remultiplexer pages' own variant of the section (no name descriptor in the network
// loop) reads the same header, by the same rule; a refusal uses up no version of its counter.
TEST_F(NitGivenTest, TheRemuxVariantBuildsNoNetworkNobodyGave)
{
    TfmRemuxNit editor;
    editor.cbReplaceNitTable->click();
    int counter = 0;
    uint8_t section[kMaxSectionBytes];
    EXPECT_EQ(BuildRemuxNit(&editor, counter, section), -1);
    EXPECT_EQ(TextOf(seams.messages), TextOf({ kNetworkIdWanted }));
    EXPECT_EQ(counter, 0);

    seams.messages.clear();
    TypeNetwork(editor, "258", "TV one");
    const int n = BuildRemuxNit(&editor, counter, section);
    ASSERT_EQ(n, 16);
    EXPECT_EQ(ToHex(Bytes(section, section + n)), ToHex(Hex("40 F0 0D 01 02 C3 00 00 F0 00 F0 00 BB C9 9B 18")));
    EXPECT_EQ(counter, 1);
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
}

// A host page's own Send (the IP gateway multiplexer, 47 69 0E count packets) on a device
// never read: nothing until the operator typed the network or opened a file, then exactly
// that; with another device shown, the editor is as made again and sends nothing again.
class NitOnAHostPage : public decoderpage::PageTest<TfmD69> {
protected:
    void SetUp() override
    {
        decoderpage::PageTest<TfmD69>::SetUp();
        NitVersionCounter = 0;
        WriteFile("tvone.bin", kTvOneFile);
    }
    // Replace NIT ticked, Send pressed.
    void Send()
    {
        if (!page->fmNIT1->cbReplaceNitTable->isChecked())
            page->fmNIT1->cbReplaceNitTable->click();
        ASSERT_TRUE(page->fmNIT1->btnSend->isEnabled());
        page->fmNIT1->btnSend->click();
    }
    void ExpectRefused(devsim::FakeDevice& device)
    {
        EXPECT_TRUE(devicemarker::NothingReached(device));
        EXPECT_EQ(TextOf(seams.messages), TextOf({ kNetworkIdWanted }));
        seams.messages.clear();
    }
    void ExpectSent(devsim::FakeDevice& device, const Bytes& section)
    {
        EXPECT_EQ(devicemarker::SentBeforeMarker(device),
                  std::vector<Bytes> { Concat({ Hex("47 69 0E 01"), PacketOf(section) }) });
        EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        devicemarker::Forget(device);
    }
};

TEST_F(NitOnAHostPage, SendsOnlyTheNetworkTheOperatorGave)
{
    dev.OnPrefix(Hex("47 69 0E"), Hex("47 69 0E"));
    TfmNIT* nit = page->fmNIT1;
    Send();
    ExpectRefused(dev);
    EXPECT_EQ(NitVersionCounter, 0);

    TypeNetwork(*nit, "258", "TV one");
    Send();
    ExpectSent(dev, kTvOneSectionV1);

    // Another device: the editor shows its network as made, which is nobody's again.
    devsim::FakeDevice next;
    next.OnPrefix(Hex("47 69 0E"), Hex("47 69 0E"));
    page->SetAddress(next.Ip().c_str(), next.Port());
    EXPECT_EQ(nit->edtNetworkId->text(), "1");
    EXPECT_EQ(nit->edtNetworkName->text(), "DTV");
    Send();
    ExpectRefused(next);
    EXPECT_EQ(NitVersionCounter, 1);

    // A NIT file the operator opens gives it.
    seams.files = { "tvone.bin" };
    nit->btnRead->click();
    EXPECT_EQ(nit->edtNetworkId->text(), "258");
    Send();
    ExpectSent(next, kTvOneSectionV2);
    EXPECT_TRUE(devicemarker::NothingReached(dev));
}

} // namespace
