#include "z/packetrun.h"

#include "z/bytes.h"
#include "z/udp.h"

#include <array>

namespace {

constexpr std::size_t kPacketHeadSize = 5;   // in front of the count byte

} // namespace

PacketRunRead ReadPacketRun(const SelectedPeer& peer, uint8_t group, uint8_t command, const PacketRunRule& rule)
{
    PacketRunRead read;
    auto fail = [&read](PacketRunResult result) {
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
        return fail(PacketRunResult::Failed);
    }
    socket.SetRecvTimeout(rule.TimeoutMs);
    // A datagram carries at most 1000 data bytes, so a count beyond what the capacity
    // could take is a reply we would have to cut: refused before anything is waited for.
    const int perDatagram = kPacketRunDatagramSize - kPacketRunHeaderSize;
    const int maxCount = (rule.Capacity + perDatagram - 1) / perDatagram;
    std::array<uint8_t, kPacketRunDatagramSize> datagram;
    int n = socket.RecvRaw(datagram.data(), int(datagram.size()));
    if (n < 0) {
        read.NoReply = true;
        return fail(PacketRunResult::Failed);
    }
    ByteReader first(datagram.data(), std::size_t(n));
    first.Skip(kPacketHeadSize);
    const int count = first.U8();
    if (!first.Ok())
        return fail(PacketRunResult::Refused);
    if (rule.SkipMissing && first.AtEnd())
        return fail(PacketRunResult::Empty);
    // A count of 0 in front of data says two things at once.
    if (count == 0)
        return fail(rule.SkipMissing ? PacketRunResult::Refused : PacketRunResult::Empty);
    if (count > maxCount)
        return fail(PacketRunResult::Refused);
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
                    return fail(PacketRunResult::Refused);
            }
            d.Skip(kPacketRunHeaderSize);
            if (rule.SkipMissing && d.AtEnd())
                return fail(PacketRunResult::Failed);
            // A later datagram shorter than its header carries no data.
            const std::span<const uint8_t> data = d.View(d.Remaining());
            if (read.Data.size() + data.size() > std::size_t(rule.Capacity))
                return fail(PacketRunResult::Refused);
            read.Data.insert(read.Data.end(), data.begin(), data.end());
        } else if (!rule.SkipMissing) {
            return fail(PacketRunResult::Failed);
        } else {
            complete = false;
        }
        if (++i >= count)
            break;
        n = socket.RecvRaw(datagram.data(), int(datagram.size()));
    }
    read.Result = complete ? PacketRunResult::Complete : PacketRunResult::Partial;
    return read;
}
