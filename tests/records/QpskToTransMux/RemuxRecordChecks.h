#pragma once
// The parameter records of the QPSK-to-TS multiplexer and the two-tuner remultiplexer differ
// in their input side; the output side (frequency, symbol rate, NIT, inversion, attenuation,
// QAM mode, annex, IF, lamps) and the way a record is decoded and encoded are the same, and
// their suites check those alike.
#include "devsim/FakeDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>

namespace remuxrecord {

struct OutputSide {
    uint32_t outFreq;       // 10 kHz
    uint32_t outSymbolRate; // ksymbol/s
    int nitInsert;
    int freqReverse;
    int rfAtt; // 0.1 dB
    int qamMode;
    int encodeMode;
    int centerFreqMode;
    int lockFlags;
};

template <class Params>
void ExpectOutputSide(const Params& p, const OutputSide& want)
{
    EXPECT_EQ(p.OutFreq, want.outFreq);
    EXPECT_EQ(p.OutSymbolRate, want.outSymbolRate);
    EXPECT_EQ(p.NitInsert, want.nitInsert);
    EXPECT_EQ(p.FreqReverse, want.freqReverse);
    EXPECT_EQ(p.RfAtt, want.rfAtt);
    EXPECT_EQ(p.QamMode, want.qamMode);
    EXPECT_EQ(p.EncodeMode, want.encodeMode);
    EXPECT_EQ(p.CenterFreqMode, want.centerFreqMode);
    EXPECT_EQ(p.LockFlags, want.lockFlags);
}

// What was decoded encodes back to the very bytes it came from.
template <class Params, class Encode>
void ExpectEncodesBackTo(Encode encode, const Params& p, const devsim::Bytes& record)
{
    const auto out = encode(p);
    EXPECT_EQ(devsim::Bytes(out.begin(), out.end()), record);
}

// A record one byte short is refused and leaves what it was to fill as it was; the suite
// checks the rest of what it gets back.
template <class Params, class Decode>
Params DecodeOneByteShort(Decode decode, const devsim::Bytes& record)
{
    Params p;
    p.OutFreq = 1234;
    EXPECT_FALSE(decode(std::span(record).first(record.size() - 1), &p));
    EXPECT_EQ(p.OutFreq, 1234u);
    return p;
}

} // namespace remuxrecord
