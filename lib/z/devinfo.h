#pragma once
// Device-information query (47 0F) and the type probes.
#include "z/bytes.h"

#include <cstdint>
#include <netinet/in.h>

constexpr int kDevInfoAnswerSize = 24;

// The 24 bytes behind the echoed 47 0F, little-endian fields.
struct DevInfoAnswer {
    uint8_t raw[kDevInfoAnswerSize] {};
    uint16_t Type() const { return GetLe16(raw + 4); }
    uint16_t SubType() const { return GetLe16(raw + 6); }
    uint32_t PrgListFormat() const { return GetLe32(raw + 8); }
};

// Decoders of the replies, apart from the exchanges below.
// The answer of a reply that begins with 47 0F and holds the whole answer; false (out left
// as it is) otherwise.
bool DecodeDevInfoReply(const uint8_t* reply, int length, DevInfoAnswer* out);
// The type field of a reply that echoes 47 0F and reaches it; false (type left as it is)
// otherwise.
bool DecodeDevTypeReply(const uint8_t* reply, int length, uint16_t* type);
// The variant of a device of storedType that the reply (length < 0: nothing came) to the
// probe of ProbeDevVariant names.
int DevVariantOfReply(int storedType, const uint8_t* reply, int length);

// 200 ms. out zeroed first. -1 when nothing came, else the reply length; out is filled
// only when the reply begins with 47 0F and holds the whole answer.
int QueryDevInfo(const char* ip, int port, DevInfoAnswer* out);
int QueryDevType(const char* ip, int port);
int QueryDevInfoWord3(const char* ip, int port);
// A plain datagram socket (-1 on failure) and the peer's address for sendto.
int MakeUdpSocket(in_addr address, int port, sockaddr_in* addressOut);
// One exchange outside the trace (UdpTransactUntraced), 300 ms, replies only from the
// device asked. type = 0xFFFF first; true when the reply echoes 47 0F and reaches the
// type field.
bool QueryDevTypeRaw(in_addr address, int port, uint16_t* type);
bool QueryDevTypeOf(const char* ip, int port, uint16_t* type);

// Refines the stored type of the device kinds that share a tree code (2/12, 18/81/83).
int ProbeDevVariant(const char* ip, int port, int storedType);
