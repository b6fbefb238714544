// The DS3 QAM modulator's 16-byte record and its MODX configuration file.
#include "Partial/Ds3QamModulator/Ds3QamRecord.h"
#include "devsim/FakeDevice.h"
#include "records/QpskToTransMux/RemuxFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

namespace {

using devsim::Bytes;
using devsim::Concat;
using devsim::Hex;

// 474 MHz, 6.875 Msym/s, inversion on, 7.5 dB, 256 QAM, Annex B, 36 MHz, lamps 0x0A,
// DS3-4, byte 15 0x77.
const Bytes kRecord = Hex("28 B9 00 00 DB 1A 00 00 01 4B 04 01 00 0A 03 77");

TEST(Ds3QamParams, DecodesEveryFieldAndEncodesTheSameBytes)
{
    Ds3QamParams p;
    ASSERT_TRUE(DecodeDs3QamParams(kRecord, &p));
    EXPECT_EQ(p.OutFreq, 47400u);
    EXPECT_EQ(p.OutSymbolRate, 6875u);
    EXPECT_EQ(p.FreqReverse, 1);
    EXPECT_EQ(p.RfAtt, 75);
    EXPECT_EQ(p.QamMode, 4);
    EXPECT_EQ(p.EncodeMode, 1);
    EXPECT_EQ(p.CenterFreqMode, 0);
    EXPECT_EQ(p.LockFlags, 0x0A);
    EXPECT_EQ(p.Ds3Protocol, 3);
    EXPECT_EQ(p.Reserved15, 0x77);
    const Ds3QamBytes out = EncodeDs3QamParams(p);
    EXPECT_EQ(Bytes(out.begin(), out.end()), kRecord);

    Ds3QamParams untouched;
    untouched.OutFreq = 9;
    EXPECT_FALSE(DecodeDs3QamParams(std::span(kRecord).first(15), &untouched));
    EXPECT_EQ(untouched.OutFreq, 9u);
}

std::unique_ptr<ModxConfig> Config()
{
    auto c = std::make_unique<ModxConfig>();
    DecodeDs3QamParams(kRecord, &c->Params);
    PrgInfo one = remuxsim::Program(1, "One", 1);
    one.Channel = 1;
    one.Index = 0;
    PrgInfo two = remuxsim::Program(2, "Two", 0);
    two.Channel = 1;
    two.Index = 1;
    PrgInfo three = remuxsim::Program(3, "Three", 1);
    three.Channel = 2;
    three.Index = 0;
    c->Tables[0].Count = 2;
    c->Tables[0].Items[0] = one;
    c->Tables[0].Items[1] = two;
    c->Tables[1].Count = 1;
    c->Tables[1].Items[0] = three;
    c->PidPass[0].Count = 2;
    c->PidPass[0].Entries[0].OldPid = 0x0100;
    c->PidPass[0].Entries[0].NewPid = 0x1FFF;
    c->PidPass[0].Entries[1].OldPid = 0x0020;
    c->PidPass[0].Entries[1].NewPid = 0x0021;
    c->PidPass[1].Count = 0;
    return c;
}

Bytes Encoded(const ModxConfig& c)
{
    const QByteArray file = EncodeModxFile(c);
    return Bytes(file.begin(), file.end());
}

TEST(ModxFile, HoldsTheSignatureTheRecordTheTablesAsInMemoryAndTheSections)
{
    const auto c = Config();
    const Bytes file = Encoded(*c);
    ASSERT_EQ(file.size(), 121888u + 4 + 8 + 4);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 24), Concat({ Hex("4D 4F 44 58 00 00 00 00"), kRecord }));
    EXPECT_EQ(std::memcmp(file.data() + 24, &c->Tables[0], sizeof(PrgTable)), 0);
    EXPECT_EQ(std::memcmp(file.data() + 24 + 60932, &c->Tables[1], sizeof(PrgTable)), 0);
    EXPECT_EQ(Bytes(file.begin() + 121888, file.end()), Hex("08 00 00 00 01 00 1F FF 00 20 00 21 00 00 00 00"));

    auto back = std::make_unique<ModxConfig>();
    ASSERT_EQ(DecodeModxFile(file, back.get()), ModxStatus::Ok);
    EXPECT_EQ(Encoded(*back), file);
    EXPECT_EQ(back->PidPass[0].Count, 2);
    EXPECT_EQ(int(back->PidPass[0].Entries[0].NewPid), 0x1FFF);
    EXPECT_EQ(uint32_t(back->Tables[1].Items[0].ProgramNumber), 3u);

    const auto selection = ModxSelection(*back);
    EXPECT_EQ(selection[0], 1);
    EXPECT_EQ(selection[1], 0);
    EXPECT_EQ(selection[128], 1);
    EXPECT_EQ(std::count(selection.begin(), selection.end(), 0), 256 - 2);
}

TEST(ModxFile, AFileThatFailsAnyCheckIsRefusedWhole)
{
    const Bytes good = Encoded(*Config());
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        ModxStatus expected;
    } cases[] = {
        { "wrong signature", [](Bytes& f) { f[3] = 'Y'; }, ModxStatus::WrongSignature },
        { "three bytes", [](Bytes& f) { f.resize(3); }, ModxStatus::WrongSignature },
        { "ends in the record", [](Bytes& f) { f.resize(20); }, ModxStatus::Damaged },
        { "ends in the tables", [](Bytes& f) { f.resize(60000); }, ModxStatus::Damaged },
        { "no PID pass sections", [](Bytes& f) { f.resize(121888); }, ModxStatus::Damaged },
        { "channel 2's section missing", [](Bytes& f) { f.resize(f.size() - 4); }, ModxStatus::Damaged },
        { "one byte short", [](Bytes& f) { f.pop_back(); }, ModxStatus::Damaged },
        { "one byte more", [](Bytes& f) { f.push_back(0); }, ModxStatus::Damaged },
        { "129 programs", [](Bytes& f) { f[24] = 129; }, ModxStatus::Damaged },
        { "negative count", [](Bytes& f) { f[24 + 3] = 0x80; }, ModxStatus::Damaged },
        { "section of 65 entries", [](Bytes& f) { f[121888] = 4; f[121889] = 1; }, ModxStatus::Damaged },
        { "section length past 1024", [](Bytes& f) { f[121889] = 0x10; }, ModxStatus::Damaged },
        { "section not whole entries", [](Bytes& f) { f[121888] = 6; }, ModxStatus::Damaged },
        { "program under another channel", [](Bytes& f) { f[24 + 4] = 2; }, ModxStatus::Damaged },
        { "program at another index", [](Bytes& f) { f[24 + 4 + 476 + 4] = 5; }, ModxStatus::Damaged },
        { "33 streams", [](Bytes& f) { f[24 + 4 + 12] = 33; }, ModxStatus::Damaged },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = good;
        c.damage(file);
        auto config = Config();
        config->Params.Reserved15 = 0x42;
        EXPECT_EQ(DecodeModxFile(file, config.get()), c.expected);
        EXPECT_EQ(config->Params.Reserved15, 0x42);
    }
}

TEST(ModxFile, TablesOutOfRangeAreNotWritten)
{
    auto c = Config();
    c->Tables[1].Count = 129;
    EXPECT_TRUE(EncodeModxFile(*c).isEmpty());
    c = Config();
    c->PidPass[0].Count = 65;
    EXPECT_TRUE(EncodeModxFile(*c).isEmpty());
}

} // namespace
