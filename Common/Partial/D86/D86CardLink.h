#pragma once
// What every card page and every view of a card of the IP QAM modulator holds to reach
// the device: the card it serves and two closures that give the device page's address and
// port. The closures are asked at every request, so a new address on the device page
// redirects every view at once. The device a view shows, that its records are held with,
// is its page's (ShownDeviceOf); the link only says where an exchange goes.
#include "DEVFRAME/RecordExchange.h"
#include "DEVFRAME/WriteSequence.h"
#include "Partial/D86/D86Record.h"
#include "z/requests.h"

#include <QString>

#include <functional>
#include <string>

class TMainInterface;

using TGetIpEvent = std::function<std::string()>;
using TGetPortEvent = std::function<int()>;
using TGetMainEvent = std::function<TMainInterface*()>;

struct D86CardLink {
    int CardNo = 1;          // 1..3; travels as one byte in every card request
    TGetIpEvent GetIp;       // the device page's IP text
    TGetPortEvent GetPort;   // the device page's UDP port
    // The main window the device page reports to (a Set given up part-way leaves a line in
    // its report list); none: such a Set is written down nowhere.
    TGetMainEvent GetMain;

    // The device as it is addressed now. Make it on the user-interface thread and hand it
    // to the worker by value. Without closures there is no device: nothing is sent.
    Peer DevicePeer() const { return Peer { GetIp ? GetIp() : std::string(), GetPort ? GetPort() : 0 }; }
    // Where a write sequence of a view of this card is written down.
    WriteLog Log() const
    {
        return WriteLog { GetMain ? GetMain() : nullptr, QString::fromStdString(DevicePeer().ip), kD86Type };
    }
};
