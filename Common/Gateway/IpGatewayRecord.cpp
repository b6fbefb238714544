/*
 * Builds the gateways' request datagrams, runs the exchanges and turns the replies into records.
 * The exchange functions take the peer and return an ExchangeResult; the encoders, decoders and
 * request builders they rely on do no network work and can be used alone. The fixed-layout
 * decoders fill a local copy or check the reader before they write the caller's record, so a short
 * reply does not leave it half changed. Where a reply arrives but does not decode, several of the
 * reads turn the result into ShortReply. No state is kept between calls.
 */
#include "Gateway/IpGatewayRecord.h"

#include "z/bytes.h"
#include "z/segmented.h"

#include <algorithm>

namespace {

constexpr uint8_t kLead = 0x47;
constexpr uint8_t kCmdReadIpInputs = 0x01;
constexpr uint8_t kCmdWriteIpInput = 0x02;
constexpr uint8_t kCmdInputListFirst = 0x03;
constexpr uint8_t kCmdInputListAgain = 0x04;
// Command numbers depend on the type byte: 05 reads the selection table of a 0x59 or 0x67 but
// modifies a program on a 0x69, and 06 is shared in the same way.
constexpr uint8_t kCmdReadSelection = 0x05;
constexpr uint8_t kCmdModifyProgram = 0x05;   // 0x69
constexpr uint8_t kCmdWriteSelection = 0x06;
constexpr uint8_t kCmdOutputList69 = 0x06;    // 0x69
constexpr uint8_t kCmdOutputList = 0x09;
constexpr uint8_t kCmdReadService = 0x0A;
constexpr uint8_t kCmdWriteService = 0x0B;
constexpr uint8_t kCmdReadRates = 0x10;
constexpr uint8_t kCmdReadFlags = 0x13;
constexpr uint8_t kCmdWriteFlags = 0x14;
constexpr uint8_t kCmdSource = 0x15;
constexpr uint8_t kD69 = 0x69;
// Room for the replies whose length varies (service address, flags).
constexpr int kReplyRoom = 1024;
// Byte of a reassembled list that names its channel.
constexpr std::size_t kListChannelByte = 3;

constexpr auto IpInputFields = [](auto& c, auto& e) {
    FieldLe32(c, e.Address);
    FieldLe16(c, e.Port);
    FieldU8(c, e.Multicast);
    FieldU8(c, e.Extra);
};

constexpr auto SelectionFields = [](auto& c, auto& e) {
    FieldU8(c, e.InputChannel);
    FieldU8(c, e.Position);
    FieldU8(c, e.OutputChannel);
};

} // namespace

IpInputBytes EncodeIpInputEntry(const IpInputEntry& entry)
{
    return EncodeRecord<kIpInputEntrySize>(entry, IpInputFields);
}

bool DecodeIpInputEntry(std::span<const uint8_t> in, IpInputEntry* entry)
{
    return DecodeRecord(in, kIpInputEntrySize, entry, IpInputFields);
}

bool DecodeIpInputTable(std::span<const uint8_t> in, IpInputTable* table)
{
    if (in.size() < std::size_t(kIpInputTableSize))
        return false;
    IpInputTable copy;
    // The size test above covers all 12 entries, the last at bytes 88 to 95, so the result of each
    // decode need not be looked at.
    for (int n = 0; n < kGatewayIpInputs; ++n)
        DecodeIpInputEntry(in.subspan(std::size_t(n * kIpInputEntrySize)), &copy[std::size_t(n)]);
    *table = copy;
    return true;
}

bool DecodeServiceReply(std::span<const uint8_t> reply, GatewayServiceAddress* service)
{
    ByteReader r(reply);
    // Steps over the three echoed request bytes without comparing them; that check belongs to the
    // exchange that received the reply.
    r.Skip(3);
    GatewayServiceAddress copy;
    copy.Address = r.Le32();
    copy.Mask = r.Le32();
    if (!r.Ok())
        return false;
    *service = copy;
    return true;
}

bool DecodeGatewayRates(std::span<const uint8_t> in, GatewayRates* rates)
{
    ByteReader r = RecordReader(in, kGatewayRatesSize);
    GatewayRates copy;
    for (uint32_t& rate : copy)
        rate = r.Le32();
    if (!r.Ok())
        return false;
    *rates = copy;
    return true;
}

bool DecodeGatewayRateNumbers(std::span<const uint8_t> in, const TGatewayKind& kind, GatewayRates* rates)
{
    ByteReader r = RecordReader(in, std::size_t(4 * kind.RateNumbers));
    std::vector<uint32_t> numbers(std::size_t(kind.RateNumbers));
    for (uint32_t& number : numbers)
        number = r.Le32();
    // The second test keeps the copy below inside the vector. For the 0x69 it is just met: 14 + 13
    // = 27.
    if (!r.Ok() || kind.FirstChannelRate + kGatewayRateCount > kind.RateNumbers)
        return false;
    // For the 0x69 this takes numbers 14 to 26, so number 26, the total, lands at index 12 where
    // kGatewayTotalRate expects it.
    std::copy_n(numbers.begin() + kind.FirstChannelRate, kGatewayRateCount, rates->begin());
    return true;
}

GatewaySelectionBytes EncodeGatewaySelectionEntry(const GatewaySelectionEntry& entry)
{
    return EncodeRecord<kGatewaySelectionEntrySize>(entry, SelectionFields);
}

bool DecodeGatewaySelectionTable(std::span<const uint8_t> in, GatewaySelectionTable* table)
{
    ByteReader r = RecordReader(in, kGatewaySelectionSize);
    GatewaySelectionTable copy;
    // One reader runs through all the entries, so the table must be read in output channel order,
    // three bytes at a time.
    for (GatewaySelectionEntry& entry : copy)
        SelectionFields(r, entry);
    if (!r.Ok())
        return false;
    *table = copy;
    return true;
}

bool DecodeSelectFlagsReply(std::span<const uint8_t> reply, uint8_t channel, std::vector<uint8_t>* flags)
{
    const uint8_t echo[] = { kLead, kD69, kCmdReadFlags, channel };
    // The extra byte in the required length is the count, which is read next. 47 69 13 02 03 01 00
    // 01 gives the flags 1, 0, 1 for channel 2; with one flag fewer the view fails and the reply
    // is refused.
    if (CheckAnswer(reply, echo, sizeof echo + 1) != ExchangeStatus::Sent)
        return false;
    ByteReader r(reply);
    r.Skip(sizeof echo);
    const int count = r.U8();
    const std::span<const uint8_t> got = r.View(std::size_t(count));
    if (!r.Ok())
        return false;
    flags->assign(got.begin(), got.end());
    return true;
}

std::vector<uint8_t> GatewayInputListRequest(const TGatewayKind& kind, int channel, bool first)
{
    return { kLead, kind.Type, first ? kCmdInputListFirst : kCmdInputListAgain, uint8_t(channel) };
}

std::vector<uint8_t> GatewayOutputListRequest(const TGatewayKind& kind, int channel, bool afterChange)
{
    // Only the flags style has a byte for afterChange; for the table style the argument has no
    // effect.
    if (kind.Select == GatewaySelectStyle::Flags)
        return { kLead, kind.Type, kCmdOutputList69, uint8_t(channel), uint8_t(afterChange ? 1 : 0) };
    return { kLead, kind.Type, kCmdOutputList, uint8_t(channel) };
}

bool ParseGatewayList(std::span<const uint8_t> reply, int channel, GatewayList* list)
{
    // The size is tested first so that the channel byte exists. Comparing it keeps another
    // channel's list from being taken for this one.
    if (reply.size() <= kListChannelByte || reply[kListChannelByte] != uint8_t(channel))
        return false;
    return ParsePrgListV2(reply.data(), int(reply.size()), list->Table, list->Ca);
}

ExchangeResult GatewayReadIpInputs(const Peer& peer, uint8_t type, IpInputTable* table, int entries)
{
    const uint8_t request[] = { kLead, type, kCmdReadIpInputs };
    // Room for at least 12 entries, so the table decode below has its 96 bytes. With 13 entries
    // 104 bytes are read and the last 8 go unused.
    std::vector<uint8_t> bytes(std::size_t(std::max(entries, kGatewayIpInputs) * kIpInputEntrySize));
    const ExchangeResult result = ReadAfterEcho(peer, request, bytes, kGatewayReadTimeoutMs);
    if (result)
        DecodeIpInputTable(bytes, table);
    return result;
}

ExchangeResult GatewayWriteIpInput(const Peer& peer, uint8_t type, int input, const IpInputEntry& entry)
{
    const uint8_t header[] = { kLead, type, kCmdWriteIpInput, uint8_t(input) };
    return WriteWithEcho(peer, header, EncodeIpInputEntry(entry));
}

ExchangeResult GatewayReadServiceAddress(const Peer& peer, uint8_t type, GatewayServiceAddress* service,
                                         int timeoutMs)
{
    const uint8_t request[] = { kLead, type, kCmdReadService };
    std::vector<uint8_t> room(kReplyRoom);
    // The request is passed twice, to be sent and as the echo to expect. The least length is 3 + 8
    // = 11 bytes.
    const ExchangeResult result = Ask(peer, request, request, room, timeoutMs, sizeof request + kServiceAddressSize);
    if (!result)
        return result;
    // Only the received bytes are decoded; the rest of the room is zeros and would otherwise pass
    // for an address and mask.
    if (!DecodeServiceReply(std::span<const uint8_t>(room).first(std::size_t(result.length)), service))
        return { ExchangeStatus::ShortReply, result.length };
    return result;
}

ExchangeResult GatewayWriteServiceAddress(const Peer& peer, uint8_t type, const GatewayServiceAddress& service,
                                          int timeoutMs)
{
    const uint8_t header[] = { kLead, type, kCmdWriteService };
    std::array<uint8_t, kServiceAddressSize> payload;
    ByteWriter w(payload);
    // Address before mask, the order in which DecodeServiceReply reads them.
    w.Le32(service.Address);
    w.Le32(service.Mask);
    return WriteWithEcho(peer, header, payload, timeoutMs);
}

ExchangeResult GatewayReadRates(const Peer& peer, uint8_t type, GatewayRates* rates)
{
    return GatewayReadRecord<kGatewayRatesSize>(peer, type, kCmdReadRates, rates, DecodeGatewayRates);
}

ExchangeResult GatewayReadKindRates(const Peer& peer, const TGatewayKind& kind, GatewayRates* rates)
{
    const uint8_t request[] = { kLead, kind.Type, kind.RateCommand };
    // The kind decides the size: 52 bytes for 13 numbers, 108 for the 27 of the 0x69.
    std::vector<uint8_t> bytes(std::size_t(4 * kind.RateNumbers));
    const ExchangeResult result = ReadAfterEcho(peer, request, bytes, kGatewayReadTimeoutMs);
    if (result && !DecodeGatewayRateNumbers(bytes, kind, rates))
        return { ExchangeStatus::ShortReply, result.length };
    return result;
}

ExchangeResult GatewayReadList(const Peer& peer, std::span<const uint8_t> request, int timeoutMs, GatewayList* list)
{
    std::vector<uint8_t> room(kGatewayListRoom);
    const ExchangeResult result = ReadSegmented(peer, request, room, timeoutMs);
    if (!result)
        return result;
    // The channel to check comes from the request itself, since the list requests carry it in the
    // same byte as the reply. Caller and check therefore cannot disagree.
    const int channel = request.size() > kListChannelByte ? request[kListChannelByte] : -1;
    if (!ParseGatewayList(std::span<const uint8_t>(room).first(std::size_t(result.length)), channel, list))
        return { ExchangeStatus::ShortReply, result.length };
    return result;
}

ExchangeResult GatewayReadSelection(const Peer& peer, uint8_t type, GatewaySelectionTable* table)
{
    return GatewayReadRecord<kGatewaySelectionSize>(peer, type, kCmdReadSelection, table,
                                                    DecodeGatewaySelectionTable);
}

ExchangeResult GatewayWriteSelectionEntry(const Peer& peer, uint8_t type, const GatewaySelectionEntry& entry)
{
    // No channel byte in this header, unlike the IP input write: the channels travel inside the
    // three-byte entry.
    const uint8_t header[] = { kLead, type, kCmdWriteSelection };
    return WriteWithEcho(peer, header, EncodeGatewaySelectionEntry(entry));
}

ExchangeResult D69ReadSelectFlags(const Peer& peer, uint8_t channel, std::vector<uint8_t>* flags)
{
    const uint8_t request[] = { kLead, kD69, kCmdReadFlags, channel };
    std::vector<uint8_t> room(kReplyRoom);
    // How many flags follow is unknown until the count is read, so only echo and count are
    // demanded here; DecodeSelectFlagsReply checks the rest.
    const ExchangeResult result =
        Ask(peer, request, request, room, kGatewayReadTimeoutMs, sizeof request + 1, TraceMode::Datagrams);
    if (!result)
        return result;
    if (!DecodeSelectFlagsReply(std::span<const uint8_t>(room).first(std::size_t(result.length)), channel, flags))
        return { ExchangeStatus::ShortReply, result.length };
    return result;
}

ExchangeResult D69WriteSelectFlags(const Peer& peer, uint8_t channel, std::span<const uint8_t> flags)
{
    // The count is cast to one byte below, where 256 flags would be announced as 0.
    if (flags.size() > 255)
        return { ExchangeStatus::NotSent, 0 };
    const uint8_t header[] = { kLead, kD69, kCmdWriteFlags, channel };
    // The braces make a vector of one byte holding the count; parentheses would make that many
    // zero bytes instead.
    std::vector<uint8_t> payload { uint8_t(flags.size()) };
    payload.insert(payload.end(), flags.begin(), flags.end());
    return WriteWithEcho(peer, header, payload, kGatewayReadTimeoutMs);
}

ExchangeResult D69QuerySource(const Peer& peer, uint8_t outputChannel, uint8_t position, uint8_t* inputChannel,
                              uint8_t* inputPosition)
{
    const uint8_t request[] = { kLead, kD69, kCmdSource, outputChannel, position };
    // Left uninitialised, so it may be read only after a successful exchange; on failure the
    // caller's two values stay as they were.
    std::array<uint8_t, 2> source;
    const ExchangeResult result = ReadAfterEcho(peer, request, source, kGatewaySourceTimeoutMs);
    if (result) {
        *inputChannel = source[0];
        *inputPosition = source[1];
    }
    return result;
}

ExchangeResult D69SendModifiedProgram(const Peer& peer, uint8_t channel, uint8_t position, const PrgInfo& record)
{
    std::vector<uint8_t> text(kMaxPrgTlvSize);
    const int length = BuildPrgTlvService(record, text.data(), int(text.size()));
    // A negative length has to be caught before it is used as a size, where it would turn into a
    // huge unsigned number.
    if (length < 0)
        return { ExchangeStatus::NotSent, 0 };
    // The 8 bytes are lead, type, command, channel, two of length, a zero and the position.
    std::vector<uint8_t> datagram(8 + std::size_t(length));
    ByteWriter w(datagram);
    w.U8(kLead);
    w.U8(kD69);
    w.U8(kCmdModifyProgram);
    w.U8(channel);
    // The length also counts the zero and the position that follow it, and it is big-endian,
    // unlike the addresses and rates: 300 bytes of text give 302, sent as 01 2E.
    w.Be16(uint16_t(length + 2));
    w.U8(0);
    w.U8(position);
    w.Bytes(std::span<const uint8_t>(text).first(std::size_t(length)));
    // No reply is waited for, so the result cannot tell whether the device took the change.
    return SendOnly(peer, datagram);
}
