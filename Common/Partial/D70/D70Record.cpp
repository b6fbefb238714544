#include "Partial/D70/D70Record.h"

#include "z/bytes.h"
#include "z/requests.h"
#include "z/segmented.h"
#include "z/udp.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint8_t kGroup = 0x70;
constexpr uint8_t kCmdReadConfig = 0x03;
constexpr uint8_t kCmdWriteConfig = 0x04;
constexpr uint8_t kCmdStatus = 0x07;
constexpr uint8_t kCmdVersions = 0x0B;
constexpr uint8_t kCmdEcmIds = 0x0C;
constexpr int kConfigTimeoutMs = 1000;
constexpr int kStatusTimeoutMs = 500;
constexpr int kVersionBufferSize = 1024;

// Offsets inside D70ChannelRecord.
constexpr int kChEcmgIp = 0;
constexpr int kChSuperCasId = 4;
constexpr int kChEcmgPort = 8;
constexpr int kChEcmChId = 10;
constexpr int kChEmmPid = 12;
constexpr int kChEmmgPort = 14;
constexpr int kChKept16 = 16;
constexpr int kChEmmgMode = 20;
constexpr int kChEnabled = 21;
constexpr int kChEcmPid = 22;
constexpr int kChAcIndex = 534;
constexpr int kChKept790 = 790;
// Offsets inside D70Config.
constexpr int kCfgMasks = kD70Channels * kD70ChannelRecordSize;
constexpr int kCfgOutputRate = kCfgMasks + kD70Programs;
constexpr int kCfgCryptoPeriod = kCfgOutputRate + 4;
static_assert(kCfgCryptoPeriod + 4 == kD70ConfigSize, "D70Config is 3432 bytes");
static_assert(kChKept790 + 2 == kD70ChannelRecordSize, "D70ChannelRecord is 792 bytes");
static_assert(kChAcIndex == kChEcmPid + 2 * kD70Programs, "AC indexes follow the ECM PIDs");

void EncodeChannel(const D70ChannelRecord& ch, uint8_t* p)
{
    std::memcpy(p + kChEcmgIp, ch.EcmgIp, 4);
    PutLe32(p + kChSuperCasId, ch.SuperCasId);
    PutLe16(p + kChEcmgPort, ch.EcmgPort);
    PutLe16(p + kChEcmChId, ch.EcmChId);
    PutLe16(p + kChEmmPid, ch.EmmPid);
    PutLe16(p + kChEmmgPort, ch.EmmgPort);
    std::memcpy(p + kChKept16, ch.Kept16, 4);
    p[kChEmmgMode] = ch.EmmgMode;
    p[kChEnabled] = ch.Enabled;
    for (int i = 0; i < kD70Programs; ++i)
        PutLe16(p + kChEcmPid + 2 * i, ch.EcmPid[i]);
    std::memcpy(p + kChAcIndex, ch.AcIndex, kD70Programs);
    std::memcpy(p + kChKept790, ch.Kept790, 2);
}

void DecodeChannel(const uint8_t* p, D70ChannelRecord* ch)
{
    std::memcpy(ch->EcmgIp, p + kChEcmgIp, 4);
    ch->SuperCasId = GetLe32(p + kChSuperCasId);
    ch->EcmgPort = GetLe16(p + kChEcmgPort);
    ch->EcmChId = GetLe16(p + kChEcmChId);
    ch->EmmPid = GetLe16(p + kChEmmPid);
    ch->EmmgPort = GetLe16(p + kChEmmgPort);
    std::memcpy(ch->Kept16, p + kChKept16, 4);
    ch->EmmgMode = p[kChEmmgMode];
    ch->Enabled = p[kChEnabled];
    for (int i = 0; i < kD70Programs; ++i)
        ch->EcmPid[i] = GetLe16(p + kChEcmPid + 2 * i);
    std::memcpy(ch->AcIndex, p + kChAcIndex, kD70Programs);
    std::memcpy(ch->Kept790, p + kChKept790, 2);
}

bool ValidChannel(int channel)
{
    return channel >= 0 && channel < kD70Channels;
}

} // namespace

void EncodeD70Config(const D70Config& config, uint8_t* out)
{
    for (int ch = 0; ch < kD70Channels; ++ch)
        EncodeChannel(config.Channel[ch], out + ch * kD70ChannelRecordSize);
    std::memcpy(out + kCfgMasks, config.ScrambleMask, kD70Programs);
    PutLe32(out + kCfgOutputRate, config.OutputRate);
    PutLe32(out + kCfgCryptoPeriod, config.CryptoPeriod);
}

bool DecodeD70Config(const uint8_t* data, int length, D70Config* config)
{
    if (!data || length < kD70ConfigSize)
        return false;
    for (int ch = 0; ch < kD70Channels; ++ch)
        DecodeChannel(data + ch * kD70ChannelRecordSize, &config->Channel[ch]);
    std::memcpy(config->ScrambleMask, data + kCfgMasks, kD70Programs);
    config->OutputRate = GetLe32(data + kCfgOutputRate);
    config->CryptoPeriod = GetLe32(data + kCfgCryptoPeriod);
    return true;
}

void EncodeD70EcmIds(const D70EcmIdTable& table, int channel, uint8_t* out)
{
    if (!ValidChannel(channel))
        return;
    for (int i = 0; i < kD70Programs; ++i)
        PutLe16(out + 2 * i, table.Id[channel][i]);
}

void DecodeD70EcmIds(const uint8_t* data, int channel, D70EcmIdTable* table)
{
    if (!ValidChannel(channel))
        return;
    for (int i = 0; i < kD70Programs; ++i)
        table->Id[channel][i] = GetLe16(data + 2 * i);
}

std::vector<D70ProgramRecord> ParseD70ProgramList(const uint8_t* data, int length)
{
    std::vector<D70ProgramRecord> list;
    const int records = data && length > 0 ? std::min(length / kD70ProgramRecordSize, kD70Programs) : 0;
    list.reserve(size_t(records));
    for (int r = 0; r < records; ++r) {
        const uint8_t* p = data + r * kD70ProgramRecordSize;
        D70ProgramRecord rec;
        rec.ProgramNumber = GetLe16(p);
        rec.PmtPid = GetLe16(p + 2);
        rec.PcrPid = GetLe16(p + 4);
        while (rec.StreamCount < kD70MaxStreams && p[6 + rec.StreamCount] != 0) {
            rec.StreamType[rec.StreamCount] = p[6 + rec.StreamCount];
            rec.StreamPid[rec.StreamCount] = GetLe16(p + 14 + 2 * rec.StreamCount) & 0x1FFF;
            ++rec.StreamCount;
        }
        const char* name = reinterpret_cast<const char*>(p + 30);
        rec.Name.assign(name, strnlen(name, kD70NameChars));
        list.push_back(std::move(rec));
    }
    return list;
}

bool DecodeD70Status(const uint8_t* reply, int length, D70Status* status)
{
    if (!reply || length < kD70StatusReplySize)
        return false;
    status->RateWord = GetBe16(reply + 3);
    status->Faults = reply[5];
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

bool ReadD70ConfigRecord(const char* ip, int port, D70Config* config)
{
    static constexpr uint8_t kRequest[3] = { 0x47, kGroup, kCmdReadConfig };
    CUdpSocket socket;
    socket.Open(ip, port);
    socket.Send(kRequest, sizeof kRequest);
    socket.SetRecvTimeout(kConfigTimeoutMs);
    TRecvPkts pkts;
    pkts.Attach(socket, kD70ConfigSegmentSize);
    // Only 47 70 must match: the device does not repeat the command byte reliably.
    const int length = pkts.Receive(kRequest, 2, 3);
    if (length <= 0)
        return false;
    return DecodeD70Config(pkts.Data() + 3, length - 3, config);
}

void WriteD70ConfigRecord(const char* ip, int port, const D70Config& config)
{
    static constexpr uint8_t kHeader[3] = { 0x47, kGroup, kCmdWriteConfig };
    uint8_t record[kD70ConfigSize];
    EncodeD70Config(config, record);
    CUdpSocket socket;
    socket.Open(ip, port);
    socket.SendSegmented(kHeader, sizeof kHeader, record, kD70ConfigSize, kD70ConfigSegmentSize);
}

bool ReadD70EcmIdChannel(const char* ip, int port, int channel, D70EcmIdTable* table)
{
    if (!ValidChannel(channel))
        return false;
    uint8_t request[5];
    const int length = PackCommand5(request, 0x47, kGroup, kCmdEcmIds, 0x00, uint8_t(channel));
    uint8_t ids[kD70EcmIdChannelSize];
    if (!ReadAfterEcho(ip, port, request, length, ids, sizeof ids, kConfigTimeoutMs))
        return false;
    DecodeD70EcmIds(ids, channel, table);
    return true;
}

void WriteD70EcmIdChannel(const char* ip, int port, int channel, const D70EcmIdTable& table)
{
    if (!ValidChannel(channel))
        return;
    uint8_t buffer[kVersionBufferSize] = {};
    const int header = PackCommand5(buffer, 0x47, kGroup, kCmdEcmIds, 0x01, uint8_t(channel));
    EncodeD70EcmIds(table, channel, buffer + header);
    UdpTransact(ip, port, buffer, sizeof buffer, header + kD70EcmIdChannelSize, kConfigTimeoutMs);
}

bool ReadD70Versions(const char* ip, int port, uint8_t versions[kD70Channels])
{
    uint8_t buffer[kVersionBufferSize] = { 0x47, kGroup, kCmdVersions, 0x00 };
    const int n = UdpTransact(ip, port, buffer, sizeof buffer, 4, kConfigTimeoutMs);
    // Without a reply the buffer still holds the request and zeros: every channel reads 0.
    std::memcpy(versions, buffer + 4, kD70Channels);
    return n >= 4 + kD70Channels;
}

void WriteD70Versions(const char* ip, int port, const uint8_t versions[kD70Channels])
{
    uint8_t buffer[kVersionBufferSize] = { 0x47, kGroup, kCmdVersions, 0x01 };
    std::memcpy(buffer + 4, versions, kD70Channels);
    UdpTransact(ip, port, buffer, sizeof buffer, 4 + kD70Channels, kConfigTimeoutMs);
}

D70PacketResult ReadD70Packets(const char* ip, int port, uint8_t command, const D70PacketRule& rule,
                               std::vector<uint8_t>* data)
{
    data->clear();
    // A socket of its own, outside the datagram trace; replies only from the device.
    CUdpSocket socket;
    socket.Open(ip, port);
    const uint8_t request[3] = { 0x47, kGroup, command };
    if (socket.SendRaw(request, sizeof request) != int(sizeof request))
        return D70PacketResult::Failed;
    socket.SetRecvTimeout(rule.TimeoutMs);
    // A datagram carries at most 1000 data bytes, so a count beyond what the capacity
    // could take is a reply we would have to cut: refused before anything is waited for.
    const int maxCount = (rule.Capacity + kD70PacketDatagramSize - kD70PacketHeaderSize - 1)
                       / (kD70PacketDatagramSize - kD70PacketHeaderSize);
    uint8_t datagram[kD70PacketDatagramSize];
    int n = socket.RecvRaw(datagram, sizeof datagram);
    if (n < kD70PacketHeaderSize)
        return D70PacketResult::Failed;
    if (rule.SkipMissing && n == kD70PacketHeaderSize)
        return D70PacketResult::Empty;
    const int count = datagram[5];
    if (count == 0)
        return rule.SkipMissing ? D70PacketResult::Failed : D70PacketResult::Empty;
    if (count > maxCount)
        return D70PacketResult::Failed;
    bool complete = true;
    for (int i = 0;;) {
        if (n >= 0) {
            if (rule.SkipMissing && n == kD70PacketHeaderSize) {
                data->clear();
                return D70PacketResult::Failed;
            }
            const int dataLength = std::max(0, n - kD70PacketHeaderSize);
            if (int(data->size()) + dataLength > rule.Capacity) {
                data->clear();
                return D70PacketResult::Failed;
            }
            data->insert(data->end(), datagram + std::min(n, kD70PacketHeaderSize), datagram + n);
        } else if (!rule.SkipMissing) {
            data->clear();
            return D70PacketResult::Failed;
        } else {
            complete = false;
        }
        if (++i >= count)
            break;
        n = socket.RecvRaw(datagram, sizeof datagram);
    }
    return complete ? D70PacketResult::Complete : D70PacketResult::Partial;
}

bool ReadD70StatusReply(const char* ip, int port, D70Status* status)
{
    static constexpr uint8_t kRequest[3] = { 0x47, kGroup, kCmdStatus };
    uint8_t reply[kD70StatusReplySize];
    const int n = UdpTransactUntraced(ip, port, kRequest, sizeof kRequest, reply, sizeof reply, kStatusTimeoutMs);
    return DecodeD70Status(reply, n, status);
}
