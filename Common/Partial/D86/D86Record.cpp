/*
 * Translates the modulator's records to and from their wire form and runs the UDP exchanges that
 * carry them. One field list per record drives the decoder and, for the parameter records, the
 * encoder too, so both directions follow the same order. Each exchange first checks its one-based
 * card, group or input number, then sends a short header of marker, type, command and numbers.
 * Reads fill the caller's record only after a successful exchange, so a failed one leaves it as it
 * was.
 */
#include "Partial/D86/D86Record.h"

#include "z/bytes.h"
#include "z/requests.h"

#include <vector>

namespace {

// The order of the calls is the order on the wire: five group-wide values, then every switch, then
// every gain, not switch and gain paired by output. The parameters are auto so that the same list
// can take a record being filled or one being sent.
constexpr auto QamOutFields = [](auto& c, auto& p) {
    FieldBe32(c, p.Constellation);
    FieldBe32(c, p.SymbolRate);
    FieldBe32(c, p.Frequency);
    FieldBe32(c, p.Bandwidth);
    FieldBe32(c, p.RollOff);
    for (auto& s : p.Switch)
        FieldBe32(c, s);
    for (auto& g : p.Gain)
        FieldBe32(c, g);
};

constexpr auto InputFields = [](auto& c, auto& p) {
    FieldBe32(c, p.Port);
    FieldBe32(c, p.Address);
    FieldBe32(c, p.Multicast);
    FieldBe32(c, p.Mode);
};

constexpr auto OutputStatusFields = [](auto& c, auto& e) {
    FieldBe32(c, e.Frequency);
    FieldBe32(c, e.Overflow);
    FieldBe32(c, e.BitRate);
    FieldBe32(c, e.Unused);
};

constexpr auto InputStatusFields = [](auto& c, auto& e) {
    FieldBe32(c, e.IpLocked);
    FieldBe32(c, e.TsLocked);
    FieldBe32(c, e.Overflow);
    FieldBe32(c, e.BufferFill);
    FieldBe32(c, e.EffectiveRate);
    FieldBe32(c, e.TotalRate);
};

// Device numbers start at 1 and last is included, so 0 is refused.
bool InRange(int value, int last) { return value >= 1 && value <= last; }

// The whole entries of a status table, in order, up to the table's size.
template <typename Status, typename Fields>
Status DecodeStatusTable(std::span<const uint8_t> table, std::size_t entrySize, Fields fields)
{
    // Stops at the first incomplete entry or when the array is full. With 16-byte entries, a
    // 40-byte table gives Count 2 and its last 8 bytes are ignored; an empty table decodes no
    // entry. Readers should go by Count, since later entries were not received.
    Status status;
    for (auto& entry : status.Entry) {
        if (table.size() < entrySize)
            break;
        DecodeRecord(table.first(entrySize), entrySize, &entry, fields);
        table = table.subspan(entrySize);
        ++status.Count;
    }
    return status;
}

template <typename Status>
ExchangeResult ReadStatus(const Peer& peer, uint8_t command, int card, std::size_t room, Status* status,
                          Status (*decode)(std::span<const uint8_t>), int timeoutMs)
{
    // A bad card number is refused before anything is sent, and *status stays untouched.
    if (!InRange(card, kD86Cards))
        return {};
    const uint8_t request[] = { 0x47, uint8_t(kD86Type), command, uint8_t(card) };
    std::vector<uint8_t> reply(room);
    const ExchangeResult result = UdpTransactEcho(peer, request, reply, timeoutMs);
    // The reply begins with the echoed request and result.length includes it, so a reply of 36
    // bytes holds a 32-byte table from offset 4. The subtraction is unsigned and relies on a
    // successful exchange being at least as long as the request. Only the received part of the
    // buffer is decoded, not the zeros after it.
    if (result)
        *status = decode(std::span<const uint8_t>(reply).subspan(sizeof request, std::size_t(result.length) - sizeof request));
    return result;
}

} // namespace

const char* D86GroupCaption(int n)
{
    // Caption 1 is element 0 of the table; a number outside it gives an empty string, never a null
    // pointer.
    return InRange(n, kD86GroupCaptionCount) ? kD86GroupCaptions[n - 1] : "";
}

// Encoder and decoder share a field list, so a reordered or added field changes both directions at
// once, and the record size has to be kept in step with it.
constexpr TRecordEncode<D86QamOutParams, kD86QamOutParamsSize> EncodeD86QamOutParams { QamOutFields };
constexpr TRecordDecode<D86QamOutParams, kD86QamOutParamsSize> DecodeD86QamOutParams { QamOutFields };
constexpr TRecordEncode<D86InputParams, kD86InputParamsSize> EncodeD86InputParams { InputFields };
constexpr TRecordDecode<D86InputParams, kD86InputParamsSize> DecodeD86InputParams { InputFields };

D86OutputStatus DecodeD86OutputStatus(std::span<const uint8_t> table)
{
    return DecodeStatusTable<D86OutputStatus>(table, kD86OutputStatusEntrySize, OutputStatusFields);
}

D86InputStatus DecodeD86InputStatus(std::span<const uint8_t> table)
{
    return DecodeStatusTable<D86InputStatus>(table, kD86InputStatusEntrySize, InputStatusFields);
}

ExchangeResult D86ReadQamOut(const Peer& peer, int card, int group, D86QamOutParams* params, int timeoutMs)
{
    if (!InRange(card, kD86Cards) || !InRange(group, kD86GroupsPerCard))
        return {};
    // Reading group 3 of card 2 sends 47 86 01 02 03. The numbers go out one-based, as the caller
    // gave them.
    const uint8_t request[] = { 0x47, uint8_t(kD86Type), kD86CmdGetQamOut, uint8_t(card), uint8_t(group) };
    D86QamOutBytes record;
    const ExchangeResult result = ReadAfterEcho(peer, request, record, timeoutMs);
    if (result)
        DecodeD86QamOutParams(record, params);
    return result;
}

ExchangeResult D86WriteQamOut(const Peer& peer, int card, int group, const D86QamOutParams& params, int timeoutMs)
{
    if (!InRange(card, kD86Cards) || !InRange(group, kD86GroupsPerCard))
        return {};
    const uint8_t header[] = { 0x47, uint8_t(kD86Type), kD86CmdSetQamOut, uint8_t(card), uint8_t(group) };
    // The header travels with the whole encoded record, so a caller that wants to change one field
    // must supply the current values of all the others.
    return WriteWithEcho(peer, header, EncodeD86QamOutParams(params), timeoutMs);
}

ExchangeResult D86ReadInput(const Peer& peer, int card, int input, D86InputParams* params, int timeoutMs)
{
    if (!InRange(card, kD86Cards) || !InRange(input, kD86InputsPerCard))
        return {};
    const uint8_t request[] = { 0x47, uint8_t(kD86Type), kD86CmdGetInput, uint8_t(card), uint8_t(input) };
    D86InputBytes record;
    const ExchangeResult result = ReadAfterEcho(peer, request, record, timeoutMs);
    if (result)
        DecodeD86InputParams(record, params);
    return result;
}

ExchangeResult D86WriteInput(const Peer& peer, int card, int input, const D86InputParams& params, int timeoutMs)
{
    if (!InRange(card, kD86Cards) || !InRange(input, kD86InputsPerCard))
        return {};
    const uint8_t header[] = { 0x47, uint8_t(kD86Type), kD86CmdSetInput, uint8_t(card), uint8_t(input) };
    return WriteWithEcho(peer, header, EncodeD86InputParams(params), timeoutMs);
}

ExchangeResult D86ReadOutputStatus(const Peer& peer, int card, D86OutputStatus* status, int timeoutMs)
{
    // The status request names only the card: one reply covers the outputs of all its groups, and
    // the decoder passed here sets the entry layout.
    return ReadStatus(peer, kD86CmdOutputStatus, card, kD86OutputStatusReplyRoom, status, DecodeD86OutputStatus,
                      timeoutMs);
}

ExchangeResult D86ReadInputStatus(const Peer& peer, int card, D86InputStatus* status, int timeoutMs)
{
    return ReadStatus(peer, kD86CmdInputStatus, card, kD86InputStatusReplyRoom, status, DecodeD86InputStatus,
                      timeoutMs);
}
