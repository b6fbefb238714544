#include "z/devinfo.h"

#include "z/requests.h"
#include "z/udp.h"

#include <arpa/inet.h>
#include <cstring>
#include <sys/socket.h>

namespace {
constexpr uint8_t kDevInfoCmd[2] = { 0x47, 0x0F };
constexpr int kDevInfoReplyBuffer = 2048;
constexpr int kEchoedAnswer = 2 + kDevInfoAnswerSize;
// Bytes 4-5 of the answer: the reply must reach them before the type is read.
constexpr int kEchoedType = 2 + 6;

bool IsDevInfoReply(const uint8_t* reply, int length, int needed)
{
    return length >= needed && StartsWith(reply, length, kDevInfoCmd, 2);
}
}

bool DecodeDevInfoReply(const uint8_t* reply, int length, DevInfoAnswer* out)
{
    if (!reply || !IsDevInfoReply(reply, length, kEchoedAnswer))
        return false;
    std::memcpy(out->raw, reply + 2, kDevInfoAnswerSize);
    return true;
}

bool DecodeDevTypeReply(const uint8_t* reply, int length, uint16_t* type)
{
    if (!reply || !IsDevInfoReply(reply, length, kEchoedType))
        return false;
    DevInfoAnswer answer;
    std::memcpy(answer.raw, reply + 2, size_t(kEchoedType - 2));
    *type = answer.Type();
    return true;
}

int QueryDevInfo(const char* ip, int port, DevInfoAnswer* out)
{
    *out = DevInfoAnswer {};
    uint8_t buffer[kDevInfoReplyBuffer] = { kDevInfoCmd[0], kDevInfoCmd[1] };
    const int n = UdpTransact(ip, port, buffer, sizeof buffer, 2, 200);
    if (n < 0)
        return -1;
    DecodeDevInfoReply(buffer, n, out);
    return n;
}

int QueryDevType(const char* ip, int port)
{
    DevInfoAnswer answer;
    QueryDevInfo(ip, port, &answer);
    return answer.Type();
}

int QueryDevInfoWord3(const char* ip, int port)
{
    DevInfoAnswer answer;
    QueryDevInfo(ip, port, &answer);
    return answer.SubType();
}

int MakeUdpSocket(in_addr address, int port, sockaddr_in* addressOut)
{
    std::memset(addressOut, 0, sizeof *addressOut);
    addressOut->sin_family = AF_INET;
    addressOut->sin_port = htons(uint16_t(port));
    addressOut->sin_addr = address;
    return socket(AF_INET, SOCK_DGRAM, 0);
}

bool QueryDevTypeOf(const char* ip, int port, uint16_t* type)
{
    *type = 0xFFFF;
    uint8_t reply[kDevInfoReplyBuffer];
    const int n = UdpTransactUntraced(ip, port, kDevInfoCmd, sizeof kDevInfoCmd, reply, sizeof reply, 300);
    return DecodeDevTypeReply(reply, n, type);
}

bool QueryDevTypeRaw(in_addr address, int port, uint16_t* type)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return QueryDevTypeOf(text, port, type);
}

namespace {
constexpr uint8_t kTeleTextSettingsCmd[3] = { 0x47, 0x43, 0x01 };
constexpr uint8_t kDvbtParamCmd[3] = { 0x47, 0x53, 0x03 };

bool TeletextKind(int storedType) { return storedType == 2 || storedType == 12; }
bool DvbtKind(int storedType) { return storedType == 18 || storedType == 81 || storedType == 83; }
}

int DevVariantOfReply(int storedType, const uint8_t* reply, int length)
{
    if (!TeletextKind(storedType) && !DvbtKind(storedType))
        return storedType;
    const uint8_t* cmd = TeletextKind(storedType) ? kTeleTextSettingsCmd : kDvbtParamCmd;
    // Only the bytes that came are compared: a reply cut short does not echo the command.
    const bool echoed = reply && StartsWith(reply, length, cmd, 3);
    if (TeletextKind(storedType))
        return length >= 1 ? (echoed ? 12 : 2) : storedType;
    if (length < 0)
        return storedType;
    if (!echoed)
        return 81;
    return storedType == 18 ? 18 : 83;
}

int ProbeDevVariant(const char* ip, int port, int storedType)
{
    if (!TeletextKind(storedType) && !DvbtKind(storedType))
        return storedType;
    const uint8_t* cmd = TeletextKind(storedType) ? kTeleTextSettingsCmd : kDvbtParamCmd;
    uint8_t buffer[1024];
    std::memcpy(buffer, cmd, 3);
    const int n = UdpTransact(ip, port, buffer, sizeof buffer, 3, 200);
    return DevVariantOfReply(storedType, buffer, n);
}
