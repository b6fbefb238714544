#include "Partial/D70/D70Record.h"

#include "z/bytes.h"
#include "z/segmented.h"
#include "z/udp.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint8_t kGroup = 0x70;
constexpr uint8_t kCmdReadConfig = 0x03;
constexpr uint8_t kCmdWriteConfig = 0x04;
constexpr uint8_t kCmdStatus = 0x07;
constexpr uint8_t kCmdVersions = 0x0B;
constexpr uint8_t kCmdEcmIds = 0x0C;
constexpr uint8_t kSubRead = 0x00;
constexpr uint8_t kSubWrite = 0x01;
constexpr int kConfigTimeoutMs = 1000;
constexpr int kStatusTimeoutMs = 500;
constexpr std::size_t kConfigHeaderSize = 3;   // 47 70 03 in front of the reassembled record
constexpr std::size_t kPacketHeadSize = 5;     // in front of the count byte
constexpr std::size_t kReplyRoom = 1024;

template <class Cursor, class Config>
void ConfigFields(Cursor& c, Config& config)
{
    for (auto& channel : config.Channel)
        ScramblerChannelFields(c, channel);
    FieldBytes(c, config.ScrambleMask);
    FieldLe32(c, config.OutputRate);
    FieldLe32(c, config.CryptoPeriod);
}

bool ValidChannel(int channel)
{
    return channel >= 0 && channel < kD70Channels;
}

constexpr ExchangeResult NotSent() { return { ExchangeStatus::NotSent, 0 }; }

// One exchange of a write that the device acknowledges by repeating its command: the
// first `command` bytes of the request (47 70 cmd sub, and the channel where it has one).
ExchangeResult WriteAcknowledged(const Peer& peer, std::span<const uint8_t> request, std::size_t command)
{
    return WriteWithEcho(peer, request.first(command), request.subspan(command), kConfigTimeoutMs);
}

} // namespace

D70ConfigBytes EncodeD70Config(const D70Config& config)
{
    return EncodeRecord<kD70ConfigSize>(config, [](auto& c, auto& r) { ConfigFields(c, r); });
}

bool DecodeD70Config(std::span<const uint8_t> in, D70Config* config)
{
    return DecodeRecord(in, kD70ConfigSize, config, [](auto& c, auto& r) { ConfigFields(c, r); });
}

D70EcmIdBytes EncodeD70EcmIds(const D70EcmIdTable& table, int channel)
{
    D70EcmIdBytes out {};
    if (ValidChannel(channel)) {
        ByteWriter w(out);
        FieldsLe16(w, table.Id[channel]);
    }
    return out;
}

bool DecodeD70EcmIds(std::span<const uint8_t> in, int channel, D70EcmIdTable* table)
{
    if (!ValidChannel(channel))
        return false;
    ByteReader r = RecordReader(in, kD70EcmIdChannelSize);
    uint16_t ids[kD70Programs];
    FieldsLe16(r, ids);
    if (!r.AtEnd())
        return false;
    std::copy(std::begin(ids), std::end(ids), std::begin(table->Id[channel]));
    return true;
}

bool DecodeD70ProgramRecord(std::span<const uint8_t> in, D70ProgramRecord* record)
{
    ByteReader r = RecordReader(in, kD70ProgramRecordSize);
    D70ProgramRecord p;
    p.ProgramNumber = r.Le16();
    p.PmtPid = r.Le16();
    p.PcrPid = r.Le16();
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
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s;
}

bool D70EmmgFault(uint8_t faults, int channel)
{
    static constexpr uint8_t kBits[kD70Channels] = { 0x04, 0x01, 0x10, 0x40 };
    return channel >= 1 && channel <= kD70Channels && (faults & kBits[channel - 1]) != 0;
}

bool D70EcmgFault(uint8_t faults, int channel)
{
    static constexpr uint8_t kBits[kD70Channels] = { 0x08, 0x02, 0x20, 0x80 };
    return channel >= 1 && channel <= kD70Channels && (faults & kBits[channel - 1]) != 0;
}

ExchangeResult ReadD70ConfigRecord(const Peer& peer, D70Config* config)
{
    // Every datagram of the reply must begin with all three command bytes.
    static constexpr uint8_t kRequest[] = { 0x47, kGroup, kCmdReadConfig };
    std::vector<uint8_t> reply;
    const ExchangeResult result = RequestSegmented(peer, kRequest, int(sizeof kRequest), int(kConfigHeaderSize),
                                                   kConfigTimeoutMs, &reply);
    if (!result)
        return result;
    ByteReader r(reply);
    r.Skip(kConfigHeaderSize);
    if (!DecodeD70Config(r.View(r.Remaining()), config))
        return { ExchangeStatus::ShortReply, result.length };
    return { ExchangeStatus::Sent, kD70ConfigSize };
}

ExchangeResult WriteD70ConfigRecord(const SelectedPeer& peer, const D70Config& config)
{
    static constexpr uint8_t kHeader[] = { 0x47, kGroup, kCmdWriteConfig };
    const D70ConfigBytes record = EncodeD70Config(config);
    const int count = SegmentCount(int(sizeof kHeader), kD70ConfigSize, kD70ConfigSegmentSize);
    CUdpSocket socket;
    socket.Open(peer.ip.c_str(), peer.port);
    for (int s = 1; s <= count; ++s) {
        const std::vector<uint8_t> datagram = SegmentDatagram(kHeader, int(sizeof kHeader), record.data(),
                                                              kD70ConfigSize, kD70ConfigSegmentSize, s, count);
        // The device does not answer; a segment that cannot go out fails the write (and
        // the ones after it are not sent).
        if (socket.SendRaw(datagram.data(), int(datagram.size())) != int(datagram.size()))
            return NotSent();
    }
    return { ExchangeStatus::Sent, 0 };
}

ExchangeResult ReadD70EcmIdChannel(const Peer& peer, int channel, D70EcmIdTable* table)
{
    if (!ValidChannel(channel))
        return NotSent();
    const uint8_t request[] = { 0x47, kGroup, kCmdEcmIds, kSubRead, uint8_t(channel) };
    D70EcmIdBytes ids;
    const ExchangeResult result = ReadAfterEcho(peer, request, ids, kConfigTimeoutMs);
    if (result)
        DecodeD70EcmIds(ids, channel, table);
    return result;
}

ExchangeResult WriteD70EcmIdChannel(const Peer& peer, int channel, const D70EcmIdTable& table)
{
    if (!ValidChannel(channel))
        return NotSent();
    const uint8_t header[] = { 0x47, kGroup, kCmdEcmIds, kSubWrite, uint8_t(channel) };
    std::array<uint8_t, sizeof header + kD70EcmIdChannelSize> request;
    ByteWriter w(request);
    w.Bytes(header);
    w.Bytes(EncodeD70EcmIds(table, channel));
    return WriteAcknowledged(peer, request, sizeof header);
}

bool ReadD70EcmIds(const Peer& peer, D70EcmIdTable* table, std::array<bool, kD70Channels>* read)
{
    *table = D70EcmIdTable();
    read->fill(false);
    for (int ch = 0; ch < kD70Channels; ++ch) {
        const ExchangeResult result = ReadD70EcmIdChannel(peer, ch, table);
        if (Unanswered(result.status))
            return false;
        (*read)[std::size_t(ch)] = bool(result);
    }
    return true;
}

D70ConfigRead ReadD70ConfigAndEcmIds(const Peer& peer)
{
    D70ConfigRead read;
    read.Result = ReadD70ConfigRecord(peer, &read.Config);
    if (read.Result)
        read.NoReply = !ReadD70EcmIds(peer, &read.EcmIds, &read.EcmIdsRead);
    else
        read.NoReply = Unanswered(read.Result.status);
    return read;
}

ExchangeResult ReadD70Versions(const Peer& peer, D70Versions* versions)
{
    // The versions stand behind the four request bytes; the answer has no command bytes
    // known to hold it to, so only its length is checked.
    const uint8_t request[] = { 0x47, kGroup, kCmdVersions, kSubRead };
    std::array<uint8_t, kReplyRoom> reply;
    const ExchangeResult result = Ask(peer, request, {}, reply, kConfigTimeoutMs, sizeof request + versions->size());
    versions->fill(0);
    if (result)
        std::copy_n(reply.begin() + std::ptrdiff_t(sizeof request), versions->size(), versions->begin());
    return result;
}

ExchangeResult WriteD70Versions(const SelectedPeer& peer, const D70Versions& versions)
{
    const uint8_t header[] = { 0x47, kGroup, kCmdVersions, kSubWrite };
    std::array<uint8_t, sizeof header + kD70Channels> request;
    ByteWriter w(request);
    w.Bytes(header);
    w.Bytes(versions);
    return WriteAcknowledged(peer, request, sizeof header);
}

D70PacketRule D70ProgramListRule(int timeoutMs)
{
    return { timeoutMs, kD70ProgramListCapacity, false };
}

D70PacketRule D70AcTableRule()
{
    return { kD70AcReadTimeoutMs, kD70AcReadCapacity, true };
}

D70PacketRead ReadD70Packets(const SelectedPeer& peer, uint8_t command, const D70PacketRule& rule)
{
    return ReadScramblerPackets(peer, kGroup, command, rule);
}

D70PacketRead ReadScramblerPackets(const SelectedPeer& peer, uint8_t group, uint8_t command, const D70PacketRule& rule)
{
    D70PacketRead read;
    auto fail = [&read](D70PacketResult result) {
        read.Data.clear();
        read.Result = result;
        return read;
    };
    // A socket of its own, outside the datagram trace; replies only from the device.
    CUdpSocket socket;
    socket.Open(peer.ip.c_str(), peer.port);
    const uint8_t request[] = { 0x47, group, command };
    if (socket.SendRaw(request, int(sizeof request)) != int(sizeof request)) {
        read.NoReply = true;
        return fail(D70PacketResult::Failed);
    }
    socket.SetRecvTimeout(rule.TimeoutMs);
    // A datagram carries at most 1000 data bytes, so a count beyond what the capacity
    // could take is a reply we would have to cut: refused before anything is waited for.
    const int perDatagram = kD70PacketDatagramSize - kD70PacketHeaderSize;
    const int maxCount = (rule.Capacity + perDatagram - 1) / perDatagram;
    std::array<uint8_t, kD70PacketDatagramSize> datagram;
    int n = socket.RecvRaw(datagram.data(), int(datagram.size()));
    if (n < 0) {
        read.NoReply = true;
        return fail(D70PacketResult::Failed);
    }
    ByteReader first(datagram.data(), std::size_t(n));
    first.Skip(kPacketHeadSize);
    const int count = first.U8();
    if (!first.Ok())
        return fail(D70PacketResult::Refused);
    if (rule.SkipMissing && first.AtEnd())
        return fail(D70PacketResult::Empty);
    // A count of 0 in front of data says two things at once.
    if (count == 0)
        return fail(rule.SkipMissing ? D70PacketResult::Refused : D70PacketResult::Empty);
    if (count > maxCount)
        return fail(D70PacketResult::Refused);
    bool complete = true;
    for (int i = 0;;) {
        if (n >= 0) {
            ByteReader d(datagram.data(), std::size_t(n));
            if (rule.CheckIndex) {
                ByteReader place = d;
                place.Skip(kPacketHeadSize - 1);
                const int index = place.U8();
                const int announced = place.U8();
                if (!place.Ok() || index != i || announced != count)
                    return fail(D70PacketResult::Refused);
            }
            d.Skip(kD70PacketHeaderSize);
            if (rule.SkipMissing && d.AtEnd())
                return fail(D70PacketResult::Failed);
            // A later datagram shorter than its header carries no data.
            const std::span<const uint8_t> data = d.View(d.Remaining());
            if (read.Data.size() + data.size() > std::size_t(rule.Capacity))
                return fail(D70PacketResult::Refused);
            read.Data.insert(read.Data.end(), data.begin(), data.end());
        } else if (!rule.SkipMissing) {
            return fail(D70PacketResult::Failed);
        } else {
            complete = false;
        }
        if (++i >= count)
            break;
        n = socket.RecvRaw(datagram.data(), int(datagram.size()));
    }
    read.Result = complete ? D70PacketResult::Complete : D70PacketResult::Partial;
    return read;
}

ExchangeResult ReadD70StatusReply(const SelectedPeer& peer, D70Status* status)
{
    return ReadScramblerStatusReply(peer, kGroup, status, kStatusTimeoutMs);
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

ExchangeResult WriteD70AcTable(const SelectedPeer& peer, const std::vector<AcBlockEntry>& entries)
{
    return WriteAcTableFragments(peer, kGroup, entries, AcEndMark::Zero);
}

void SetD70EcmgIp(D70ChannelRecord* channel, const char* text)
{
    SetEcmgIpBytes(channel->EcmgIp, text);
}

void SetEcmgIpBytes(uint8_t (&ip)[4], const char* text)
{
    in_addr address {};
    const uint32_t value = ParseIpv4(text, &address) ? ntohl(address.s_addr) : 0xFFFFFFFFu;
    ByteWriter w(ip);
    w.Be32(value);   // first octet first
}
