/*
 * Builds the datagrams of the 0x70 scrambler and turns its answers into records. No state is kept
 * between calls: the caller passes the peer and the record, and an ExchangeResult or a read
 * structure tells how the exchange went. The configuration travels in segments, while ECM IDs and
 * protocol versions fit one exchange each, and their writes share one acknowledgement path.
 * Program packets, the status and the AC table go to shared scrambler routines, with the group
 * byte filled in here.
 */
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
constexpr uint8_t kCmdVersions = 0x0B;
constexpr uint8_t kCmdEcmIds = 0x0C;
constexpr uint8_t kSubRead = 0x00;
constexpr uint8_t kSubWrite = 0x01;
constexpr int kConfigTimeoutMs = 1000;
constexpr int kStatusTimeoutMs = 500;
constexpr std::size_t kConfigHeaderSize = 3;   // 47 70 03 in front of the reassembled record
constexpr std::size_t kReplyRoom = 1024;

// One field list serves both directions: a writing cursor encodes the record and a reading cursor
// decodes it. The order of these statements is therefore the wire layout, and moving a line
// changes both sides at once.
template <class Cursor, class Config>
void ConfigFields(Cursor& c, Config& config)
{
    for (auto& channel : config.Channel)
        ScramblerChannelFields(c, channel);
    FieldBytes(c, config.ScrambleMask);
    FieldLe32(c, config.OutputRate);
    FieldLe32(c, config.CryptoPeriod);
}

// Channels count from 0 here, so 0 to 3 pass, whereas the page's handlers count them from 1 to 4.
bool ValidChannel(int channel)
{
    return channel >= 0 && channel < kD70Channels;
}

constexpr ExchangeResult NotSent() { return { ExchangeStatus::NotSent, 0 }; }

// One exchange of a write that the device acknowledges by repeating its command: the
// first `command` bytes of the request (47 70 cmd sub, and the channel where it has one).
ExchangeResult WriteAcknowledged(const Peer& peer, std::span<const uint8_t> request, std::size_t command)
{
    // The request is cut in two at `command`, so it must be at least that long. For an ECM ID
    // write the first part is 5 bytes and the rest is the ID row.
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

// A channel out of range yields a record of zeros, not an error, so callers that send it check the
// channel first.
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
    // The IDs are read into a local array and copied only once the reader stands exactly at the
    // end, so input of the wrong length leaves the table's row as it was.
    ByteReader r = RecordReader(in, kD70EcmIdChannelSize);
    uint16_t ids[kD70Programs];
    FieldsLe16(r, ids);
    if (!r.AtEnd())
        return false;
    std::copy(std::begin(ids), std::end(ids), std::begin(table->Id[channel]));
    return true;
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
    // The reassembled reply still carries the three command bytes, which are not part of the
    // record.
    r.Skip(kConfigHeaderSize);
    if (!DecodeD70Config(r.View(r.Remaining()), config))
        return { ExchangeStatus::ShortReply, result.length };
    // The length reported on success is that of the record alone, without the command bytes.
    return { ExchangeStatus::Sent, kD70ConfigSize };
}

ExchangeResult WriteD70ConfigRecord(const SelectedPeer& peer, const D70Config& config)
{
    static constexpr uint8_t kHeader[] = { 0x47, kGroup, kCmdWriteConfig };
    const D70ConfigBytes record = EncodeD70Config(config);
    const int count = SegmentCount(int(sizeof kHeader), kD70ConfigSize, kD70ConfigSegmentSize);
    CUdpSocket socket;
    socket.Open(peer.ip.c_str(), peer.port);
    // Segments are numbered from 1, and each datagram is built with both its own number and the
    // total.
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
    // A failed exchange leaves the caller's table untouched.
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

// Table and marks are cleared first, so nothing of an earlier read survives. A channel that
// answers badly is only marked false and the loop goes on, but silence ends it: if channel index 2
// does not answer, the marks are true, true, false, false at best and the result is false.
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
    // NoReply can be set although Result is good: the configuration arrived and a later ECM ID
    // read met silence. The ECM IDs are not asked for when the configuration failed.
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
    // Cleared whatever the outcome, so after a failure the caller holds zeros and not its former
    // versions.
    versions->fill(0);
    if (result)
        std::copy_n(reply.begin() + std::ptrdiff_t(sizeof request), versions->size(), versions->begin());
    return result;
}

ExchangeResult WriteD70Versions(const SelectedPeer& peer, const D70Versions& versions)
{
    const uint8_t header[] = { 0x47, kGroup, kCmdVersions, kSubWrite };
    // Four command bytes and one version byte per channel make 8 bytes, of which the device
    // repeats the first 4.
    std::array<uint8_t, sizeof header + kD70Channels> request;
    ByteWriter w(request);
    w.Bytes(header);
    w.Bytes(versions);
    return WriteAcknowledged(peer, request, sizeof header);
}

PacketRunRead ReadD70Packets(const SelectedPeer& peer, uint8_t command, const PacketRunRule& rule)
{
    return ReadPacketRun(peer, kGroup, command, rule);
}

ExchangeResult ReadD70StatusReply(const SelectedPeer& peer, D70Status* status)
{
    // Waits 500 ms, half the time allowed to the configuration exchanges.
    return ReadScramblerStatusReply(peer, kGroup, status, kStatusTimeoutMs);
}

ExchangeResult WriteD70AcTable(const SelectedPeer& peer, const std::vector<AcBlockEntry>& entries)
{
    return WriteAcTableFragments(peer, kGroup, entries, AcEndMark::Zero);
}

void SetD70EcmgIp(D70ChannelRecord* channel, const char* text)
{
    SetEcmgIpBytes(channel->EcmgIp, text);
}
