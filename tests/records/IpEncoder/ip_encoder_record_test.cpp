/*
 * Checks how the parameters of two encoders travel, against two fixed records that share their
 * first 180 bytes. The records are decoded and encoded back byte for byte, so a field moved in one
 * direction only is caught. The gain and the whole-record exchanges then run against a fake device
 * on the local host, where the reply decides whether the call succeeds and whether the caller's
 * value changes. The last test also replaces the global selected-device provider and puts the old
 * one back at its end.
 */
#include "Partial/IpEncoder/IpEncoderRecord.h"

#include "devsim/FakeDevice.h"
#include "z/devnode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using devsim::Bytes;
using devsim::Concat;
using devsim::FakeDevice;
using devsim::Hex;

// A text in a field of `size` bytes, zero-padded.
Bytes Name(const std::string& text, size_t size = kSpEncoderNameSize)
{
    Bytes field(text.begin(), text.end());
    // resize also cuts a longer text, so the field is exactly `size` bytes and what follows it
    // keeps its offset.
    field.resize(size, 0);
    return field;
}

// Bytes 0 to 179, the same in both records.
const Bytes kCommon = Concat({ Hex("00 01 00 00"     // PMT PID 0x100
                                   "01 01 00 00"     // video PID 0x101
                                   "02 01 00 00"     // audio PID 0x102
                                   "FF 1F 00 00"     // PCR PID 0x1FFF
                                   "02 00 00 00"     // PAL50Hz
                                   "03 00 00 00"     // single channel
                                   "01 00 00 00"     // broadcast
                                   "44 AC 00 00"     // 44100 Hz
                                   "80 01 00 00"     // 384 kbit/s
                                   "02 00 00 00"     // layer II
                                   "05 00 00 00"     // 480*576
                                   "70 17 00 00"     // 6000 kbit/s
                                   "88 13 00 00"),   // port 5000
                               Name("ZM"), Name("News") });

// 180 shared bytes and 30 of its own. Numbers go lowest byte first, 40 1F being 8000, but the
// address goes highest octet first. kCommon must stay defined above, as these constants are built
// at start-up in the order they appear.
const Bytes kIpRecord = Concat({ kCommon, Hex("03 44 80 40 C8 85 01 01" // XLR, SVideo, 128, 64, 200, hue -5, on, VBR
                                              "C0 A8 01 14"             // 192.168.1.20
                                              "40 1F 00 00"             // 8000 kbit/s
                                              "05 00 00 00"             // Out1, Out3
                                              "34 12 02 01 CD AB"       // ONID 0x1234, program 258, TSID 0xABCD
                                              "01 A1 B2 C3") });        // NIT, reserved

// With no audio input byte in front, the fields from the input mode on sit one byte earlier than
// in the IP encoder's record: the hue is at 184, not 185. The reserved byte at 187 makes up for
// it, so the address starts at 188 in both. There are no output bits at 196, so the network id
// comes there and not at 200.
const Bytes kSdiRecord = Concat({ kCommon, Hex("96 10 20 30 C8 01 00 5A" // YPbPr, Y 16/32, Pb 48, Pr 200, on, CBR, reserved
                                               "0A 00 00 01"             // 10.0.0.1
                                               "20 4E 00 00"             // 20000 kbit/s
                                               "01 00 E8 03 02 00"       // ONID 1, program 1000, TSID 2
                                               "C3 3C") });              // reserved

void ExpectCommon(const IpEncoderParams& p)
{
    EXPECT_EQ(p.PmtPid, 0x100u);
    EXPECT_EQ(p.VideoPid, 0x101u);
    EXPECT_EQ(p.AudioPid, 0x102u);
    EXPECT_EQ(p.PcrPid, 0x1FFFu);
    EXPECT_EQ(p.VideoFieldMode, 2u);
    EXPECT_EQ(p.AudioESMode, 3u);
    EXPECT_EQ(p.Broadcast, 1u);
    EXPECT_EQ(p.AudioSamplingFreq, 44100u);
    EXPECT_EQ(p.AudioBitRate, 384u);
    EXPECT_EQ(p.AudioLayer, 2u);
    EXPECT_EQ(p.Resolution, 5u);
    EXPECT_EQ(p.SystemBitRate, 6000u);
    EXPECT_EQ(p.Port, 5000u);
    // Compares all 64 bytes, so the zero padding counts too; a string compare would stop at the
    // first zero.
    EXPECT_EQ(std::memcmp(p.ProviderName, Name("ZM").data(), kSpEncoderNameSize), 0);
    EXPECT_EQ(std::memcmp(p.ProgramName, Name("News").data(), kSpEncoderNameSize), 0);
}

TEST(IpEncoderRecord, DecodesEveryFieldAtItsOffset)
{
    ASSERT_EQ(kIpRecord.size(), 210u);
    IpEncoderParams p {};
    ASSERT_TRUE(DecodeIpEncoderParams(kIpRecord, &p));
    ExpectCommon(p);
    EXPECT_EQ(p.AudioInputPort, 3);
    EXPECT_EQ(p.VideoInputMode, 0x44);
    EXPECT_EQ(p.Brightness, 0x80);
    EXPECT_EQ(p.Contrast, 0x40);
    EXPECT_EQ(p.Saturation, 0xC8);
    // The parameters keep the wire byte as it came; 0x85 turns into -5 only through
    // IpEncoderHuePosition.
    EXPECT_EQ(p.Hue, 0x85);
    EXPECT_EQ(p.OutEnable, 1);
    EXPECT_EQ(p.BitrateCtrl, 1);
    EXPECT_EQ(p.IpAddress, 0xC0A80114u);
    EXPECT_EQ(p.OutputBitRate, 8000u);
    EXPECT_EQ(p.E1Out, 5u);
    EXPECT_EQ(p.OrgNetworkId, 0x1234);
    EXPECT_EQ(p.PrgNumber, 258);
    EXPECT_EQ(p.TsId, 0xABCD);
    EXPECT_EQ(p.InsertNit, 1);
    EXPECT_EQ(p.ReservedTail[0], 0xA1);
    EXPECT_EQ(p.ReservedTail[1], 0xB2);
    EXPECT_EQ(p.ReservedTail[2], 0xC3);
}

TEST(SdiEncoderRecord, DecodesEveryFieldAtItsOffset)
{
    ASSERT_EQ(kSdiRecord.size(), 204u);
    SdiEncoderParams p {};
    ASSERT_TRUE(DecodeSdiEncoderParams(kSdiRecord, &p));
    ExpectCommon(p);
    EXPECT_EQ(p.VideoInputMode, 0x96);
    // The SDI encoder's picture bytes land in the IP encoder's fields: Brightness and Contrast
    // hold the two Y values, 16 and 32, Saturation holds Pb, 48, and Hue holds Pr, 200.
    EXPECT_EQ(p.Brightness, 0x10);
    EXPECT_EQ(p.Contrast, 0x20);
    EXPECT_EQ(p.Saturation, 0x30);
    EXPECT_EQ(p.Hue, 0xC8);
    EXPECT_EQ(p.OutEnable, 1);
    EXPECT_EQ(p.BitrateCtrl, 0);
    EXPECT_EQ(p.Reserved187, 0x5A);
    EXPECT_EQ(p.IpAddress, 0x0A000001u);
    EXPECT_EQ(p.OutputBitRate, 20000u);
    EXPECT_EQ(p.OrgNetworkId, 1);
    EXPECT_EQ(p.PrgNumber, 1000);
    EXPECT_EQ(p.TsId, 2);
    EXPECT_EQ(p.ReservedTail[0], 0xC3);
    EXPECT_EQ(p.ReservedTail[1], 0x3C);
    // Fields of the IP encoder's layout only are not there.
    EXPECT_EQ(p.AudioInputPort, 0);
    EXPECT_EQ(p.E1Out, 0u);
    EXPECT_EQ(p.InsertNit, 0);
}

TEST(SpEncoderRecords, EncodeToTheDeviceBytes)
{
    IpEncoderParams p {};
    p.PmtPid = 0x01020304;
    p.Port = 0xFFFFFFFF;
    p.ProgramName[63] = 'Z'; // a name filling its field has no zero
    p.AudioInputPort = 1;
    p.VideoInputMode = 0x88;
    p.Hue = 0xFF;
    // Only the SDI layout carries this byte; in the IP record offset 187 is the bitrate control,
    // so 0x77 must not appear there. The reverse holds for AudioInputPort, E1Out, InsertNit and
    // the third reserved tail byte, which the SDI bytes leave out.
    p.Reserved187 = 0x77;
    p.IpAddress = 0xC0A80114;
    p.E1Out = 0x0F;
    p.PrgNumber = 4464;
    p.InsertNit = 1;
    p.ReservedTail[0] = 0x11;
    p.ReservedTail[1] = 0x22;
    p.ReservedTail[2] = 0x33;
    // Four bytes of PMT PID, eleven zero fields of four bytes, the port at 48, then the two names
    // up to the Z at 179.
    Bytes common = Concat({ Hex("04 03 02 01"), Bytes(44, 0), Hex("FF FF FF FF"), Bytes(64 + 63, 0), Hex("5A") });
    ASSERT_EQ(common.size(), 180u);

    const IpEncoderBytes ip = EncodeIpEncoderParams(p);
    EXPECT_EQ(devsim::ToHex(Bytes(ip.begin(), ip.end())),
              devsim::ToHex(Concat({ common, Hex("01 88 00 00 00 FF 00 00 C0 A8 01 14 00 00 00 00 0F 00 00 00"
                                                 "00 00 70 11 00 00 01 11 22 33") })));
    const SdiEncoderBytes sdi = EncodeSdiEncoderParams(p);
    EXPECT_EQ(devsim::ToHex(Bytes(sdi.begin(), sdi.end())),
              devsim::ToHex(Concat({ common, Hex("88 00 00 00 FF 00 00 77 C0 A8 01 14 00 00 00 00"
                                                 "00 00 70 11 00 00 11 22") })));

    // A record decoded goes back byte for byte, reserved bytes included.
    IpEncoderParams back {};
    ASSERT_TRUE(DecodeIpEncoderParams(kIpRecord, &back));
    const IpEncoderBytes ipAgain = EncodeIpEncoderParams(back);
    EXPECT_EQ(Bytes(ipAgain.begin(), ipAgain.end()), kIpRecord);
    // `back` was last filled from the IP record, and values the SDI layout has no place for must
    // not reach the encoded bytes.
    ASSERT_TRUE(DecodeSdiEncoderParams(kSdiRecord, &back));
    const SdiEncoderBytes sdiAgain = EncodeSdiEncoderParams(back);
    EXPECT_EQ(Bytes(sdiAgain.begin(), sdiAgain.end()), kSdiRecord);
}

TEST(SpEncoderRecords, ShortInputIsRefusedAndLeavesTheRecord)
{
    IpEncoderParams p {};
    p.Port = 123;
    EXPECT_FALSE(DecodeIpEncoderParams(std::span<const uint8_t>(kIpRecord.data(), 209), &p));
    EXPECT_FALSE(DecodeSdiEncoderParams(std::span<const uint8_t>(kSdiRecord.data(), 203), &p));
    EXPECT_FALSE(DecodeIpEncoderParams({}, &p));
    EXPECT_EQ(p.Port, 123u);
}

TEST(IpEncoderRecord, HueTravelsAsSignAndMagnitude)
{
    // The top bit is the sign and the low seven bits the magnitude: 0x85 is -5, where two's
    // complement would read -123. 0x80 is a minus zero and reads as 0.
    const std::pair<uint8_t, int> bytes[] = { { 0x00, 0 }, { 0x05, 5 }, { 0x7F, 127 }, { 0x81, -1 },
                                              { 0x85, -5 }, { 0xFF, -127 }, { 0x80, 0 } };
    for (const auto& [byte, position] : bytes)
        EXPECT_EQ(IpEncoderHuePosition(byte), position) << int(byte);
    // -128 has no byte of its own, as seven bits hold at most 127, so it is limited to 0xFF, the
    // same as -127.
    const std::pair<int, uint8_t> positions[] = { { 0, 0x00 }, { 5, 0x05 }, { -1, 0x81 }, { -5, 0x85 },
                                                  { -127, 0xFF }, { -128, 0xFF }, { 127, 0x7F } };
    for (const auto& [position, byte] : positions)
        EXPECT_EQ(IpEncoderHueByte(position), byte) << position;
}

// The gain's own messages, at the page's port: what comes back decides.
TEST(IpEncoderRecord, GainIsTakenOnlyFromAnEchoedReplyLongEnough)
{
    struct Case {
        const char* name;
        // A whole reply is the five request bytes, four more bytes, and the gain as a 32-bit
        // number, lowest byte first: FD FF FF FF is -3. That makes 13 bytes, and one beyond them
        // does no harm.
        Bytes reply;
        bool taken;
    } const cases[] = {
        { "whole reply", Hex("47 56 05 01 00 01 00 04 00 FD FF FF FF"), true },
        { "longer reply", Hex("47 56 05 01 00 01 00 04 00 FD FF FF FF 99"), true },
        { "one byte short", Hex("47 56 05 01 00 01 00 04 00 FD FF FF"), false },
        { "header only", Hex("47 56 05 01 00 00"), false },
        { "another command", Hex("47 56 03 01 00 01 00 04 00 FD FF FF FF"), false },
        { "the write's answer", Hex("47 56 06 01 00 01 00 04 00 FD FF FF FF"), false },
        { "last command byte changed", Hex("47 56 05 01 01 01 00 04 00 FD FF FF FF"), false },
        { "silence", {}, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device for each case starts with nothing received, so Received()[0] is this case's
        // own request.
        FakeDevice dev;
        // Without a rule the device has nothing to answer with, which is how the silent case is
        // made.
        if (!c.reply.empty())
            dev.OnPrefix(Hex("47 56 05 01 00"), c.reply);
        int32_t gain = 7;
        const ExchangeResult r = IpEncoderReadGain(Peer { "127.0.0.1", dev.Port() }, &gain);
        EXPECT_EQ(bool(r), c.taken);
        EXPECT_EQ(gain, c.taken ? -3 : 7);
        ASSERT_TRUE(dev.WaitForCount(1, 1000));
        EXPECT_EQ(dev.Received()[0].bytes, Hex("47 56 05 01 00"));
    }

    // The write counts when the encoder repeats its command and id; the read form, another
    // id or a bare command byte is no answer to it.
    const struct {
        Bytes reply;
        bool written;
    } writes[] = {
        { Hex("47 56 06 01 00"), true },
        { Hex("47 56 06 01 00 01 00 04 00 F5 FF FF FF"), true },
        { Hex("47 56 05 01 00 01 00 04 00 F5 FF FF FF"), false },
        { Hex("47 56 06 01 01"), false },
        { Hex("47 56 06"), false },
    };
    for (const auto& c : writes) {
        FakeDevice dev;
        dev.OnPrefix(Hex("47 56 06"), c.reply);
        // -11 goes out as F5 FF FF FF. An answer holding no more than the five bytes up to the id
        // is enough, as the write has no value to hand back.
        EXPECT_EQ(bool(IpEncoderWriteGain(Peer { "127.0.0.1", dev.Port() }, -11)), c.written) << devsim::ToHex(c.reply);
        ASSERT_TRUE(dev.WaitForCount(1, 1000));
        EXPECT_EQ(dev.Received()[0].bytes, Hex("47 56 06 01 00 01 00 04 00 F5 FF FF FF"));
    }
}

TEST(SpEncoderRecords, ExchangesUseTheLayoutsTypeAndSize)
{
    FakeDevice dev;
    FixedSelectedDevice selected(kSdiEncoderType, "127.0.0.1", dev.Port());
    // The provider is global and `selected` lives on this test's stack, so the old one must come
    // back before the test returns. Checks in between have to be EXPECT: a failed ASSERT would
    // return early and leave a dangling pointer behind.
    ISelectedDevice* old = SetSelectedDeviceProvider(&selected);
    devsim::RecordStore store(kSdiRecord);
    // From here the store answers 47 62 03 with its record and takes a new one from 47 62 04, so a
    // write can be compared as the device would hold it.
    store.Install(dev, Hex("47 62 03"), Hex("47 62 04"));

    SdiEncoderParams p {};
    EXPECT_TRUE(SpEncoderReadParams(SelectedPeer("127.0.0.1"), kSdiEncoderLayout, &p));
    EXPECT_EQ(p.Reserved187, 0x5A);
    p.Reserved187 = 0x5B;
    EXPECT_TRUE(SpEncoderWriteParams(SelectedPeer("127.0.0.1"), kSdiEncoderLayout, p));
    Bytes expected = kSdiRecord;
    expected[187] = 0x5B;
    EXPECT_EQ(store.Record(), expected);

    // The IP encoder's Get answered with a record of the SDI encoder's length is short.
    IpEncoderParams ip {};
    ip.Port = 9;
    dev.ClearRules();
    // The command is echoed rightly, so only the length, 204 bytes where 210 are needed, is left
    // to refuse it.
    dev.OnPrefix(Hex("47 56 03"), Concat({ Hex("47 56 03"), kSdiRecord }));
    EXPECT_FALSE(SpEncoderReadParams(SelectedPeer("127.0.0.1"), kIpEncoderLayout, &ip));
    EXPECT_EQ(ip.Port, 9u);

    // A Get answered in the Set's form or another command, and a Set answered in the Get's
    // form or cut short, fail; the Get keeps the record it had.
    const struct {
        Bytes request;
        Bytes reply;
    } wrong[] = {
        { Hex("47 62 03"), Concat({ Hex("47 62 04"), kSdiRecord }) },
        { Hex("47 62 03"), Concat({ Hex("47 62 02"), kSdiRecord }) },
        { Hex("47 62 04"), Concat({ Hex("47 62 03"), kSdiRecord }) },
        { Hex("47 62 04"), Hex("47 62") },
    };
    for (const auto& c : wrong) {
        dev.ClearRules();
        dev.OnPrefix(c.request, c.reply);
        SdiEncoderParams kept {};
        kept.Port = 9;
        const ExchangeResult r = c.request[2] == kSpEncoderCmdGetParams
                                     ? SpEncoderReadParams(SelectedPeer("127.0.0.1"), kSdiEncoderLayout, &kept)
                                     : SpEncoderWriteParams(SelectedPeer("127.0.0.1"), kSdiEncoderLayout, kept);
        EXPECT_FALSE(r) << devsim::ToHex(c.reply);
        EXPECT_EQ(kept.Port, 9u);
    }
    SetSelectedDeviceProvider(old);
}

} // namespace
