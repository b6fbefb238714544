/*
 * Turns the ISDB-T modulator's structs into wire bytes and back, and runs the page's request and
 * reply exchanges. The field lists are generic lambdas that accept a writer or a reader, so one
 * list fixes the byte layout for both directions. An exchange puts a command byte behind 47 83,
 * sends the request, has the start of the reply compared with it and, where data is expected,
 * passes the reply to a decoder. The list, program and pass decoders fill a local value and assign
 * it only once it is accepted. Apart from constant tables, no state is kept between calls.
 */
#include "Partial/D83/D83Record.h"

#include "z/bytes.h"

namespace {

constexpr uint8_t kCmdParse = 0x10;
constexpr uint8_t kCmdListHeader = 0x11;
constexpr uint8_t kCmdSiTableLayer = 0x12;
constexpr uint8_t kCmdProgram = 0x13;
constexpr uint8_t kCmdProgramLayers = 0x14;
constexpr uint8_t kCmdStatus = 0x15;
constexpr uint8_t kCmdReadPass = 0x16;
constexpr uint8_t kCmdWritePass = 0x17;
constexpr int kReplyRoom = 1024;
// The echo check covers bytes 0 to 2 of a program reply; bytes 3 to 7 are skipped without being
// compared.
constexpr std::size_t kProgramOffset = 8;
// What an answer repeats of its request: 47 83 and the command; for the pass lists also
// the layer they are for.
constexpr std::size_t kCommandEcho = 3;
// Comparing the layer byte too keeps a late answer for layer 1 from being taken as the list of
// layer 2.
constexpr std::size_t kLayerEcho = 4;
constexpr std::size_t kListHeaderSize = 8;

// Overloads for writer and reader let the shared field list name a signed 16-bit field once. The
// cast keeps the bit pattern: -2 travels as FE FF and reads back as -2.
void FieldLeS16(ByteWriter& w, int16_t field) { w.Le16(uint16_t(field)); }
void FieldLeS16(ByteReader& r, int16_t& field) { field = int16_t(r.Le16()); }

// Five single bytes and three reserved ones make 8 bytes per layer.
constexpr auto LayerFields = [](auto& c, auto& l) {
    FieldU8(c, l.PartialReception);
    FieldU8(c, l.InterleaveLen);
    FieldU8(c, l.CarrierMod);
    FieldU8(c, l.CodeRate);
    FieldU8(c, l.Segments);
    FieldBytes(c, l.Reserved);
};

// The record in wire order, for both directions (see FieldU8 in z/bytes.h).
constexpr auto D83Fields = [](auto& c, auto& p) {
    // The order of these lines is the wire layout, so moving one shifts what follows it. The
    // number in a Reserved name is its byte offset, which helps when checking: Reserved18 follows
    // 18 bytes of fields.
    FieldLe16(c, p.Status);
    FieldU8(c, p.TsInput);
    FieldU8(c, p.NetMode);
    FieldLeS16(c, p.SfnSipInfo);
    FieldLe16(c, p.SfnBroadcastAddr);
    FieldLe32(c, p.SfnDelay);
    FieldLeS32(c, p.SfnFreqOffset);
    FieldLe16(c, p.SfnOutputPower);
    FieldBytes(c, p.Reserved18);
    FieldLeS32(c, p.SfnManualOffset);
    FieldBytes(c, p.Reserved24);
    FieldU8(c, p.RefClock);
    FieldU8(c, p.TransMode);
    FieldU8(c, p.GuardInterval);
    FieldBytes(c, p.Reserved31);
    FieldU8(c, p.DemuxEnable);
    // Three layers of 8 bytes fill bytes 36 to 59, so RfFreq starts at 60.
    for (auto& layer : p.Layer)
        LayerFields(c, layer);
    FieldLe32(c, p.RfFreq);
    FieldU8(c, p.RfAtt);
    FieldBytes(c, p.Reserved65);
    FieldLe32(c, p.IfFreq);
    FieldLe32(c, p.IfAtt);
    FieldU8(c, p.ModuOn);
    FieldU8(c, p.SpecInvert);
    FieldU8(c, p.LinearDpd);
    FieldU8(c, p.NonLinearDpd);
    FieldU8(c, p.InsertNit);
    FieldBytes(c, p.Reserved81);
};

constexpr auto ProgramFields = [](auto& c, auto& p) {
    FieldLe16(c, p.ProgramNumber);
    FieldLe16(c, p.PmtPid);
    FieldLe16(c, p.PcrPid);
    FieldBytes(c, p.Reserved6);
    // All ten stream slots travel, whatever StreamCount says. They take bytes 8 to 47, which puts
    // StreamCount at 48 and the name at 52, and 52 + 68 gives the record's 120 bytes.
    for (auto& s : p.Streams) {
        FieldLe16(c, s.Type);
        FieldLe16(c, s.Pid);
    }
    FieldU8(c, p.StreamCount);
    FieldU8(c, p.LayerCode);
    FieldBytes(c, p.Reserved50);
    FieldBytes(c, p.Name);
};

// One code means a different length in each mode: code 2 is 8 in mode 1, 4 in mode 2 and 2 in mode
// 3. A list must therefore be chosen again when the mode changes.
inline constexpr TNameValue kInterleaveMode1[] = { { "0", 0 }, { "4", 1 }, { "8", 2 }, { "16", 3 } };
inline constexpr TNameValue kInterleaveMode2[] = { { "0", 0 }, { "2", 1 }, { "4", 2 }, { "8", 3 } };
inline constexpr TNameValue kInterleaveMode3[] = { { "0", 0 }, { "1", 1 }, { "2", 2 }, { "4", 3 } };

// Indexed by layer code, in step with kLayerSets below; a change of order in one table needs the
// same change in the other.
constexpr const char* kSuffixes[] = { "->Layer NO", "->Layer A", "->Layer B", "->Layer C",
                                      "->Layer A,B", "->Layer A,C", "->Layer B,C", "->Layer A,B,C" };
constexpr D83LayerSet kLayerSets[] = { { false, false, false }, { true, false, false }, { false, true, false },
                                       { false, false, true },  { true, true, false },  { true, false, true },
                                       { false, true, true },   { true, true, true } };

// One exchange at the page's port: the reply goes into reply (1024 bytes) and must begin
// with the first `echo` bytes of the request and be at least `length` bytes long.
ExchangeResult Command(const Peer& peer, std::span<const uint8_t> request, std::size_t echo,
                       std::array<uint8_t, kReplyRoom>& reply, std::size_t length = 0)
{
    return Ask(peer, request, request.first(echo), reply, kD83TimeoutMs, length);
}

// Keeps the received length while replacing the status, for replies that came but did not decode.
ExchangeResult Short(const ExchangeResult& result) { return { ExchangeStatus::ShortReply, result.length }; }

void PutLe32(std::vector<uint8_t>& out, uint32_t value)
{
    // Low byte first: 0x0102 is appended as 02 01 00 00.
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

} // namespace

D83Bytes EncodeD83Params(const D83Params& params)
{
    return EncodeRecord<kD83ParamsSize>(params, D83Fields);
}

bool DecodeD83Params(std::span<const uint8_t> in, D83Params* params)
{
    return DecodeRecord(in, kD83ParamsSize, params, D83Fields);
}

std::span<const TNameValue> D83InterleaveOptions(int transMode)
{
    switch (transMode) {
    case 1: return kInterleaveMode1;
    case 2: return kInterleaveMode2;
    case 3: return kInterleaveMode3;
    default: return {};
    }
}

// Layers count from 0 here, while the pass lists number them from 1. Layer 2 gives 0 to 11; the
// argument is not range checked.
int D83FirstSegment(int layer) { return layer == 0 ? 1 : 0; }
int D83LastSegment(int layer) { return 13 - layer; }

bool DecodeD83Program(std::span<const uint8_t> in, D83ProgramRecord* program)
{
    D83ProgramRecord read;
    // Refusing a count above ten lets callers loop over Streams up to StreamCount without leaving
    // the array.
    if (!DecodeRecord(in, kD83ProgramSize, &read, ProgramFields) || read.StreamCount > kD83MaxStreams)
        return false;
    *program = read;
    return true;
}

const char* D83LayerSuffix(int code) { return code >= 0 && code <= 7 ? kSuffixes[code] : ""; }

D83LayerSet D83LayersOfCode(int code) { return code >= 0 && code <= 7 ? kLayerSets[code] : D83LayerSet {}; }

int D83CodeOfLayers(const D83LayerSet& layers)
{
    // The codes are no bit mask (C alone is 3, A with B is 4), hence the search. The table holds
    // all eight combinations, so A with C stops at 5 and the return after the loop is never
    // reached.
    for (int code = 0; code <= 7; ++code)
        if (kLayerSets[code].A == layers.A && kLayerSets[code].B == layers.B && kLayerSets[code].C == layers.C)
            return code;
    return 0;
}

// --- exchanges --------------------------------------------------------------------------

ExchangeResult D83ReadParams(const Peer& peer, D83Params* params) { return ReadParams(peer, kD83Codec, params); }

ExchangeResult D83WriteParams(const Peer& peer, const D83Params& params)
{
    const uint8_t header[] = { 0x47, kD83Codec.Commands.Type, kD83Codec.Commands.Set };
    return WriteWithEcho(peer, header, EncodeD83Params(params), kD83TimeoutMs);
}

ExchangeResult D83ReadStatus(const Peer& peer, uint16_t* status)
{
    const uint8_t request[] = { 0x47, uint8_t(kD83Type), kCmdStatus };
    uint8_t word[2];
    const ExchangeResult result = ReadAfterEcho(peer, request, word, kD83TimeoutMs);
    // The caller's status changes only on success; bytes 34 12 give 0x1234.
    if (result)
        *status = uint16_t(word[0] | (word[1] << 8));
    return result;
}

ExchangeResult D83Parse(const Peer& peer)
{
    const uint8_t request[] = { 0x47, uint8_t(kD83Type), kCmdParse };
    std::array<uint8_t, kReplyRoom> reply;
    return Command(peer, request, kCommandEcho, reply);
}

bool DecodeD83ListHeader(std::span<const uint8_t> reply, D83ProgramListHeader* header)
{
    ByteReader r(reply);
    r.Skip(3);
    D83ProgramListHeader read;
    read.SiTableLayer = r.U8();
    read.Count = r.Le32();
    // One test after the reads covers a reply that ended early in any of them. A count of 64
    // passes, 65 does not.
    if (!r.Ok() || read.Count > uint32_t(kD83ProgramSlots))
        return false;
    *header = read;
    return true;
}

ExchangeResult D83ReadListHeader(const Peer& peer, D83ProgramListHeader* header)
{
    const uint8_t request[] = { 0x47, uint8_t(kD83Type), kCmdListHeader };
    std::array<uint8_t, kReplyRoom> reply;
    // The minimum of 8 bytes is the 3-byte echo, the layer code and the 4-byte count.
    const ExchangeResult result = Command(peer, request, kCommandEcho, reply, kListHeaderSize);
    if (result && !DecodeD83ListHeader(std::span<const uint8_t>(reply.data(), std::size_t(result.length)), header))
        return Short(result);
    return result;
}

ExchangeResult D83ReadProgram(const Peer& peer, uint32_t index, D83ProgramRecord* program)
{
    std::vector<uint8_t> request { 0x47, uint8_t(kD83Type), kCmdProgram };
    PutLe32(request, index);
    std::array<uint8_t, kReplyRoom> reply;
    // At least 8 + 120 = 128 bytes must come. The index is sent unchecked, so keeping it below the
    // list's count is the caller's part.
    const ExchangeResult result = Command(peer, request, kCommandEcho, reply, kProgramOffset + std::size_t(kD83ProgramSize));
    if (!result)
        return result;
    const std::span<const uint8_t> got(reply.data(), std::size_t(result.length));
    // The size is tested first because subspan past the end of a span is undefined.
    if (got.size() < kProgramOffset || !DecodeD83Program(got.subspan(kProgramOffset), program))
        return Short(result);
    return result;
}

ExchangeResult D83WriteSiTableLayer(const Peer& peer, int code)
{
    const uint8_t request[] = { 0x47, uint8_t(kD83Type), kCmdSiTableLayer, uint8_t(code) };
    std::array<uint8_t, kReplyRoom> reply;
    return Command(peer, request, kCommandEcho, reply);
}

ExchangeResult D83WriteProgramLayers(const Peer& peer, int slot, int code)
{
    std::vector<uint8_t> request { 0x47, uint8_t(kD83Type), kCmdProgramLayers };
    PutLe32(request, uint32_t(slot));
    request.push_back(uint8_t(code));
    std::array<uint8_t, kReplyRoom> reply;
    return Command(peer, request, kCommandEcho, reply);
}

bool DecodeD83PassList(std::span<const uint8_t> reply, std::vector<D83PidPair>* pairs)
{
    ByteReader r(reply);
    r.Skip(4);
    const uint32_t count = r.Le32();
    // The count is bounded before it sizes the vector. The largest, 254, needs 254 * 4 = 1016
    // bytes, which with the 8 in front fills the 1024-byte reply. A count of 0 is valid and yields
    // an empty list.
    if (!r.Ok() || count > uint32_t(kD83MaxPassPairs) || r.Remaining() < std::size_t(count) * 4)
        return false;
    std::vector<D83PidPair> read(count);
    for (D83PidPair& pair : read) {
        pair.OldPid = r.Le16();
        pair.NewPid = r.Le16();
    }
    *pairs = std::move(read);
    return true;
}

ExchangeResult D83ReadPassList(const Peer& peer, int layer, std::vector<D83PidPair>* pairs)
{
    const uint8_t request[] = { 0x47, uint8_t(kD83Type), kCmdReadPass, uint8_t(layer) };
    std::array<uint8_t, kReplyRoom> reply;
    const ExchangeResult result = Command(peer, request, kLayerEcho, reply, kListHeaderSize);
    if (result && !DecodeD83PassList(std::span<const uint8_t>(reply.data(), std::size_t(result.length)), pairs))
        return Short(result);
    return result;
}

ExchangeResult D83WritePassList(const Peer& peer, int layer, std::span<const D83PidPair> pairs)
{
    // Checked before the request is built, so an oversized list sends nothing.
    if (pairs.size() > std::size_t(kD83MaxPassPairs))
        return {};
    std::vector<uint8_t> request { 0x47, uint8_t(kD83Type), kCmdWritePass, uint8_t(layer) };
    // An empty span is allowed: the request then ends after a count of 0.
    PutLe32(request, uint32_t(pairs.size()));
    for (const D83PidPair& pair : pairs) {
        request.push_back(uint8_t(pair.OldPid));
        request.push_back(uint8_t(pair.OldPid >> 8));
        request.push_back(uint8_t(pair.NewPid));
        request.push_back(uint8_t(pair.NewPid >> 8));
    }
    std::array<uint8_t, kReplyRoom> reply;
    return Command(peer, request, kLayerEcho, reply);
}
