#pragma once
// What every card page and every view of a card of the IP QAM modulator holds to reach
// the device: the card it serves and two closures that give the device page's address and
// port. The closures are asked at every request, so a new address on the device page
// redirects every view at once.
#include "z/requests.h"

#include <functional>
#include <string>

using TGetIpEvent = std::function<std::string()>;
using TGetPortEvent = std::function<int()>;

struct D86CardLink {
    int CardNo = 1;          // 1..3; travels as one byte in every card request
    TGetIpEvent GetIp;       // the device page's IP text
    TGetPortEvent GetPort;   // the device page's UDP port

    // The device as it is addressed now. Make it on the user-interface thread and hand it
    // to the worker by value. Without closures there is no device: nothing is sent.
    Peer DevicePeer() const { return Peer { GetIp ? GetIp() : std::string(), GetPort ? GetPort() : 0 }; }
};
