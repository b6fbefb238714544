/*
 * Turns the scramblers' wire bytes into records, rates and fault flags, and asks a device for its
 * status. The decoders read through a cursor into a local record, test AtEnd once after the last
 * field, and only then assign the output. ReadScramblerStatusReply joins the exchange to
 * DecodeD70Status; the rate and fault helpers interpret the two values it delivers.
 */
#include "Scrambler/ScramblerRecord.h"

#include "z/udp.h"

#include <array>
#include <arpa/inet.h>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint8_t kCmdStatus = 0x07;

} // namespace

bool DecodeD70ProgramRecord(std::span<const uint8_t> in, D70ProgramRecord* record)
{
    ByteReader r = RecordReader(in, kD70ProgramRecordSize);
    D70ProgramRecord p;
    p.ProgramNumber = r.Le16();
    p.PmtPid = r.Le16();
    p.PcrPid = r.Le16();
    // All eight types come before the eight PIDs, so both arrays are read in full even when the
    // list is shorter. The fields add up to 6 + 8 + 16 + 15 + 1 = 46 bytes.
    uint8_t types[kD70MaxStreams];
    r.Bytes(types);
    uint16_t pids[kD70MaxStreams];
    for (uint16_t& pid : pids)
        pid = r.Le16();
    char name[kD70NameChars];
    r.Bytes(name);
    r.Skip(1);   // not examined
    if (!r.AtEnd())
        return false;
    // The stream list ends at the first type 0.
    while (p.StreamCount < kD70MaxStreams && types[p.StreamCount] != 0) {
        p.StreamType[p.StreamCount] = types[p.StreamCount];
        p.StreamPid[p.StreamCount] = pids[p.StreamCount] & 0x1FFF;
        ++p.StreamCount;
    }
    // A zero byte ends a shorter name; a full one has no terminator.
    p.Name.assign(name, strnlen(name, sizeof name));
    *record = std::move(p);
    return true;
}

std::vector<D70ProgramRecord> ParseD70ProgramList(std::span<const uint8_t> data)
{
    std::vector<D70ProgramRecord> list;
    ByteReader r(data);
    while (list.size() < std::size_t(kD70Programs) && r.Remaining() >= std::size_t(kD70ProgramRecordSize)) {
        D70ProgramRecord record;
        if (!DecodeD70ProgramRecord(r.View(kD70ProgramRecordSize), &record))
            break;
        list.push_back(std::move(record));
    }
    return list;
}

bool DecodeD70Status(std::span<const uint8_t> reply, D70Status* status)
{
    ByteReader r = RecordReader(reply, kD70StatusReplySize);
    r.Skip(3);   // header, not examined
    D70Status s;
    s.RateWord = r.Be16();
    s.Faults = r.U8();
    if (!r.AtEnd())
        return false;
    *status = s;
    return true;
}

// The order of the steps matters, since each shift drops a fraction: 4096 gives 6016 after the
// first shift, then 752000, then 5875 kbit/s. Even the largest word, 65535, keeps the products
// within 32 bits.
int D70RateKbit(uint16_t rateWord)
{
    // The word counts 188-byte packets of the device's clock; the shifts are its scaling.
    return int((((uint32_t(rateWord) * 1504u) >> 10) * 125u) >> 7);
}

std::string D70RateText(uint16_t rateWord)
{
    const int kbit = D70RateKbit(rateWord);
    char text[32];
    std::snprintf(text, sizeof text, "%d.%03d", kbit / 1000, kbit % 1000);
    std::string s = text;
    // The point keeps the zeros before it from being removed: 10000 kbit/s goes 10.000, 10., 10
    // and 0 goes 0.000, 0., 0.
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s;
}

// The bits are not in channel order: channel 1 has 0x04 and channel 2 has 0x01, so faults 0x05
// marks both. The range test comes first and guards the index; a channel outside it reports no
// fault.
bool D70EmmgFault(uint8_t faults, int channel)
{
    static constexpr uint8_t kBits[kD70Channels] = { 0x04, 0x01, 0x10, 0x40 };
    return channel >= 1 && channel <= kD70Channels && (faults & kBits[channel - 1]) != 0;
}

// Each ECMG bit stands one place above the EMMG bit of the same channel.
bool D70EcmgFault(uint8_t faults, int channel)
{
    static constexpr uint8_t kBits[kD70Channels] = { 0x08, 0x02, 0x20, 0x80 };
    return channel >= 1 && channel <= kD70Channels && (faults & kBits[channel - 1]) != 0;
}

PacketRunRule D70ProgramListRule(int timeoutMs)
{
    return { timeoutMs, kD70ProgramListCapacity, false };
}

PacketRunRule D70AcTableRule()
{
    return { kD70AcReadTimeoutMs, kD70AcReadCapacity, true };
}

ExchangeResult ReadScramblerStatusReply(const SelectedPeer& peer, uint8_t group, D70Status* status, int timeoutMs)
{
    // The header of the answer is not the command's: only its length is checked.
    const uint8_t request[] = { 0x47, group, kCmdStatus };
    std::array<uint8_t, kD70StatusReplySize> reply;
    const ExchangeResult result = Ask(peer, request, {}, reply, timeoutMs, reply.size(), TraceMode::Off);
    if (result)
        DecodeD70Status(reply, status);
    return result;
}

void SetEcmgIpBytes(uint8_t (&ip)[4], const char* text)
{
    in_addr address {};
    const uint32_t value = ParseIpv4(text, &address) ? ntohl(address.s_addr) : 0xFFFFFFFFu;
    ByteWriter w(ip);
    w.Be32(value);   // first octet first
}
