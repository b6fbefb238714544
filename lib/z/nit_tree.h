#pragma once
// The NIT of a QAM modulator as the NIT tree editor reads, edits and writes it: sections
// of descriptors and transport streams with every value kept apart, the reading of the
// device's pages of transport packets, and the write back in numbered datagrams.
#include "z/requests.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One descriptor. 0x40, 0x43 and 0x44 keep their values; any other tag keeps its bytes,
// and so does a delivery descriptor (0x43, 0x44) read from a device whose values would
// not write its bytes back.
struct NitDescriptorValue {
    int32_t tag = 0;
    std::string name;              // 0x40: at most 255 characters
    double frequency = 0;          // 0x43: GHz, 0x44: MHz
    double orbitalPosition = 0;    // 0x43: degrees
    int32_t westEastFlag = 0;      // 0x43
    int32_t polarization = 0;      // 0x43
    int32_t modulation = 0;        // 0x43, 0x44
    int32_t fecOuter = 0;          // 0x44
    double symbolRate = 0;         // Msymbol/s
    int32_t fecInner = 0;
    std::vector<uint8_t> raw;      // kept bytes: tag, length, data (at most 255 data bytes)
};

// True when the descriptor is written as its kept bytes rather than from its values.
bool NitWrittenAsBytes(const NitDescriptorValue& descriptor);

struct NitStreamValue {
    int32_t transportStreamId = 0;
    int32_t originalNetworkId = 0;
    std::vector<NitDescriptorValue> descriptors;
};

struct NitSectionValue {
    int32_t networkId = 0;
    std::vector<NitDescriptorValue> descriptors;
    std::vector<NitStreamValue> streams;
};

// Limits of the tree editor's exchanges.
constexpr int kNitTreeMaxPackets = 64;
constexpr int kNitTreeMaxSetBytes = kNitTreeMaxPackets * 188;
constexpr int kNitPageData = 1000;         // data bytes of one page of Get
constexpr int kNitPageHeader = 6;
constexpr int kNitMaxReassembled = 10240;  // one section collected from Get's packets
constexpr int kNitParseReply = 1024;       // one raw section of Parse

// Reads one section from its first byte; table_id, section_length and CRC are not
// looked at. False when a length runs past the bytes given or a delivery descriptor is
// shorter than its 11 bytes of values; out is then unchanged.
bool DecodeNitTreeSection(const uint8_t* data, int length, NitSectionValue* out);
// Writes one section, CRC included, version 0, with the given section numbers. Its
// length, or -1 when it would exceed 1024 bytes or `capacity`, or a name or raw
// descriptor is out of its bounds.
int EncodeNitTreeSection(const NitSectionValue& section, int sectionNumber, int lastSectionNumber,
                         uint8_t* out, int capacity);
// Every section in order (numbered 0..n-1, n-1 as last), cut into packets on PID 0x0010
// with one continuity counter that runs on from section to section. Packet bytes, or -1
// when a section does not build or the packets exceed `capacity`.
int EncodeNitTreePackets(const std::vector<NitSectionValue>& sections, uint8_t* out, int capacity);

// The received bytes taken as consecutive 188-byte packets (an incomplete last packet is
// dropped): a packet with payload_unit_start begins a new section behind its pointer
// field, any other continues the current one. Sync byte, PID and counter are not looked
// at. False when a collected section exceeds kNitMaxReassembled bytes.
bool CollectNitSections(const uint8_t* data, int length, std::vector<std::vector<uint8_t>>* sections);

// What a read of the device's NIT gave: on Sent the bytes (Get: the data of every page,
// in order; Parse: the whole reply), otherwise nothing.
struct NitReply {
    ExchangeResult result;
    std::vector<uint8_t> bytes;
};

// Get: 47 44 09 on one socket (500 ms per reply) until a reply carries no data or as many
// requests were sent as the last page count said. Every reply must begin with 47 44 09.
// Sent, with the data of every page appended, when the last reply carried data; NoReply
// when a request was not answered, WrongEcho when a reply did not begin with the request,
// ShortReply when it carried no data (6 bytes or fewer), NotSent when no request left.
NitReply FetchNitPages(const Peer& peer);
// Parse: 47 44 07 index on a socket of its own, up to 4000 ms, one reply of at most 1024
// bytes. The reply is the section itself (it does not repeat the request): Sent with the
// reply; ShortReply when it is shorter than 6 bytes.
NitReply FetchNitRawSection(const Peer& peer, int index);
// Set: 47 44 08 00 index count, then up to 1000 packet bytes per datagram, on one socket;
// no reply is awaited. Sent when every datagram left; NotSent (nothing, or not all, sent)
// when the packets exceed kNitTreeMaxSetBytes, the socket does not open or a send fails.
ExchangeResult SendNitTreePackets(const Peer& peer, std::span<const uint8_t> packets);
