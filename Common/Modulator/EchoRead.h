#pragma once
// A read of the modulators: one exchange whose reply must repeat the request and then
// decode. A reply that repeats it but does not decode is ShortReply; the decoder's output
// is touched only by the decoder.
#include "z/requests.h"

#include <cstddef>
#include <span>
#include <vector>

// The room the modulators' replies are read into.
constexpr std::size_t kModulatorReplyRoom = 1024;

template <typename Decode>
ExchangeResult ReadEchoed(const Peer& peer, std::span<const uint8_t> request, std::size_t room, int timeoutMs,
                          Decode decode)
{
    std::vector<uint8_t> reply(room);
    ExchangeResult r = UdpTransactEcho(peer, request, reply, timeoutMs);
    if (r && !decode(std::span<const uint8_t>(reply).first(std::size_t(r.length))))
        return { ExchangeStatus::ShortReply, r.length };
    return r;
}

// A command whose first `head` bytes the device must answer with (the rest is its data).
inline ExchangeResult WriteHeadEchoed(const Peer& peer, std::span<const uint8_t> command, std::size_t head,
                                      int timeoutMs)
{
    return WriteWithEcho(peer, command.first(head), command.subspan(head), timeoutMs);
}
