#pragma once
// Network information table (NIT actual) as the NIT editor frames build it: the section,
// its transport packets on PID 0x0010, the NIT file in which the operator keeps one, and
// the send to a multiplexing device. The frames turn their texts into NitContent; all byte
// work is done here.
#include "z/psi.h"
#include "z/requests.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

constexpr uint16_t kNitPid = 0x0010;
constexpr uint8_t kNitTableId = 0x40;
// Packets of the largest section: 1024 bytes need 6 packets.
constexpr int kNitMaxPacketBytes = 6 * 188;

// Version of the next section of the NIT editor frames, one for the whole program; the
// cable editor sets its own.
extern int NitVersionCounter;
// Advances NitVersionCounter modulo 32 and returns it: the first section after start has
// version 1, the 32nd version 0.
int NextNitVersion();

// Decimal digit of x at the power of ten k (k may be negative). 1e-7 is added first so
// that values such as 6.875 or 858.25 give their exact digits; the remainder keeps the
// sign of x. Not-a-number and infinities give 0.
int NitDecimalDigit(double x, int k);
// `count` digits of x from the power `highPower` down, two per byte, the more significant
// digit in the high half (an odd count leaves the last low half 0). Digits above highPower
// are dropped.
void PutNitDigits(uint8_t* out, double x, int highPower, int count);
// The decimal value of `count` nibbles read as digits from the high half of in[0] on.
double NitDigitsValue(const uint8_t* in, int count);

// Delivery system descriptors (13 bytes each, tag and length 11 included). Frequencies in
// GHz (satellite, 8 digits from 10^2) or MHz (cable, 8 digits from 10^3), orbital position in
// degrees (4 digits from 10^2), symbol rates in Msymbol/s (7 digits from 10^2, then FEC_inner).
constexpr int kNitDeliveryDescriptorBytes = 13;
void PutSatelliteDeliveryDescriptor(uint8_t* out, double frequency, double orbitalPosition, int westEastFlag,
                                    int polarization, int modulation, double symbolRate, int fecInner);
void PutCableDeliveryDescriptor(uint8_t* out, double frequency, int fecOuter, int modulation, double symbolRate,
                                int fecInner);
// transport_stream_id, original_network_id, 0xF000 OR transport_descriptors_length.
void PutNitStreamHeader(uint8_t* out, unsigned transportStreamId, unsigned originalNetworkId,
                        int descriptorsLength);
// An entry of the editor frames: its header and one delivery system descriptor.
constexpr int kNitStreamEntryBytes = 6 + kNitDeliveryDescriptorBytes;
// The values of a delivery system descriptor (0x43, 0x44) fill its 11 data bytes; under
// those tags fewer bytes are a descriptor that neither our NIT reader nor a receiver can
// take. Every other tag carries whatever its length says.
bool NitDescriptorTooShort(int tag, size_t dataLength);

// One cable row as the NIT file stores it: little-endian, natural alignment.
struct NitCableEntry {
    uint16_t transport_stream_id = 0;
    uint16_t original_network_id = 0;
    uint8_t pad0[4] {};
    double frequency = 0;        // MHz
    uint8_t FEC_outer = 0;
    uint8_t modulation = 0;      // 1..5 for 16..256 QAM, 0xFF when none
    uint8_t pad1[6] {};
    double symbol_rate = 0;      // Msymbol/s
    uint8_t FEC_inner = 0;
    uint8_t pad2[7] {};
};
static_assert(sizeof(NitCableEntry) == 40);
static_assert(offsetof(NitCableEntry, frequency) == 8);
static_assert(offsetof(NitCableEntry, FEC_outer) == 16);
static_assert(offsetof(NitCableEntry, modulation) == 17);
static_assert(offsetof(NitCableEntry, symbol_rate) == 24);
static_assert(offsetof(NitCableEntry, FEC_inner) == 32);

// One satellite row as the NIT file stores it.
struct NitSatelliteEntry {
    uint16_t transport_stream_id = 0;
    uint16_t original_network_id = 0;
    uint8_t pad0[4] {};
    double frequency = 0;        // GHz
    double orbital_position = 0;
    uint8_t west_east_flag = 0;
    uint8_t polarization = 0;    // 0..3, 0xFF when none
    uint8_t modulation = 1;      // QPSK
    uint8_t pad1[5] {};
    double symbol_rate = 0;      // Msymbol/s
    uint8_t FEC_inner = 0;
    uint8_t pad2[7] {};
};
static_assert(sizeof(NitSatelliteEntry) == 48);
static_assert(offsetof(NitSatelliteEntry, frequency) == 8);
static_assert(offsetof(NitSatelliteEntry, orbital_position) == 16);
static_assert(offsetof(NitSatelliteEntry, west_east_flag) == 24);
static_assert(offsetof(NitSatelliteEntry, polarization) == 25);
static_assert(offsetof(NitSatelliteEntry, modulation) == 26);
static_assert(offsetof(NitSatelliteEntry, symbol_rate) == 32);
static_assert(offsetof(NitSatelliteEntry, FEC_inner) == 40);
// The entries go to the file as they lie in memory.
static_assert(std::endian::native == std::endian::little, "NIT file entries are little-endian");
static_assert(sizeof(double) == 8);

// What an editor frame holds, already converted from its texts.
struct NitContent {
    uint16_t networkId = 0;
    std::string networkName;   // 8-bit characters; only the first (length mod 256) are kept
    uint8_t privateTag = 0;    // 0: no private descriptor
    std::string privateText;   // the private descriptor as hexadecimal digits, two per byte
    std::vector<NitCableEntry> cable;
    std::vector<NitSatelliteEntry> satellite;
};

// An odd number of digits is completed with "0" (the editor shows the completed text).
// True when the text changed.
bool CompleteNitPrivateText(std::string& text);

// Writes the section, CRC included, with the given version (low 5 bits) into out and
// returns its length. -1 (nothing usable in out) when it would exceed the 1024 bytes of a
// NIT section or `capacity`, or the private descriptor would exceed 255 bytes or is too
// short for its tag (NitDescriptorTooShort).
int BuildNitSectionBytes(const NitContent& content, int version, uint8_t* out, int capacity);
// The section cut into packets on PID 0x0010, the continuity counter starting at 0.
// Packet bytes, or -1 when they would not fit `capacity`.
int NitSectionToPackets(const uint8_t* section, int length, uint8_t* out, int capacity);

// NIT file: 0x41, network id, name, private tag and text, cable count and entries, and
// (the NIT editor's file, not the cable editor's) satellite count and entries.
std::vector<uint8_t> EncodeNitFile(const NitContent& content, bool withSatellite);
enum class NitFileStatus { Ok, NotNitFile, Damaged };
// Reads a whole file into `out` (out is written only when the result is Ok). Bytes after
// the last part read are ignored, so the cable editor loads the NIT editor's files; a
// file that ends right after its cable entries loads with no satellite entries. Counts
// that are negative or claim more entries than the file holds make it Damaged.
NitFileStatus DecodeNitFile(const uint8_t* data, size_t length, bool withSatellite, NitContent* out);

// The frame's own send: parameter write of device type 0x47, id 7 (channel A) or 8
// (channel B), format 1, the packets' length little-endian, then the packets, in one
// datagram; one reply is waited for up to 500 ms. Sent when the reply begins with the
// command and the id (47 47 02 07 00 or 47 47 02 08 00); NotSent when the packets exceed
// kNitMaxPacketBytes.
ExchangeResult SendNitPackets(const Peer& peer, bool channelA, std::span<const uint8_t> packets);

// The NIT datagram of the encoder-multiplexer and the QPSK and QAM modulators: 47 04, the
// packets (a multiple of 188, at most ten), seven zero bytes; empty for other packets.
// The device answers with 47 04.
constexpr int kNitDatagramMaxPackets = 10;
constexpr int kNitDatagramTrailer = 7;
constexpr int kNitDatagramTimeoutMs = 500;
std::vector<uint8_t> EncodeNitDatagram(std::span<const uint8_t> packets);
// NotSent, and nothing sent, when EncodeNitDatagram refuses the packets.
ExchangeResult SendNitDatagram(const SelectedPeer& peer, std::span<const uint8_t> packets,
                               int timeoutMs = kNitDatagramTimeoutMs);
