// The 48-byte parameter record of the two-tuner QAM remultiplexer, byte by byte.
#include "Partial/D85/D85Record.h"
#include "devsim/FakeDevice.h"
#include "records/QpskToTransMux/RemuxRecordChecks.h"

#include <gtest/gtest.h>

namespace {

using devsim::Bytes;
using devsim::Hex;

// Tuner 1: 11000 / 10000 MHz, 27.5 Msym/s, 18 V, 22 kHz on, bytes 14-15 11 22; tuner 2:
// 12000 / 10600 MHz, 30 Msym/s, 13 V, off, bytes 30-31 33 44; out 474 MHz, 6.875 Msym/s,
// NIT on, no inversion, 7.5 dB, 64 QAM, Annex B, 36.15 MHz; lamps 0x05; byte 47 0x66.
const Bytes kRecord = Hex("F8 2A 00 00 10 27 00 00 6C 6B 00 00 01 01 11 22"
                          "E0 2E 00 00 68 29 00 00 30 75 00 00 00 00 33 44"
                          "28 B9 00 00 DB 1A 00 00 01 00 4B 02 01 01 05 66");

TEST(D85Params, DecodesEveryFieldInWireOrderAndEncodesTheSameBytes)
{
    D85Params p;
    ASSERT_TRUE(DecodeD85Params(kRecord, &p));
    EXPECT_EQ(p.Tuner[0].Satellite, 11000u);
    EXPECT_EQ(p.Tuner[0].Lnb, 10000u);
    EXPECT_EQ(p.Tuner[0].SymbolRate, 27500u);
    EXPECT_EQ(p.Tuner[0].LnbPolarisation, 1);
    EXPECT_EQ(p.Tuner[0].Tone22k, 1);
    EXPECT_EQ(p.Tuner[0].Reserved[0], 0x11);
    EXPECT_EQ(p.Tuner[0].Reserved[1], 0x22);
    EXPECT_EQ(p.Tuner[1].Satellite, 12000u);
    EXPECT_EQ(p.Tuner[1].Lnb, 10600u);
    EXPECT_EQ(p.Tuner[1].SymbolRate, 30000u);
    EXPECT_EQ(p.Tuner[1].LnbPolarisation, 0);
    EXPECT_EQ(p.Tuner[1].Tone22k, 0);
    EXPECT_EQ(p.Tuner[1].Reserved[1], 0x44);
    // 474 MHz, 6.875 Msym/s, NIT on, no inversion, 7.5 dB, 64 QAM, Annex B, 36.15 MHz, lamps 5.
    remuxrecord::ExpectOutputSide(p, { 47400, 6875, 1, 0, 75, 2, 1, 1, 5 });
    EXPECT_EQ(p.Reserved47, 0x66);
    remuxrecord::ExpectEncodesBackTo(EncodeD85Params, p, kRecord);
}

TEST(D85Params, OneByteShortIsRefusedAndLeavesTheRecord)
{
    remuxrecord::DecodeOneByteShort<D85Params>(DecodeD85Params, kRecord);
    EXPECT_EQ(kD85Kind.Type, 0x85);
    EXPECT_EQ(kD85Kind.ParamsSize, 48);
}

} // namespace
