/*
 * Packs the destinations and enables of the twelve outputs into bytes, unpacks them, and runs the
 * four exchanges that carry them. A read fills its command header, takes the reply through
 * ReadAfterEcho and decodes it only when the exchange succeeded; a write sends header and encoded
 * payload through WriteWithEcho. Destination and enable travel under different commands, so a
 * D72OutputRecord is complete only after both D72ReadOutput and D72ReadEnables.
 */
#include "Partial/D72/D72Record.h"

#include "z/bytes.h"
#include "z/cmdheader.h"

namespace {

constexpr uint8_t kLead = 0x47;
constexpr uint8_t kCmdReadOutput = 0x01;
constexpr uint8_t kCmdWriteOutput = 0x02;
constexpr uint8_t kCmdReadEnables = 0x0C;
constexpr uint8_t kCmdWriteEnables = 0x0D;
// Behind the destination of a write: two zero bytes.
constexpr int kWritePad = 2;

// One field list serves both encoding and decoding, so the two cannot differ in order. Its 4 + 2
// bytes must add up to kD72DestinationSize.
constexpr auto DestinationFields = [](auto& c, auto& r) {
    FieldLe32(c, r.Address);
    FieldLe16(c, r.Port);
};

} // namespace

D72DestinationBytes EncodeD72Destination(const D72OutputRecord& record)
{
    return EncodeRecord<kD72DestinationSize>(record, DestinationFields);
}

bool DecodeD72Destination(std::span<const uint8_t> in, D72OutputRecord* record)
{
    // The enable comes with another reply: it stays as it is.
    D72OutputRecord copy = *record;
    ByteReader r = RecordReader(in, kD72DestinationSize);
    DestinationFields(r, copy);
    if (!r.Ok())
        return false;
    *record = copy;
    return true;
}

D72EnableBytes EncodeD72Enables(const D72Outputs& outputs)
{
    D72EnableBytes bytes {};
    // Any nonzero Enable goes out as exactly 1, because the decoding side takes every other value,
    // 2 for instance, as off.
    for (std::size_t i = 0; i < outputs.size(); ++i)
        bytes[i] = outputs[i].Enable != 0 ? 1 : 0;
    return bytes;
}

bool DecodeD72Enables(std::span<const uint8_t> in, D72Outputs* outputs)
{
    if (in.size() < std::size_t(kD72Outputs))
        return false;
    for (std::size_t i = 0; i < outputs->size(); ++i)
        (*outputs)[i].Enable = in[i] == 1 ? 1 : 0;
    return true;
}

ExchangeResult D72ReadOutput(const Peer& peer, int output, D72OutputRecord* record)
{
    std::array<uint8_t, 4> request {};
    FillCmdHeader4(request, kLead, kD72Type, kCmdReadOutput, uint8_t(output));
    D72DestinationBytes bytes;
    const ExchangeResult result = ReadAfterEcho(peer, request, bytes, kD72TimeoutMs);
    if (result)
        DecodeD72Destination(bytes, record);
    return result;
}

ExchangeResult D72WriteOutput(const Peer& peer, int output, const D72OutputRecord& record)
{
    // 4 header + 6 destination + 2 padding = 12 bytes. The array starts zeroed, so the padding
    // needs no write of its own.
    std::array<uint8_t, 4 + kD72DestinationSize + kWritePad> request {};
    const int header = FillCmdHeader4(request, kLead, kD72Type, kCmdWriteOutput, uint8_t(output));
    const D72DestinationBytes destination = EncodeD72Destination(record);
    std::copy(destination.begin(), destination.end(), request.begin() + header);
    const auto bytes = std::span<const uint8_t>(request);
    // The answer names the command and the output it was for.
    return WriteWithEcho(peer, bytes.first(std::size_t(header)), bytes.subspan(std::size_t(header)), kD72TimeoutMs);
}

ExchangeResult D72ReadEnables(const Peer& peer, D72Outputs* outputs)
{
    std::array<uint8_t, 3> request {};
    FillCmdHeader3(request, kLead, kD72Type, kCmdReadEnables);
    D72EnableBytes bytes;
    const ExchangeResult result = ReadAfterEcho(peer, request, bytes, kD72TimeoutMs);
    if (result)
        DecodeD72Enables(bytes, outputs);
    return result;
}

ExchangeResult D72WriteEnables(const Peer& peer, const D72Outputs& outputs)
{
    // No output number in this header: the twelve enables go out together.
    std::array<uint8_t, 3> header {};
    FillCmdHeader3(header, kLead, kD72Type, kCmdWriteEnables);
    return WriteWithEcho(peer, header, EncodeD72Enables(outputs), kD72TimeoutMs);
}
