/*
 * Checks the 44-byte D76 record in both directions, the scaling of typed symbol rates and
 * frequencies to device units, the symbol rate limit per mode, and the read and write exchanges.
 * Decoding starts from kRecord and encoding from fields set by hand, so each direction is compared
 * with written-out bytes before the round trip joins them. The exchange test replaces the global
 * selected device provider and has to put the old one back.
 */
#include "Partial/D76/D76Record.h"

#include "devsim/FakeDevice.h"
#include "support/BadAnswers.h"
#include "z/devnode.h"
#include "z/scale.h"

#include <QString>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using devsim::Bytes;
using devsim::Hex;

// A record as the modulator sends it, field by field.
const Bytes kRecord = Hex("01 02 03 01 04 01 09 A5" // QPSK, clock auto, auto(ASI2), 0.25, 7/8, pilot, MODCOD 9, reserved
                          "6C 6B 00 00"             // 27500 ksym/s
                          "80 65 26 80"             // 2150000000 Hz
                          "3B 01 00 00"             // 315 (31.5 dB)
                          "C8 00 00 00"             // I fine 200
                          "11 00 00 00"             // Q fine 17
                          "0F 03 01 00"             // coarse I 15, Q 3; offset I B, Q A
                          "E8 03 00 00"             // I DAC 1000
                          "01 02 00 00"             // Q DAC 513
                          "01 01 5A C3");           // modulation, inverted, reserved

// Eight single bytes come first, then 32-bit values, low byte first, from byte 8. The coarse and
// A/B bytes sit at 28 to 31, between the fine and DAC values. RF 80 65 26 80 is 2150000000, above
// the signed 32-bit range, so the field has to stay unsigned.
TEST(D76Record, DecodesEveryFieldAtItsOffset)
{
    ASSERT_EQ(kRecord.size(), 44u);
    D76Params p {};
    ASSERT_TRUE(DecodeD76Params(kRecord, &p));
    EXPECT_EQ(p.ModulateState, 1);
    EXPECT_EQ(p.RefenceClock, 2);
    EXPECT_EQ(p.InputSelect, 3);
    EXPECT_EQ(p.RollOff, 1);
    EXPECT_EQ(p.ConvRate, 4);
    EXPECT_EQ(p.PilotInsert, 1);
    EXPECT_EQ(p.ModuCodeSel, 9);
    EXPECT_EQ(p.Reserved7, 0xA5);
    EXPECT_EQ(p.SymbolRate, 27500u);
    EXPECT_EQ(p.RF, 2150000000u);
    EXPECT_EQ(p.RF_ATT, 315u);
    EXPECT_EQ(p.I_FineAdj, 200u);
    EXPECT_EQ(p.Q_FineAdj, 17u);
    EXPECT_EQ(p.I_CoarseAdj, 15);
    EXPECT_EQ(p.Q_CoarseAdj, 3);
    EXPECT_EQ(p.I_SelAB, 1);
    EXPECT_EQ(p.Q_SelAB, 0);
    EXPECT_EQ(p.I_DACOffset, 1000u);
    EXPECT_EQ(p.Q_DACOffset, 513u);
    EXPECT_EQ(p.ModulateOn, 1);
    EXPECT_EQ(p.SpecInvert, 1);
    EXPECT_EQ(p.Reserved42[0], 0x5A);
    EXPECT_EQ(p.Reserved42[1], 0xC3);
}

// Fields left unset must encode as zero, so a value written to the wrong place shows up in the hex
// text. I_FineAdj 0x01020304 has four different bytes and pins the byte order: 04 03 02 01.
TEST(D76Record, EncodesFieldsToTheDeviceBytes)
{
    D76Params p {};
    p.ModulateState = 2;
    p.ConvRate = 3;
    p.ModuCodeSel = 17;
    p.Reserved7 = 0x7E;
    p.SymbolRate = 1001;
    p.RF = 950100000;
    p.RF_ATT = 5;
    p.I_FineAdj = 0x01020304;
    p.Q_CoarseAdj = 9;
    p.Q_SelAB = 1;
    p.Q_DACOffset = 0xFFFFFFFF;
    p.ModulateOn = 2;
    p.Reserved42[1] = 0x80;
    const D76Bytes encoded = EncodeD76Params(p);
    Bytes out(encoded.begin(), encoded.end());
    EXPECT_EQ(devsim::ToHex(out), devsim::ToHex(Hex("02 00 00 00 03 00 11 7E"
                                                    "E9 03 00 00"
                                                    "20 60 A1 38"
                                                    "05 00 00 00"
                                                    "04 03 02 01"
                                                    "00 00 00 00"
                                                    "00 09 00 01"
                                                    "00 00 00 00"
                                                    "FF FF FF FF"
                                                    "02 00 00 80")));

    // The round trip covers the reserved bytes A5, 5A and C3 too: what the device sent there must
    // go back unchanged.
    D76Params back {};
    ASSERT_TRUE(DecodeD76Params(kRecord, &back));
    const D76Bytes again = EncodeD76Params(back);
    EXPECT_EQ(Bytes(again.begin(), again.end()), kRecord);
}

// Both a record one byte short and an empty span are refused. They share one p, so RF still being
// 123 at the end covers both calls.
TEST(D76Record, ShortInputIsRefusedAndLeavesTheRecord)
{
    D76Params p {};
    p.RF = 123;
    EXPECT_FALSE(DecodeD76Params(std::span<const uint8_t>(kRecord.data(), 43), &p));
    EXPECT_FALSE(DecodeD76Params({}, &p));
    EXPECT_EQ(p.RF, 123u);
}

// Decimal fractions such as 950.1 have no exact double, so a product may land just beside the
// whole number; the scaling must still give the exact unit. For c = 95010 the text is 950.1 and
// the result 950100000. ASSERT stops at the first miss instead of reporting thousands.
TEST(D76Record, EveryValueTheLimitsAllowTravelsAsTyped)
{
    // Each symbol rate on the 0.001 Msym/s grid and each RF on the 0.01 MHz grid, as the
    // exit checks leave them in the edit.
    for (uint32_t k = 1000; k <= 45000; ++k) {
        const double typed = QString::number(k / 1000.0, 'g', 15).toDouble();
        ASSERT_EQ(ScaleToUnits(typed, kD76SymbolRateScale.unitsPerShown), k) << typed;
    }
    // The top value, 215000 * 10000 = 2150000000, fits only because the arithmetic is unsigned.
    for (uint32_t c = 95010; c <= 215000; ++c) {
        const double typed = QString::number(c / 100.0, 'g', 15).toDouble();
        ASSERT_EQ(ScaleToUnits(typed, kD76RfScale.unitsPerShown), c * 10000u) << typed;
    }
}

// Modes 0 and 1 allow 45, mode 2 allows 30. For other modes, negative ones included, the function
// returns false and the test makes no demand on max, so a caller should look at the result first.
TEST(D76Record, SymbolRateLimitFollowsTheMode)
{
    struct Case {
        int mode;
        bool limited;
        double max;
    } const cases[] = { { 0, true, 45 }, { 1, true, 45 }, { 2, true, 30 }, { 3, false, 0 }, { -1, false, 0 } };
    for (const Case& c : cases) {
        double max = -7;
        EXPECT_EQ(D76SymbolRateMax(c.mode, &max), c.limited) << c.mode;
        if (c.limited) {
            EXPECT_EQ(max, c.max) << c.mode;
        }
    }
}

TEST(D76Record, OnlyTheRightAnswerIsTaken)
{
    devsim::FakeDevice dev;
    // The provider points at this local object, so the old one must be restored before the test
    // returns; otherwise later code would follow a dangling pointer. The write needs the provider
    // because it goes through SelectedPeer, while the read uses the Peer it is given.
    FixedSelectedDevice selected { kD76Type, "127.0.0.1", dev.Port() };
    ISelectedDevice* old = SetSelectedDeviceProvider(&selected);
    const Bytes read = devsim::Concat({ Hex("47 76 03"), kRecord });
    const std::vector<badanswers::Exchange> exchanges {
        { "parameters read", true, Hex("47 76 03"), read, 3, {},
          [](const Peer& p, bool* taken) {
              // ModulateState starts at 0 and kRecord carries 1, so a non-zero value means the
              // reply reached the record.
              D76Params params {};
              const ExchangeResult r = D76ReadParams(p, &params);
              *taken = params.ModulateState != 0;
              return r;
          } },
        { "parameters write", false, Hex("47 76 04"), Hex("47 76 04"), 3, read,
          [](const Peer&, bool*) { return D76WriteParams(SelectedPeer("127.0.0.1"), D76Params {}); } },
    };
    badanswers::ExpectOnlyTheRightAnswerTaken(dev, Peer { dev.Ip(), dev.Port() }, exchanges);
    SetSelectedDeviceProvider(old);
}

} // namespace
