/*
 * Converts a NIT between section bytes and a tree of NitSectionValue, and carries it to and from
 * the device over UDP. On the way in, FetchNitPages returns transport packets, CollectNitSections
 * joins their payloads into sections, and DecodeNitTreeSection turns one section into values;
 * FetchNitRawSection gives a section that needs no joining. On the way out, EncodeNitTreePackets
 * builds and cuts the sections and SendNitTreePackets sends them. Writing is done in two passes:
 * the size functions validate every descriptor first, because the Put functions check nothing.
 */
#include "z/nit_tree.h"

#include "z/bytes.h"
#include "z/nit.h"
#include "z/psi.h"
#include "z/requests.h"
#include "z/udp.h"

#include <algorithm>
#include <cstring>

// Kept bytes win over the values, so a 0x43 with a non-empty raw ignores its frequency and other
// fields. A tag without value fields counts as bytes even when raw is empty; DescriptorBytes then
// refuses it.
bool NitWrittenAsBytes(const NitDescriptorValue& v)
{
    return !v.raw.empty() || (v.tag != 0x40 && v.tag != 0x43 && v.tag != 0x44);
}

namespace {
// Bytes the descriptor takes in a section, -1 when it cannot be written.
int DescriptorBytes(const NitDescriptorValue& v)
{
    if (NitWrittenAsBytes(v)) {
        // The size test comes first because raw[1] exists only from two bytes on. The length byte
        // must agree with the vector: 5 bytes in raw need raw[1] == 3, and 257 is 2 plus the
        // largest length, 255.
        if (v.raw.size() < 2 || v.raw.size() > 257 || v.raw[1] != v.raw.size() - 2)
            return -1;
        return int(v.raw.size());
    }
    if (v.tag == 0x40)
        return v.name.size() <= 255 ? 2 + int(v.name.size()) : -1;
    return kNitDeliveryDescriptorBytes;
}

// Size of a loop's descriptors, -1 when one cannot be written.
int LoopBytes(const std::vector<NitDescriptorValue>& loop)
{
    int total = 0;
    for (const NitDescriptorValue& v : loop) {
        const int n = DescriptorBytes(v);
        // Stopping at the section limit inside the loop also keeps the sum far from integer
        // overflow, however long the list is.
        if (n < 0 || total + n > kMaxSectionBytes)
            return -1;
        total += n;
    }
    return total;
}

// Needs a descriptor that DescriptorBytes accepted and room for that many bytes at out; neither is
// checked here.
void PutDescriptor(uint8_t* out, const NitDescriptorValue& v)
{
    if (NitWrittenAsBytes(v)) {
        std::memcpy(out, v.raw.data(), v.raw.size());
        return;
    }
    switch (v.tag) {
    case 0x40:
        out[0] = 0x40;
        out[1] = uint8_t(v.name.size());
        std::memcpy(out + 2, v.name.data(), v.name.size());
        break;
    case 0x43:
        PutSatelliteDeliveryDescriptor(out, v.frequency, v.orbitalPosition, v.westEastFlag, v.polarization,
                                       v.modulation, v.symbolRate, v.fecInner);
        break;
    // Only 0x44 arrives here: NitWrittenAsBytes has already taken every tag other than 0x40, 0x43
    // and 0x44.
    default:
        PutCableDeliveryDescriptor(out, v.frequency, v.fecOuter, v.modulation, v.symbolRate, v.fecInner);
        break;
    }
}

// Call only after LoopBytes accepted the same loop: a -1 from DescriptorBytes would move the
// position backwards.
int PutLoop(uint8_t* out, const std::vector<NitDescriptorValue>& loop)
{
    int pos = 0;
    for (const NitDescriptorValue& v : loop) {
        PutDescriptor(out + pos, v);
        pos += DescriptorBytes(v);
    }
    return pos;
}

// The descriptors of one loop [pos, end); false when one runs past the loop's end.
bool DecodeDescriptors(const uint8_t* d, int pos, int end, std::vector<NitDescriptorValue>* out)
{
    while (pos < end) {
        if (end - pos < 2)
            return false;
        const int tag = d[pos];
        const int length = d[pos + 1];
        // Compares with what is left behind the two header bytes. A length of 0 is valid and still
        // advances the position by 2, so the loop ends.
        if (end - pos - 2 < length)
            return false;
        const uint8_t* p = d + pos;
        NitDescriptorValue v;
        v.tag = tag;
        if (tag == 0x40) {
            v.name.assign(reinterpret_cast<const char*>(p + 2), size_t(length));
        } else if (tag == 0x43 || tag == 0x44) {
            if (NitDescriptorTooShort(tag, size_t(length)))
                return false;
            // Seven digits fill p[9] to p[11] and the high half of p[12], whose low half is the
            // FEC. The factor places the decimal point: digits 0275000 give 275000 * 0.0001 =
            // 27.5.
            v.symbolRate = NitDigitsValue(p + 9, 7) * 0.0001;
            v.fecInner = p[12] & 0x0F;
            if (tag == 0x43) {
                // The same eight digits scale differently per tag: 01175725 is 11.75725 GHz here,
                // while 03460000 is 346 MHz in the cable branch.
                v.frequency = NitDigitsValue(p + 2, 8) * 0.00001;
                v.orbitalPosition = NitDigitsValue(p + 6, 4) * 0.1;
                // One byte holds three values: bit 7, bits 6-5 and bits 4-0. 0xA1 gives flag 1,
                // polarization 1, modulation 1.
                v.westEastFlag = p[8] >> 7;
                v.polarization = (p[8] >> 5) & 0x03;
                v.modulation = p[8] & 0x1F;
            } else {
                v.frequency = NitDigitsValue(p + 2, 8) * 0.0001;
                v.fecOuter = p[7] & 0x0F;
                v.modulation = p[8];
            }
            // A Set of the untouched tree must give the device what it carried. Digits
            // that are no decimal digits, reserved bits that are not set or bytes beyond
            // the values spell numbers that write other bytes: such a descriptor stays
            // its bytes, shown and edited as a descriptor of another tag is.
            uint8_t again[kNitDeliveryDescriptorBytes];
            // raw is still empty here, so PutDescriptor writes from the decoded values. The reset
            // below drops those values, and the filled raw makes NitWrittenAsBytes choose the
            // bytes from then on.
            PutDescriptor(again, v);
            if (length != kNitDeliveryDescriptorBytes - 2 || std::memcmp(again, p, sizeof again) != 0) {
                v = NitDescriptorValue();
                v.tag = tag;
                v.raw.assign(p, p + 2 + length);
            }
        } else {
            v.raw.assign(p, p + 2 + length);
        }
        out->push_back(std::move(v));
        pos += 2 + length;
    }
    return true;
}
}

// Builds the tree in a local value and moves it to out only at the end, so a failure halfway
// leaves the caller's tree as it was.
bool DecodeNitTreeSection(const uint8_t* d, int length, NitSectionValue* out)
{
    // Ten header bytes up to the network descriptors plus the two-byte length of the stream loop
    // are the least that can be read.
    if (length < 12)
        return false;
    NitSectionValue s;
    s.networkId = GetBe16(d + 3);
    const int networkEnd = 10 + GetLength12(d + 8);
    // The two bytes kept free behind the network descriptors are the stream loop's length, read
    // just below.
    if (networkEnd > length - 2 || !DecodeDescriptors(d, 10, networkEnd, &s.descriptors))
        return false;
    int pos = networkEnd + 2;
    const int loopEnd = pos + GetLength12(d + networkEnd);
    if (loopEnd > length)
        return false;
    while (pos < loopEnd) {
        if (loopEnd - pos < 6)
            return false;
        NitStreamValue ts;
        ts.transportStreamId = GetBe16(d + pos);
        ts.originalNetworkId = GetBe16(d + pos + 2);
        const int end = pos + 6 + GetLength12(d + pos + 4);
        // A stream's descriptors must end inside the stream loop, not merely inside the section.
        // Even an empty stream moves pos on by its 6 header bytes.
        if (end > loopEnd || !DecodeDescriptors(d, pos + 6, end, &ts.descriptors))
            return false;
        s.streams.push_back(std::move(ts));
        pos = end;
    }
    *out = std::move(s);
    return true;
}

// All sizes are settled before the first byte is written, so -1 leaves out untouched.
int EncodeNitTreeSection(const NitSectionValue& section, int sectionNumber, int lastSectionNumber, uint8_t* out,
                         int capacity)
{
    const int networkLength = LoopBytes(section.descriptors);
    if (networkLength < 0)
        return -1;
    int loopLength = 0;
    for (const NitStreamValue& ts : section.streams) {
        const int n = LoopBytes(ts.descriptors);
        if (n < 0 || loopLength + 6 + n > kMaxSectionBytes)
            return -1;
        loopLength += 6 + n;
    }
    // Header, network descriptors, stream loop length, streams and CRC. A section with no
    // descriptors and no streams takes 10 + 0 + 2 + 0 + 4 = 16 bytes.
    const int total = 10 + networkLength + 2 + loopLength + 4;
    if (total > kMaxSectionBytes || total > capacity)
        return -1;

    out[0] = kNitTableId;
    // section_length counts what follows its own field, which ends at byte 3: a 16-byte section
    // carries 13.
    PutLength12(out + 1, total - 3);
    PutBe16(out + 3, uint16_t(section.networkId));
    // Both reserved bits set, version 0, current_next_indicator 1.
    out[5] = 0xC1;
    out[6] = uint8_t(sectionNumber);
    out[7] = uint8_t(lastSectionNumber);
    PutLength12(out + 8, networkLength);
    int pos = 10 + PutLoop(out + 10, section.descriptors);
    PutLength12(out + pos, loopLength);
    pos += 2;
    for (const NitStreamValue& ts : section.streams) {
        const int n = LoopBytes(ts.descriptors);
        PutNitStreamHeader(out + pos, unsigned(ts.transportStreamId) & 0xFFFF,
                           unsigned(ts.originalNetworkId) & 0xFFFF, n);
        pos += 6 + PutLoop(out + pos + 6, ts.descriptors);
    }
    AppendSectionCrc(out, pos);
    return pos + 4;
}

int EncodeNitTreePackets(const std::vector<NitSectionValue>& sections, uint8_t* out, int capacity)
{
    // section_number is one byte.
    if (sections.size() > 256)
        return -1;
    // An empty list gives -1 here, so the loop does not run and the result is 0 bytes, not an
    // error.
    const int last = int(sections.size()) - 1;
    uint8_t cc = 0;
    int total = 0;
    uint8_t section[kMaxSectionBytes];
    for (int i = 0; i <= last; ++i) {
        const int length = EncodeNitTreeSection(sections[size_t(i)], i, last, section, int(sizeof section));
        if (length < 0)
            return -1;
        // The counter runs on: the next section's first packet follows the last one sent.
        if (i > 0)
            cc = uint8_t((cc + 1) & 0x0F);
        const int n = PacketizeSection(out + total, capacity - total, section, length, kNitPid, &cc);
        if (n < 0)
            return -1;
        total += n;
    }
    return total;
}

// Payloads are joined without reading section_length, so stuffing behind a section stays in its
// bytes; DecodeNitTreeSection ignores what follows the stream loop.
bool CollectNitSections(const uint8_t* data, int length, std::vector<std::vector<uint8_t>>* sections)
{
    std::vector<std::vector<uint8_t>> result;
    std::vector<uint8_t> current;
    bool collecting = false;
    for (int pos = 0; length - pos >= kTsPacketBytes; pos += kTsPacketBytes) {
        const uint8_t* packet = data + pos;
        const bool start = (packet[1] & 0x40) != 0;
        if (start && collecting) {
            result.push_back(std::move(current));
            current.clear();
        }
        const int skip = start ? 5 : 4;
        // A starting packet adds 183 bytes, a continuing one 184. 55 packets make 10119 bytes; a
        // 56th would make 10303 and is refused.
        if (current.size() + size_t(kTsPacketBytes - skip) > size_t(kNitMaxReassembled))
            return false;
        current.insert(current.end(), packet + skip, packet + kTsPacketBytes);
        // Continuing packets set this too, so data in front of the first start becomes a section
        // of its own.
        collecting = true;
    }
    if (collecting)
        result.push_back(std::move(current));
    *sections = std::move(result);
    return true;
}

NitReply FetchNitPages(const Peer& peer)
{
    CUdpSocket socket;
    if (socket.Open(peer.ip.c_str(), peer.port) < 0)
        return {};
    const uint8_t request[3] = { 0x47, 0x44, 0x09 };
    uint8_t reply[kNitPageHeader + kNitPageData];
    NitReply out;
    int pages = 0;
    for (int sent = 1;; ++sent) {
        if (socket.Send(request, int(sizeof request)) != int(sizeof request)) {
            out.result = { ExchangeStatus::NotSent, 0 };
            break;
        }
        const int n = socket.Recv(reply, int(sizeof reply));
        if (n < 0) {
            out.result = { NoReplyStatus(), 0 };
            break;
        }
        // Each page repeats the request before its page count, and carries data.
        const ExchangeStatus page = CheckAnswer(std::span<const uint8_t>(reply, size_t(n)), request,
                                                kNitPageHeader + 1);
        if (page != ExchangeStatus::Sent) {
            out.result = { page, n };
            break;
        }
        // The newest reply decides how many requests are sent: a count of 3 means three, 0 or 1
        // ends after the first. One byte bounds the loop at 255.
        pages = reply[5];
        out.bytes.insert(out.bytes.end(), reply + kNitPageHeader, reply + n);
        if (sent >= pages) {
            out.result = { ExchangeStatus::Sent, int(out.bytes.size()) };
            break;
        }
    }
    socket.Close();
    // A failure on a later page also discards the pages already received, so callers never see a
    // partial table.
    if (!out.result)
        out.bytes.clear();
    return out;
}

namespace {
// Below what DecodeNitTreeSection needs: a reply of 6 to 11 bytes is Sent here but does not
// decode.
constexpr std::size_t kNitMinRawSection = 6;
}

NitReply FetchNitRawSection(const Peer& peer, int index)
{
    const uint8_t request[4] = { 0x47, 0x44, 0x07, uint8_t(index) };
    NitReply out;
    out.bytes.resize(kNitParseReply);
    // The device answers with the section itself, from its first byte: nothing of the
    // request comes back, so only the length is checked.
    out.result = Ask(peer, request, {}, out.bytes, 4000, kNitMinRawSection);
    // The buffer was sized for the largest reply; it is cut to what arrived, or emptied on
    // failure.
    out.bytes.resize(out.result ? size_t(out.result.length) : 0);
    return out;
}

ExchangeResult SendNitTreePackets(const Peer& peer, std::span<const uint8_t> packets)
{
    if (packets.size() > size_t(kNitTreeMaxSetBytes))
        return {};
    CUdpSocket socket;
    if (socket.Open(peer.ip.c_str(), peer.port) < 0)
        return {};
    const int length = int(packets.size());
    // 2500 bytes give 3 datagrams of 1000, 1000 and 500. An empty span still sends one, header
    // only. Datagram borders ignore packet borders, so a 188-byte packet may be split between two.
    const int count = length / kNitPageData + 1;
    uint8_t datagram[6 + kNitPageData];
    for (int i = 0; i < count; ++i) {
        const int offset = i * kNitPageData;
        const int n = length - offset < kNitPageData ? length - offset : kNitPageData;
        const uint8_t header[6] = { 0x47, 0x44, 0x08, 0x00, uint8_t(i), uint8_t(count) };
        std::memcpy(datagram, header, sizeof header);
        std::copy_n(packets.begin() + offset, n, datagram + 6);
        if (socket.Send(datagram, 6 + n) != 6 + n)
            return {};
    }
    socket.Close();
    return { ExchangeStatus::Sent, length };
}
