/*
 * Turns the receiver-decoder's parameter record, program list and search state into bytes and
 * back, and runs the request and reply exchanges that carry them. One field list drives both
 * encoding and decoding of the record, so the two directions cannot drift apart. The read
 * exchanges decode only after a reply has been accepted, and they hand the exchange's result on to
 * the caller. The card helpers work on the two-bit codes inside the record's selection block and
 * need no exchange.
 */
#include "Partial/D78/D78Record.h"

#include "z/bytes.h"
#include "z/requests.h"
#include "z/segmented.h"

#include <algorithm>

namespace {

// The record in wire order, for both directions (see FieldU8 in z/bytes.h). The addresses
// are in network byte order, which is the address edit's value read big-endian.
constexpr auto D78Fields = [](auto& c, auto& p) {
    FieldBe32(c, p.SrcIp);
    FieldBe32(c, p.DestIp);
    FieldLe16(c, p.SrcPort);
    FieldLe16(c, p.DestPort);
    FieldLe16(c, p.PrgCnt);
    FieldLe16(c, p.AvSeq);
    FieldLe32(c, p.DvbsSatFreq);
    FieldLe32(c, p.DvbsLnbFreq);
    FieldLe32(c, p.DvbsSymbolRate);
    FieldLe32(c, p.DvbcFreq);
    // The fields above fill 32 bytes (two of 4, four of 2, four of 4), so this one lies at byte 32
    // and Reserved33 at byte 33. The order of the lines is the layout: a line moved, added or
    // dropped shifts everything after it.
    FieldU8(c, p.DvbcConstellation);
    FieldU8(c, p.Reserved33);
    FieldU8(c, p.Resolution);
    FieldU8(c, p.EnableIpOutput);
    FieldLe32(c, p.DvbcSymbolRate);
    FieldLe32(c, p.DvbtFreq);
    FieldU8(c, p.DvbsVolLnb);
    FieldU8(c, p.Dvbs22KHz);
    FieldU8(c, p.DvbtBandwidth);
    FieldU8(c, p.DvbtTransMode);
    FieldU8(c, p.TunerType);
    FieldU8(c, p.SrcInterface);
    FieldU8(c, p.HardwareType);
    FieldU8(c, p.ResetCount);
    FieldU8(c, p.SearchCount);
    FieldU8(c, p.SubtitleEnable);
    FieldU8(c, p.Volume);
    FieldU8(c, p.AudioSelect);
    FieldBytes(c, p.CardSelection);
    FieldBytes(c, p.Reserved88);
    FieldU8(c, p.SignalStrength);
    FieldU8(c, p.SignalQuality);
    FieldBytes(c, p.Reserved94);
};

constexpr uint8_t kGetRequest[] = { 0x47, uint8_t(kD78Type), kD78CmdGetParams };
constexpr uint8_t kListRequest[] = { 0x47, uint8_t(kD78Type), kD78CmdProgramList };
constexpr uint8_t kSearchRequest[] = { 0x47, uint8_t(kD78Type), kD78CmdSearchState };

// Where program i's two bits sit: the first of four programs in bits 7-6.
constexpr int CardShift(int program) { return 6 - 2 * (program % 4); }

} // namespace

D78Bytes EncodeD78Params(const D78Params& params)
{
    return EncodeRecord<kD78ParamsSize>(params, D78Fields);
}

bool DecodeD78Params(std::span<const uint8_t> in, D78Params* params)
{
    return DecodeRecord(in, kD78ParamsSize, params, D78Fields);
}

int D78VolumeMax(int hardwareType)
{
    switch (hardwareType) {
    case kD78HardwareSd: return kD78VolumeMaxSd;
    case kD78HardwareHd: return kD78VolumeMaxHd;
    default: return 0;
    }
}

bool DecodeD78ProgramList(std::span<const uint8_t> data, std::vector<D78Program>* programs)
{
    const std::size_t count = data.size() / kD78ProgramEntrySize;
    // With 38-byte entries, 80 bytes give 2 entries and leave 4 bytes over, while 9766 bytes give
    // 257 entries and are refused before the vector is allocated.
    if (count > std::size_t(kD78MaxPrograms))
        return false;
    std::vector<D78Program> list(count);
    ByteReader r(data);
    for (D78Program& program : list) {
        r.Skip(2);
        const std::span<const uint8_t> name = r.View(kD78ProgramNameSize);
        const auto end = std::find(name.begin(), name.end(), uint8_t(0));
        program.Name = QByteArray(reinterpret_cast<const char*>(name.data()), int(end - name.begin()));
        program.Scrambled = r.U8() == 1;
        r.Skip(3);
    }
    if (!r.Ok())
        return false;
    *programs = std::move(list);
    return true;
}

D78CardCode D78CardOf(std::span<const uint8_t, 32> block, int program)
{
    return D78CardCode((block[std::size_t(program / 4)] >> CardShift(program)) & 3);
}

void SetD78CardOf(std::span<uint8_t, 32> block, int program, D78CardCode code)
{
    uint8_t& byte = block[std::size_t(program / 4)];
    const int shift = CardShift(program);
    // Program index 5 is in byte 1 with shift 4: the mask clears bits 5-4, and code 2 then puts
    // 0x20 there.
    byte = uint8_t((byte & ~(3 << shift)) | ((code & 3) << shift));
}

ExchangeResult D78ReadParams(const Peer& peer, D78Params* params)
{
    D78Bytes record;
    const ExchangeResult result = ReadAfterEcho(peer, kGetRequest, record, kD78ReadTimeoutMs);
    // The buffer is exactly 96 bytes, so decoding cannot come up short and its result needs no
    // check.
    if (result)
        DecodeD78Params(record, params);
    return result;
}

ExchangeResult D78WriteParams(const SelectedPeer& peer, const D78Params& params)
{
    const uint8_t header[] = { 0x47, uint8_t(kD78Type), kD78CmdSetParams };
    return WriteWithEcho(peer, header, EncodeD78Params(params));
}

ExchangeResult D78ReadProgramList(const Peer& peer, std::vector<D78Program>* programs)
{
    // The list's datagrams carry a header of the request's three bytes only.
    std::vector<uint8_t> reply;
    const ExchangeResult result = RequestSegmented(peer, kListRequest, int(sizeof kListRequest),
                                                   kD78ListHeaderSize, kD78ReadTimeoutMs, &reply);
    if (!result)
        return result;
    // The reply vector still starts with the three header bytes; the entries begin behind them.
    const auto data = std::span<const uint8_t>(reply).subspan(kD78ListHeaderSize);
    // An exchange that worked but brought too many entries is turned into a failure here, with the
    // received length kept.
    if (!DecodeD78ProgramList(data, programs))
        return { ExchangeStatus::ShortReply, result.length };
    return result;
}

ExchangeResult D78ReadSearchState(const Peer& peer, D78SearchState* state)
{
    std::array<uint8_t, kD78SearchStateSize> bytes;
    const ExchangeResult result = ReadAfterEcho(peer, kSearchRequest, bytes, kD78ReadTimeoutMs);
    if (result)
        *state = { bytes[0], bytes[1], bytes[2], bytes[3], bytes[4] };
    return result;
}
