/*
 * Checks the analog modulator's serial protocol at three levels: the bytes of request frames, the
 * acceptance and decoding of replies, and a write exchange over a line. Expected values are
 * written out as literal bytes, so a change of layout, byte order or checksum range shows up as a
 * mismatch. The reply constants are shared by the acceptance and decoding tests, which copy them
 * before altering a byte. Only the last test opens a serial line, with a fake device that plays
 * scripted answers; the others work purely in memory.
 */
#include "Partial/AnalogModulator/AnalogModRecord.h"

#include "common/Partial/AnalogModulator/FakeAnalogModulator.h"
#include "devsim/FakeDevice.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using devsim::Bytes;
using devsim::Hex;

// Copies the viewed bytes into an owning Bytes, because std::span has no operator== to compare
// with an expected frame.
Bytes Of(std::span<const uint8_t> view)
{
    return Bytes(view.begin(), view.end());
}

TEST(AnalogModCrc, IsCrc16Arc)
{
    const std::string check = "123456789";
    // The length comes from size(), so the string's terminating zero stays out of the checksum.
    EXPECT_EQ(Crc16Arc(std::span(reinterpret_cast<const uint8_t*>(check.data()), check.size())), 0xBB3D);
    // Empty input returns the starting value of the CRC, which is 0.
    EXPECT_EQ(Crc16Arc({}), 0);
    // These three bytes are the address and command of the first frame below, whose last two bytes
    // are 50 03. The CRC therefore leaves out the leading 10 01 and the closing 10 03, and is sent
    // low byte first.
    EXPECT_EQ(Crc16Arc(Hex("01 00 04")), 0x0350);
}

TEST(AnalogModFrames, AreBuiltByteForByte)
{
    struct Case {
        uint16_t address;
        uint8_t command;
        Bytes payload;
        Bytes frame;
    };
    // Layout of a request: 10 01, address low byte first, command, payload, 10 03, CRC. The
    // frequency payload runs the other way, high byte first: 00 00 B8 15 is 47125.
    const Case cases[] = {
        { 1, kAmReadChannel, {}, Hex("10 01 01 00 04 10 03 50 03") },
        { 1, kAmWriteFrequency, Hex("00 00 B8 15"), Hex("10 01 01 00 91 00 00 B8 15 10 03 5E D2") },
        { 5, kAmWriteAttenuation, Hex("0C"), Hex("10 01 05 00 92 0C 10 03 6D A9") },
        // Address 16 is the byte 0x10 once: nothing is doubled.
        { 16, kAmReadChannel, {}, Hex("10 01 10 00 04 10 03 00 06") },
        // The new address of 0x48 goes low byte first.
        { 1, kAmWriteAddress, Hex("07 00"), Hex("10 01 01 00 48 07 00 10 03 BF E6") },
    };
    for (const Case& c : cases) {
        const AnalogModSerialFrame frame = MakeAnalogModFrame(c.address, c.command, c.payload);
        EXPECT_EQ(Of(frame.View()), c.frame) << devsim::ToHex(c.frame);
        // The size is recovered from the frame's own bytes and must agree with what the builder
        // produced.
        EXPECT_EQ(AnalogModFrameSize(c.frame), c.frame.size());
    }
    // A payload of another size than the command's, or a command outside the set: no frame.
    EXPECT_EQ(MakeAnalogModFrame(1, kAmWriteAttenuation, Hex("0C 0D")).Size, 0u);
    EXPECT_EQ(MakeAnalogModFrame(1, kAmReadChannel, Hex("00")).Size, 0u);
    EXPECT_EQ(MakeAnalogModFrame(1, 0x55).Size, 0u);
    // Four bytes end before the command byte at index 4, so no size can be found and the result is
    // 0.
    EXPECT_EQ(AnalogModFrameSize(Hex("10 01 01 00")), 0u);
}

TEST(AnalogModFrames, EveryCommandHasItsSizeAndRoom)
{
    // frameSize is the whole request: the fixed overhead of 9 bytes plus the payload, so 13 for
    // the four bytes of a frequency.
    struct Case {
        uint8_t command;
        std::size_t frameSize;
        std::size_t room;
    };
    const Case cases[] = {
        { kAmReadChannel, 9, 35 },  { kAmReadDevice, 9, 35 },       { kAmReadVersion, 9, 35 },
        { kAmReadEquipment, 9, 35 }, { kAmReadSmcType, 9, 35 },     { kAmReadSerial, 9, 35 },
        { kAmReadDate, 9, 35 },     { kAmWriteAddress, 11, 11 },    { kAmWriteFrequency, 13, 15 },
        { kAmWriteAttenuation, 10, 12 }, { kAmWriteVideo, 10, 15 }, { kAmWriteAudio, 10, 10 },
        { kAmWriteAvRatio, 10, 10 }, { kAmWriteSerial, 25, 30 },    { kAmWriteDate, 19, 30 },
    };
    for (const Case& c : cases) {
        const AnalogModCommand* command = FindAnalogModCommand(c.command);
        // Must be an ASSERT, since the pointer is dereferenced right after it.
        ASSERT_NE(command, nullptr) << int(c.command);
        EXPECT_EQ(kAmFrameOverhead + command->PayloadSize, c.frameSize) << int(c.command);
        EXPECT_EQ(command->Room, c.room) << int(c.command);
    }
    // Ties the two tables together: a command added to kAnalogModCommands fails here until it gets
    // a row above.
    EXPECT_EQ(std::size(kAnalogModCommands), std::size(cases));
}

// Replies as a device sends them, CRCs worked out by hand.
const Bytes kChannel = Hex("10 02 01 00 04 00 00 B8 15 21 01 09 14 00 00 10 03 21 4B");
const Bytes kDevice = Hex("10 02 01 00 9F 00 00 00 00 00 00 33 38 2E 30 30 00 00 B8 15 00 00 D2 F0 10 03 3D 5A");
// Eight text bytes follow the 00 at index 5, which puts 10 03 at 14 and 15 and the CRC at 16 and
// 17.
const Bytes kVersion = Hex("10 02 01 00 17 00 56 31 2E 30 32 2E 30 33 10 03 94 B7");
const Bytes kEquipment = Hex("10 02 01 00 9E 00 41 4E 41 4C 4F 47 2D 4D 4F 44 2D 30 30 30 31 00 10 03 5D C1");
const Bytes kSmcType = Hex("10 02 01 00 1E 00 00 03 10 03 47 F8");
const Bytes kSerial = Hex("10 02 01 00 18 00 31 32 33 34 35 36 37 38 39 30 31 32 33 34 35 36 10 03 98 D4");
const Bytes kDate = Hex("10 02 01 00 1A 00 32 30 30 34 2D 31 31 2D 31 34 10 03 AB CE");

TEST(AnalogModReplies, CountOnlyWhenTheyReachTheirCrcCarryTheCommandAndMatch)
{
    struct Case {
        const char* what;
        Bytes reply;
        uint8_t command;
        bool accepted;
    };
    Bytes badCrc = kChannel;
    // Flips one bit of the CRC's high byte and leaves the length and all other bytes valid, so the
    // checksum alone can cause the refusal.
    badCrc.back() ^= 0x01;
    Bytes longer = kChannel;
    // Surplus bytes must not matter: the CRC is looked for where the command's reply ends, not at
    // the end of the buffer.
    longer.insert(longer.end(), { 0x10, 0x02 });
    const Case cases[] = {
        { "channel", kChannel, kAmReadChannel, true },
        { "bytes behind the reply", longer, kAmReadChannel, true },
        { "one byte short", Bytes(kChannel.begin(), kChannel.end() - 1), kAmReadChannel, false },
        { "bad CRC", badCrc, kAmReadChannel, false },
        { "another command's reply", kChannel, kAmReadDevice, false },
        { "the request itself", Hex("10 01 01 00 04 10 03 50 03"), kAmReadChannel, false },
        { "nothing", {}, kAmReadChannel, false },
        { "a write command", kChannel, kAmWriteAttenuation, false },
        { "version, CRC at 16 and 17", kVersion, kAmReadVersion, true },
        { "SMC type", kSmcType, kAmReadSmcType, true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnalogModReplyAccepted(c.reply, c.command), c.accepted) << c.what;
}

// Several modulators share the line: a reply counts for the address asked only.
TEST(AnalogModReplies, CountOnlyFromTheAddressAsked)
{
    // Address 0x0101 shares its low byte with the reply's 01 00, so this row fails if only one
    // address byte is compared.
    const struct {
        const char* what;
        uint16_t address;
        bool accepted;
    } cases[] = {
        { "the address asked", 1, true },
        { "another address", 2, false },
        { "another high byte", 0x0101, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnalogModReplyAccepted(kChannel, c.address, kAmReadChannel), c.accepted) << c.what;
    Bytes badCrc = kChannel;
    badCrc.back() ^= 0x01;
    EXPECT_FALSE(AnalogModReplyAccepted(badCrc, 1, kAmReadChannel));
}

TEST(AnalogModReplies, DecodeFieldByField)
{
    // The data starts at index 5: 00 00 B8 15 is the frequency, high byte first, then one byte
    // each for 21, 01, 09 and 14, and 00 00 for the video depth.
    AnalogModChannel channel;
    ASSERT_TRUE(DecodeAnalogModChannel(kChannel, &channel));
    EXPECT_EQ(channel.Frequency, 47125u);
    EXPECT_EQ(channel.Attenuation, 0x21);
    EXPECT_EQ(channel.OutputLevel, 1);
    EXPECT_EQ(channel.AvRatio, 9);
    EXPECT_EQ(channel.AudioDeviation, 20);
    EXPECT_EQ(channel.VideoDepth, 0);

    AnalogModDevice device;
    ASSERT_TRUE(DecodeAnalogModDevice(kDevice, &device));
    EXPECT_EQ(AnalogModText(device.IntermediateFrequency), "38.00");
    EXPECT_EQ(device.VideoCarrier, 47125u);
    EXPECT_EQ(device.AudioCarrier, 54000u);

    AnalogModVersion version;
    ASSERT_TRUE(DecodeAnalogModVersion(kVersion, &version));
    EXPECT_EQ(AnalogModText(version), "V1.02.03");
    AnalogModEquipment equipment;
    ASSERT_TRUE(DecodeAnalogModEquipment(kEquipment, &equipment));
    // The field's closing 00 does not appear in the text.
    EXPECT_EQ(AnalogModText(equipment), "ANALOG-MOD-0001");
    uint8_t smc = 0;
    ASSERT_TRUE(DecodeAnalogModSmcType(kSmcType, &smc));
    EXPECT_EQ(smc, 3);
    AnalogModSerial serial;
    ASSERT_TRUE(DecodeAnalogModSerial(kSerial, &serial));
    EXPECT_EQ(AnalogModDigitsText(serial), "1234567890123456");
    AnalogModDate date;
    ASSERT_TRUE(DecodeAnalogModDate(kDate, &date));
    EXPECT_EQ(AnalogModDateText(date), "2004/11/14");
}

TEST(AnalogModReplies, ARefusedReplyLeavesTheRecord)
{
    AnalogModChannel channel;
    // A marker value: it must survive a reply that is one byte short and an intact reply to
    // another command.
    channel.Frequency = 777;
    EXPECT_FALSE(DecodeAnalogModChannel(Bytes(kChannel.begin(), kChannel.end() - 1), &channel));
    EXPECT_FALSE(DecodeAnalogModChannel(kDevice, &channel));
    EXPECT_EQ(channel.Frequency, 777u);
    uint8_t smc = 9;
    EXPECT_FALSE(DecodeAnalogModSmcType(kChannel, &smc));
    EXPECT_EQ(smc, 9);
}

TEST(AnalogModValues, EntriesBecomeFieldsAndFieldsTexts)
{
    uint32_t units = 0;
    struct Frequency {
        double mhz;
        bool fits;
        uint32_t units;
    };
    // Units are hundredths of a MHz, so 471.25 becomes 47125. The largest entry that fits gives
    // 4294967295, the uint32_t maximum; one hundredth more is refused, as is anything negative.
    const Frequency frequencies[] = {
        { 471.25, true, 47125 }, { 471.13, true, 47113 }, { 0, true, 0 },
        { 42949672.95, true, 4294967295u }, { 42949672.96, false, 0 }, { 1e12, false, 0 }, { -0.01, false, 0 },
    };
    for (const Frequency& f : frequencies) {
        // Reset before each call, so that a refused entry can be seen to leave the output
        // untouched.
        units = 12345;
        EXPECT_EQ(AnalogModFrequencyUnits(f.mhz, &units), f.fits) << f.mhz;
        EXPECT_EQ(units, f.fits ? f.units : 12345u) << f.mhz;
    }
    // Half-dB steps, with the remainder dropped: 3.3 * 2 = 6.6 becomes 6.
    EXPECT_EQ(AnalogModAttenuationUnits(3.3), 6);
    EXPECT_EQ(AnalogModAttenuationUnits(16), 32);
    EXPECT_EQ(AnalogModAttenuationDb(33), 16.5);
    // Half-dB steps counted from 8: (12.5 - 8) * 2 = 9. The way back yields a negative ratio, so 9
    // reads as -12.5.
    EXPECT_EQ(AnalogModAvRatioUnits(12.5), 9);
    EXPECT_EQ(AnalogModAvRatioUnits(8), 0);
    EXPECT_EQ(AnalogModAvRatioUnits(22), 28);
    EXPECT_EQ(AnalogModAvRatioDb(9), -12.5);
    EXPECT_EQ(AnalogModVideoDepthPercent(853), 85.3);

    AnalogModSerial serial {};
    ASSERT_TRUE(AnalogModSerialPayload("123", &serial));
    // Short serials are filled up with the character '0' on the right, not with zero bytes.
    EXPECT_EQ(Bytes(serial.begin(), serial.end()), Bytes({ '1', '2', '3', '0', '0', '0', '0', '0', '0', '0', '0', '0',
                                                           '0', '0', '0', '0' }));
    ASSERT_TRUE(AnalogModSerialPayload("ABCDEFGHIJKLMNOP", &serial));
    EXPECT_EQ(serial[15], 'P');
    EXPECT_FALSE(AnalogModSerialPayload("ABCDEFGHIJKLMNOPQ", &serial));
    EXPECT_FALSE(AnalogModSerialPayload(QString::fromUtf8("12\u00E9"), &serial));
    // Still the 'A' of the accepted serial: neither the 17-character entry nor the non-ASCII one
    // wrote to the output.
    EXPECT_EQ(serial[0], 'A');

    AnalogModDate date {};
    // Only the first ten characters are taken; a shorter entry is refused, not padded.
    ASSERT_TRUE(AnalogModDatePayload("2004-11-14xyz", &date));
    EXPECT_EQ(std::string(date.begin(), date.end()), "2004-11-14");
    EXPECT_FALSE(AnalogModDatePayload("2004-11-1", &date));
    // Ten characters long, so it is the non-ASCII separators, not the length, that get it refused.
    EXPECT_FALSE(AnalogModDatePayload(QString::fromUtf8("2004\u00B711\u00B714"), &date));

    // Every byte is shown as its distance from "0"; the date code shows "/" below "0".
    EXPECT_EQ(AnalogModDigitsText(Hex("41 30 00")), "170-48");
    EXPECT_EQ(AnalogModDateText(Hex("32 2D 20 39")), "2//9");
}

// A write counts only when the device acknowledges it (10 06 first); a refusal, the
// bytes the other way round, a lone 10 or silence leave it unacknowledged.
TEST(AnalogModExchanges, AWriteCountsOnlyWhenAcknowledged)
{
    FakeAnalogModulator dev;
    const AnalogModSerialFrame frame = MakeAnalogModFrame(1, kAmWriteAttenuation, Bytes { 4 });
    // Size 0 means no frame was built, and the exchanges below would then prove nothing.
    ASSERT_GT(frame.Size, 0u);
    const struct {
        Bytes reply;
        AmOutcome outcome;
    } cases[] = {
        { Hex("10 06 01 00 92"), AmOutcome::Done },
        { Hex("10 06"), AmOutcome::Done },
        { Hex("10 15 01 00 92"), AmOutcome::Failed },
        { Hex("06 10 01 00 92"), AmOutcome::Failed },
        { Hex("10"), AmOutcome::Failed },
        { {}, AmOutcome::Failed },
    };
    for (const auto& c : cases) {
        // Script the answer before the line is opened and written to; each case also gets a fresh
        // SerialLine.
        dev.Replace(kAmWriteAttenuation, { c.reply });
        SerialLine line;
        ASSERT_EQ(line.Open(dev.Path(), kAmShortReadTimeouts), SerialOpenResult::Opened);
        // 12 is the Room listed for kAmWriteAttenuation in the command table. The bare 10 06 row
        // shows that the two leading bytes are enough for Done.
        EXPECT_EQ(AnalogModWrite(line, frame, 12), c.outcome) << devsim::ToHex(c.reply);
    }
}

} // namespace
