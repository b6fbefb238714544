#pragma once
// What the single-record modulator and adapter pages share on the wire: a parameter
// record read with one command and written with another, both led by 47 and the device's
// type code.
//
//   Get  47 type get          -> 47 type get + record   1000 ms
//   Set  47 type set + record -> a datagram beginning 47 type set   3000 ms
//
// Each page's Record file gives its record's fields once (EncodeRecord / DecodeRecord of
// z/bytes.h) and a TParamCodec; the exchanges below serve every such page.
#include "z/bytes.h"
#include "z/namevalue.h"
#include "z/requests.h"
#include "z/scale.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

struct TParamCommands {
    uint8_t Type;
    uint8_t Get;
    uint8_t Set;
};

constexpr int kParamGetTimeoutMs = 1000;

// The record behind the echoed 3-byte read request; out is filled whole or not at all.
ExchangeResult ReadParamBytes(const Peer& peer, const TParamCommands& commands, std::span<uint8_t> out);
// The write header and the record; the reply must begin with the header.
ExchangeResult WriteParamBytes(const SelectedPeer& peer, const TParamCommands& commands,
                               std::span<const uint8_t> record);

// A page's record, its size and its commands.
template <typename Record, std::size_t N>
struct TParamCodec {
    TParamCommands Commands;
    std::array<uint8_t, N> (*Encode)(const Record&);
    bool (*Decode)(std::span<const uint8_t>, Record*);
};

// *record is replaced only by a whole record that decodes.
template <typename Record, std::size_t N>
ExchangeResult ReadParams(const Peer& peer, const TParamCodec<Record, N>& codec, Record* record)
{
    std::array<uint8_t, N> bytes {};
    const ExchangeResult result = ReadParamBytes(peer, codec.Commands, bytes);
    if (result && !codec.Decode(bytes, record))
        return { ExchangeStatus::ShortReply, result.length };
    return result;
}

template <typename Record, std::size_t N>
ExchangeResult WriteParams(const SelectedPeer& peer, const TParamCodec<Record, N>& codec, const Record& record)
{
    return WriteParamBytes(peer, codec.Commands, codec.Encode(record));
}

// The DVB-T lists that the DVB-T and the COFDM modulator share (text shown, code on the
// wire). The high- and the low-priority stream choose from the same rates.
inline constexpr TNameValue kDvbtGuardIntervals[] = { { "1/32", 0 }, { "1/16", 1 }, { "1/8", 2 }, { "1/4", 3 } };
inline constexpr TNameValue kDvbtConstellations[] = { { "QPSK", 0 }, { "16QAM", 1 }, { "64QAM", 2 } };
inline constexpr TNameValue kDvbtBandwidths[] = { { "8M", 0 }, { "7M", 1 }, { "6M", 2 } };
inline constexpr TNameValue kDvbtCodeRates[] = {
    { "1/2", 0 }, { "2/3", 1 }, { "3/4", 2 }, { "5/6", 3 }, { "7/8", 4 } };
inline constexpr TNameValue kDvbtAlphas[] = { { "NONE", 0 }, { "Alpha1", 1 }, { "Alpha2", 2 }, { "Alpha4", 3 } };

// The reference clock list and the delay offset's unit of the two MFN/SFN modulators
// (COFDM and DTMB), whose records carry these fields alike.
inline constexpr TNameValue kSfnModulatorExtClkSels[] = { { "Inner", 0 }, { "Outer", 1 }, { "Auto", 2 } };
constexpr TUnitScale kSfnModulatorDelayScale { 10000 };   // 0.0001 ms in the record, ms in the edit
