/*
 * Builds a network information table section from a NitContent, cuts it into transport packets,
 * sends packets to a device and stores the same content in a file. Numbers in the delivery
 * descriptors pass through the decimal digit helpers, which pack two digits to a byte. The caller
 * supplies the section version, usually stepped by a shared counter that the builder itself does
 * not touch. Building checks all sizes before it writes, and decoding fills its result only when
 * the whole file was read without error.
 */
#include "z/nit.h"

#include "z/bytes.h"
#include "z/psi.h"
#include "z/requests.h"
#include "z/trace.h"

#include <cmath>
#include <cstring>

int NitVersionCounter = 0;

int NextNitVersion()
{
    // The version field has five bits, so 31 is followed by 0; the first call after start gives 1.
    NitVersionCounter = (NitVersionCounter + 1) % 32;
    return NitVersionCounter;
}

// Gives the digit of x at 10^k: for x = 0.29 and k = -2, 29.00001 is cut to 29 and the digit is 9.
// The small addend matters because a quotient landing just below 29 would otherwise give 8.
int NitDecimalDigit(double x, int k)
{
    const double scaled = (x + 1e-7) / std::pow(10.0, k);
    if (!std::isfinite(scaled))
        return 0;
    // Remainder of the truncated value; fmod keeps the dividend's sign as the integer
    // remainder does, without the overflow of a conversion to int.
    return int(std::fmod(std::trunc(scaled), 10.0));
}

// Writes count digits from 10^highPower downwards, high nibble first; larger digits are dropped.
// An odd count leaves the last low nibble 0: 6.875 with highPower 2 and count 7 gives 00 68 75 00.
void PutNitDigits(uint8_t* out, double x, int highPower, int count)
{
    for (int i = 0; i < count; i += 2) {
        const int high = NitDecimalDigit(x, highPower - i);
        const int low = i + 1 < count ? NitDecimalDigit(x, highPower - i - 1) : 0;
        out[i / 2] = uint8_t((high << 4) | low);
    }
}

// The result is the digits read as one integer, without a decimal point: 00 68 75 00 with count 7
// gives 68750, so the caller has to scale it by the power it was written with.
double NitDigitsValue(const uint8_t* in, int count)
{
    int64_t value = 0;
    for (int i = 0; i < count; ++i) {
        const uint8_t b = in[i / 2];
        value = value * 10 + ((i % 2) == 0 ? b >> 4 : b & 0x0F);
    }
    return double(value);
}

namespace {
// The first (length mod 256) characters, behind their length byte.
void PutShortText(std::vector<uint8_t>& out, const std::string& text)
{
    // The length byte cannot hold more than 255, so a text of 300 characters keeps 44 and one of
    // 256 is stored as empty.
    const size_t n = text.size() % 256;
    out.push_back(uint8_t(n));
    out.insert(out.end(), text.begin(), text.begin() + std::ptrdiff_t(n));
}

// Entries are written as their raw memory, so the member order, sizes and padding of Entry are
// part of the file format. Changing the struct makes existing files unreadable.
template <typename Entry>
void PutEntries(std::vector<uint8_t>& out, const std::vector<Entry>& entries)
{
    AppendLe32(out, uint32_t(entries.size()));
    for (const Entry& e : entries) {
        const auto* p = reinterpret_cast<const uint8_t*>(&e);
        out.insert(out.end(), p, p + sizeof(Entry));
    }
}

// A length byte, then that many characters.
std::string ReadShortText(ByteReader& in)
{
    const std::span<const uint8_t> text = in.View(in.U8());
    return std::string(text.begin(), text.end());
}

// A signed count, then the entries as they lie in memory. A count below zero or above what
// the file still holds fails the reader before anything is allocated.
template <typename Entry>
std::vector<Entry> ReadEntries(ByteReader& in)
{
    const int32_t count = int32_t(in.Le32());
    // Dividing what remains by the entry size, rather than multiplying the count, keeps a huge
    // count from overflowing the comparison.
    if (count < 0 || size_t(count) > in.Remaining() / sizeof(Entry)) {
        in.Fail();
        return {};
    }
    std::vector<Entry> entries(static_cast<size_t>(count));
    for (Entry& e : entries) {
        const std::span<const uint8_t> bytes = in.View(sizeof(Entry));
        if (bytes.size() == sizeof(Entry))
            std::memcpy(&e, bytes.data(), sizeof(Entry));
        // The padding bytes of a file carry no data; zeroing them keeps stray values from being
        // written back by the next save.
        std::memset(e.pad0, 0, sizeof e.pad0);
        std::memset(e.pad1, 0, sizeof e.pad1);
        std::memset(e.pad2, 0, sizeof e.pad2);
    }
    return entries;
}
}

bool NitDescriptorTooShort(int tag, size_t dataLength)
{
    return (tag == 0x43 || tag == 0x44) && dataLength < size_t(kNitDeliveryDescriptorBytes - 2);
}

// Fills bytes 0 to 12 of out. The frequency has three digits before the decimal point and five
// after it (12.5 gives 01 25 00 00), the orbital position three and one (19.2 gives 01 92).
void PutSatelliteDeliveryDescriptor(uint8_t* out, double frequency, double orbitalPosition, int westEastFlag,
                                    int polarization, int modulation, double symbolRate, int fecInner)
{
    out[0] = 0x43;
    out[1] = kNitDeliveryDescriptorBytes - 2;
    PutNitDigits(out + 2, frequency, 2, 8);
    PutNitDigits(out + 6, orbitalPosition, 2, 4);
    // One byte holds the east flag in bit 7, the polarization in bits 6 and 5 and the modulation
    // in the low five bits: 1, 1 and 1 give A1.
    out[8] = uint8_t((westEastFlag == 1 ? 0x80 : 0) | ((polarization * 32) & 0x60) | (modulation & 0x1F));
    PutNitDigits(out + 9, symbolRate, 2, 7);
    // The seven symbol rate digits end in the high nibble of this byte and leave the low one 0, so
    // the inner FEC can be merged in only after they are written.
    out[12] = uint8_t(out[12] | (fecInner & 0x0F));
}

void PutCableDeliveryDescriptor(uint8_t* out, double frequency, int fecOuter, int modulation, double symbolRate,
                                int fecInner)
{
    out[0] = 0x44;
    out[1] = kNitDeliveryDescriptorBytes - 2;
    // Here the frequency has four digits before the decimal point and four after it, unlike the
    // satellite form: 474 gives 04 74 00 00.
    PutNitDigits(out + 2, frequency, 3, 8);
    out[6] = 0xFF;
    out[7] = uint8_t(0xF0 | (fecOuter & 0x0F));
    out[8] = uint8_t(modulation);
    PutNitDigits(out + 9, symbolRate, 2, 7);
    out[12] = uint8_t(out[12] | (fecInner & 0x0F));
}

// Writes six bytes, which is why the descriptor of each stream starts at pos + 6.
void PutNitStreamHeader(uint8_t* out, unsigned transportStreamId, unsigned originalNetworkId,
                        int descriptorsLength)
{
    PutBe16(out, uint16_t(transportStreamId));
    PutBe16(out + 2, uint16_t(originalNetworkId));
    PutLength12(out + 4, descriptorsLength);
}

bool CompleteNitPrivateText(std::string& text)
{
    if (text.size() % 2 == 0)
        return false;
    // Two hex digits make a byte, so ABC becomes ABC0 and yields AB C0.
    text += '0';
    return true;
}

int BuildNitSectionBytes(const NitContent& content, int version, uint8_t* out, int capacity)
{
    const size_t nameLength = content.networkName.size() % 256;
    std::string privateText = content.privateText;
    CompleteNitPrivateText(privateText);
    const size_t privateLength = content.privateTag != 0 ? privateText.size() / 2 : 0;
    // The descriptor's length byte limits the private data to 255 bytes. A tag of 0 means no
    // private descriptor, and its text is then ignored.
    if (privateLength > 255 || (content.privateTag != 0 && NitDescriptorTooShort(content.privateTag, privateLength)))
        return -1;
    const size_t descriptorsLength = 2 + nameLength + (content.privateTag != 0 ? 2 + privateLength : 0);
    const size_t loopLength = kNitStreamEntryBytes * (content.cable.size() + content.satellite.size());
    // Ten bytes of header, the network descriptors, two bytes of loop length, the loop and four of
    // CRC. A three-letter name with no private data and no streams gives 10 + 5 + 2 + 0 + 4 = 21.
    const size_t total = 10 + descriptorsLength + 2 + loopLength + 4;
    // A negative capacity is tested first because its conversion to size_t would make it look
    // enormous.
    if (total > size_t(kMaxSectionBytes) || capacity < 0 || total > size_t(capacity))
        return -1;

    out[0] = kNitTableId;
    // The section length counts what follows its own field, hence the total without the first
    // three bytes: 18 for a section of 21.
    PutLength12(out + 1, int(total - 3));
    PutBe16(out + 3, content.networkId);
    // The version sits in bits 1 to 5 between set bits: version 5 gives CB.
    out[5] = uint8_t(0xC1 | ((version & 0x1F) << 1));
    out[6] = 0; // section_number
    out[7] = 0; // last_section_number
    PutLength12(out + 8, int(descriptorsLength));
    int pos = 10;
    out[pos++] = 0x40;
    out[pos++] = uint8_t(nameLength);
    std::memcpy(out + pos, content.networkName.data(), nameLength);
    pos += int(nameLength);
    if (content.privateTag != 0) {
        out[pos++] = content.privateTag;
        out[pos++] = uint8_t(privateLength);
        // The extra byte keeps the buffer non-empty when the private text is empty.
        std::vector<uint8_t> data(privateLength + 1);
        HexToBytes(data.data(), privateText.data(), int(privateLength * 2));
        std::memcpy(out + pos, data.data(), privateLength);
        pos += int(privateLength);
    }
    PutLength12(out + pos, int(loopLength));
    pos += 2;
    for (const NitCableEntry& e : content.cable) {
        PutNitStreamHeader(out + pos, e.transport_stream_id, e.original_network_id, kNitDeliveryDescriptorBytes);
        PutCableDeliveryDescriptor(out + pos + 6, e.frequency, e.FEC_outer, e.modulation, e.symbol_rate,
                                   e.FEC_inner);
        pos += kNitStreamEntryBytes;
    }
    for (const NitSatelliteEntry& e : content.satellite) {
        PutNitStreamHeader(out + pos, e.transport_stream_id, e.original_network_id, kNitDeliveryDescriptorBytes);
        PutSatelliteDeliveryDescriptor(out + pos + 6, e.frequency, e.orbital_position, e.west_east_flag,
                                       e.polarization, e.modulation, e.symbol_rate, e.FEC_inner);
        pos += kNitStreamEntryBytes;
    }
    // The CRC goes last, once every byte before it is final.
    AppendSectionCrc(out, pos);
    return pos + 4;
}

int NitSectionToPackets(const uint8_t* section, int length, uint8_t* out, int capacity)
{
    // The continuity counter starts at 0 on every call and is not carried over to the next
    // section.
    uint8_t cc = 0;
    return PacketizeSection(out, capacity, section, length, kNitPid, &cc);
}

std::vector<uint8_t> EncodeNitFile(const NitContent& content, bool withSatellite)
{
    std::vector<uint8_t> out;
    out.push_back(0x41);
    AppendLe16(out, content.networkId);
    PutShortText(out, content.networkName);
    out.push_back(content.privateTag);
    PutShortText(out, content.privateText);
    PutEntries(out, content.cable);
    if (withSatellite)
        PutEntries(out, content.satellite);
    return out;
}

NitFileStatus DecodeNitFile(const uint8_t* data, size_t length, bool withSatellite, NitContent* out)
{
    ByteReader in(data, length);
    // An empty file fails the read instead of showing a wrong marker, so it ends as Damaged below.
    if (in.U8() != 0x41 && in.Ok())
        return NitFileStatus::NotNitFile;
    // Decoding into a local leaves the caller's content untouched when the file turns out damaged.
    NitContent c;
    c.networkId = in.Le16();
    c.networkName = ReadShortText(in);
    c.privateTag = in.U8();
    c.privateText = ReadShortText(in);
    c.cable = ReadEntries<NitCableEntry>(in);
    // A cable editor's file stops after its cable entries.
    if (withSatellite && in.Remaining() > 0)
        c.satellite = ReadEntries<NitSatelliteEntry>(in);
    if (!in.Ok())
        return NitFileStatus::Damaged;
    *out = std::move(c);
    return NitFileStatus::Ok;
}

ExchangeResult SendNitPackets(const Peer& peer, bool channelA, std::span<const uint8_t> packets)
{
    if (packets.size() > size_t(kNitMaxPacketBytes))
        return {};
    // The last two bytes are the packet length, low byte first: 376 bytes give 78 01.
    const uint8_t header[9] = { 0x47, 0x47, 0x02, uint8_t(channelA ? 0x07 : 0x08), 0x00, 0x01, 0x00,
                                uint8_t(packets.size()), uint8_t(packets.size() >> 8) };
    std::vector<uint8_t> request(header, header + sizeof header);
    request.insert(request.end(), packets.begin(), packets.end());
    // The device acknowledges the parameter write by repeating its command and parameter
    // id (47 47 02 and the channel's id).
    uint8_t reply[2048];
    return Ask(peer, request, std::span<const uint8_t>(header, 5), reply, 500);
}

std::vector<uint8_t> EncodeNitDatagram(std::span<const uint8_t> packets)
{
    constexpr std::size_t kPacket = 188;
    if (packets.empty() || packets.size() % kPacket != 0 || packets.size() > kNitDatagramMaxPackets * kPacket)
        return {};
    // The buffer starts as zeros and only the command and packets are written over it, so the
    // trailer stays zero.
    std::vector<uint8_t> out(2 + packets.size() + kNitDatagramTrailer, 0);
    ByteWriter w(out);
    w.U8(0x47);
    w.U8(0x04);
    w.Bytes(packets);
    return out;
}

ExchangeResult SendNitDatagram(const SelectedPeer& peer, std::span<const uint8_t> packets, int timeoutMs)
{
    const std::vector<uint8_t> datagram = EncodeNitDatagram(packets);
    // An empty datagram marks packets that EncodeNitDatagram refused, so nothing is sent for them.
    if (datagram.empty())
        return { ExchangeStatus::NotSent, 0 };
    std::vector<uint8_t> reply(2048);
    return Ask(peer, datagram, std::span<const uint8_t>(datagram).first(2), reply, timeoutMs);
}
