/*
 * Checks the NIT code from content to wire and back. NitContent is built into a section and
 * compared with hand-written bytes, then cut into packets that libdvbpsi decodes independently.
 * The tree editor's reader and writer are run over the same section and over sections of their
 * own, the file format is read, rewritten and damaged, and the exchanges run against a fake
 * device. OneOfEach and kOneOfEachSection are the content and bytes that most parts share, so they
 * must change together.
 */
#include "support/dvbpsi_nit.h"

#include "devsim/FakeDevice.h"
#include "support/DeviceMarker.h"
#include "support/NitFileBytes.h"
#include "z/nit.h"
#include "z/nit_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>

using devsim::Bytes;
using devsim::Hex;

namespace {

// Frequency is in MHz and symbol rate in Msymbol/s. The modulation is the code that goes into the
// descriptor byte, not an index into a list.
NitCableEntry Cable(uint16_t ts, uint16_t on, double mhz, double msym, uint8_t modulation)
{
    NitCableEntry e;
    e.transport_stream_id = ts;
    e.original_network_id = on;
    e.frequency = mhz;
    e.symbol_rate = msym;
    e.modulation = modulation;
    return e;
}

// Unlike the cable helper this takes GHz, because the satellite descriptor puts its decimal point
// after the third of eight digits.
NitSatelliteEntry Satellite(uint16_t ts, uint16_t on, double ghz, double msym, uint8_t polarization)
{
    NitSatelliteEntry e;
    e.transport_stream_id = ts;
    e.original_network_id = on;
    e.frequency = ghz;
    e.symbol_rate = msym;
    e.polarization = polarization;
    return e;
}

// kOneOfEachSection is this content at version 1, and kOneOfEachFile is it with a private
// descriptor added; a changed value here has to be followed in both.
NitContent OneOfEach()
{
    NitContent c;
    c.networkId = 1;
    c.networkName = "DTV";
    c.cable.push_back(Cable(1, 1, 474, 6.875, 3));             // 64 QAM
    c.satellite.push_back(Satellite(1, 1, 11.7475, 27.5, 1));  // linear - vertical
    return c;
}

// A refused build comes back as an empty vector, so tests that need the exact -1 call
// BuildNitSectionBytes themselves.
Bytes Section(const NitContent& c, int version)
{
    Bytes out(kMaxSectionBytes);
    const int n = BuildNitSectionBytes(c, version, out.data(), int(out.size()));
    out.resize(n < 0 ? 0 : size_t(n));
    return out;
}

// The section may be shorter than what the packets can carry; the result is whole 188-byte
// packets, and empty if the split was refused.
Bytes Packets(const Bytes& section)
{
    Bytes out(kNitMaxPacketBytes);
    const int n = NitSectionToPackets(section.data(), int(section.size()), out.data(), int(out.size()));
    out.resize(n < 0 ? 0 : size_t(n));
    return out;
}

// The length 0x038 counts the 56 bytes behind it, 59 in all. Then C3 holds version 1, F0 05
// announces the five bytes of the name descriptor, and F0 26 announces 38 bytes: two entries of 4
// id bytes, 2 length bytes and a 13-byte descriptor. The last four bytes are the CRC.
const Bytes kOneOfEachSection = Hex(
    "40 F0 38 00 01 C3 00 00 F0 05 40 03 44 54 56 F0 26"
    " 00 01 00 01 F0 0D 44 0B 04 74 00 00 FF F0 03 00 68 75 00"
    " 00 01 00 01 F0 0D 43 0B 01 17 47 50 00 00 21 02 75 00 00"
    " 1E F3 6D DA");

// --- the section of the NIT editor frames -----------------------------------------------

TEST(NitSection, BuildsTheHandWrittenBytes)
{
    NitContent empty;
    empty.networkId = 1;
    empty.networkName = "DTV";
    // Without entries the transport loop has length 0 but is still written: 10 header bytes, 5 for
    // the name, 2 for the loop length and 4 for the CRC make 21.
    EXPECT_EQ(devsim::ToHex(Section(empty, 1)),
              devsim::ToHex(Hex("40 F0 12 00 01 C3 00 00 F0 05 40 03 44 54 56 F0 00 AE E4 8C D5")));
    EXPECT_EQ(devsim::ToHex(Section(OneOfEach(), 1)), devsim::ToHex(kOneOfEachSection));

    // A private descriptor with an odd digit count is completed; a name not in the tables
    // gives modulation 0xFF and polarization bits 11.
    NitContent c;
    c.networkId = 0x1234;
    c.networkName = "N";
    c.privateTag = 0x5F;
    // Three digits make two bytes: the missing one is added as a zero at the end, so ABC is
    // written as AB C0 and not 0A BC.
    c.privateText = "ABC";
    c.cable.push_back(Cable(0xABCD, 0x0102, 858.25, 6.9, 0xFF));
    // Polarization sits in bits 6..5 above modulation type 1, so the byte becomes 0x60 + 0x01 =
    // 0x61.
    c.satellite.push_back(Satellite(2, 3, 12.5, 30, 0xFF));
    const Bytes s = Section(c, 31);
    ASSERT_EQ(s.size(), 61u);
    // The four CRC bytes are left out here; the two sections above compare theirs in full.
    EXPECT_EQ(devsim::ToHex(Bytes(s.begin(), s.end() - 4)),
              devsim::ToHex(Hex("40 F0 3A 12 34 FF 00 00 F0 07 40 01 4E 5F 02 AB C0 F0 26"
                                " AB CD 01 02 F0 0D 44 0B 08 58 25 00 FF F0 FF 00 69 00 00"
                                " 00 02 00 03 F0 0D 43 0B 01 25 00 00 00 00 61 03 00 00 00")));
}

TEST(NitSection, DecimalDigits)
{
    struct Case {
        double x;
        int high;
        int count;
        const char* bytes;
    } cases[] = {
        { 474, 3, 8, "04 74 00 00" },      { 6.875, 2, 7, "00 68 75 00" },
        { 858.25, 3, 8, "08 58 25 00" },   { 12345, 3, 8, "23 45 00 00" },
        { 0.1, 3, 8, "00 00 10 00" },      { 11.7475, 2, 8, "01 17 47 50" },
        { 27.5, 2, 7, "02 75 00 00" },     { 999.9999, 3, 8, "09 99 99 99" },
    };
    for (const Case& c : cases) {
        Bytes out(4, 0);
        // Digits are written from the power of ten given by high downwards, two to a byte. For
        // 6.875 with high 2 and count 7 they are 0 0 6 8 7 5 0, which fill three and a half bytes.
        // For 12345 with high 3 the leading 1 has no place and is dropped.
        PutNitDigits(out.data(), c.x, c.high, c.count);
        EXPECT_EQ(devsim::ToHex(out), devsim::ToHex(Hex(c.bytes))) << c.x;
    }
    // The second argument is a power of ten, so -3 asks for the thousandths of 6.875.
    EXPECT_EQ(NitDecimalDigit(6.875, -3), 5);
    // The sign stays on the digit, so a caller that packs digits into nibbles must not pass
    // negative values.
    EXPECT_EQ(NitDecimalDigit(-6.875, 0), -6);
    EXPECT_EQ(NitDecimalDigit(1e300, -5), 0);   // no overflow of an integer conversion
    EXPECT_EQ(NitDecimalDigit(std::numeric_limits<double>::quiet_NaN(), 0), 0);
}

TEST(NitSection, VersionCounterWrapsAfterThirtyTwo)
{
    // The counter is a global that outlives the test, so it is set before counting and put back to
    // 0 at the end.
    NitVersionCounter = 0;
    for (int i = 1; i <= 31; ++i)
        EXPECT_EQ(NextNitVersion(), i);
    EXPECT_EQ(NextNitVersion(), 0);
    EXPECT_EQ(NextNitVersion(), 1);
    // The version lands in bits 5..1 of byte 5.
    EXPECT_EQ(Section(OneOfEach(), 0)[5], 0xC1);
    // The byte is 0xC1 with the version shifted left by one: 31 gives 0xC1 + 0x3E = 0xFF. Just
    // five bits are taken, so 32 writes the same byte as 0.
    EXPECT_EQ(Section(OneOfEach(), 31)[5], 0xFF);
    EXPECT_EQ(Section(OneOfEach(), 32)[5], 0xC1);
    NitVersionCounter = 0;
}

TEST(NitSection, RefusesMoreThanTheTableHolds)
{
    NitContent c;
    c.networkName = "DTV";
    // An entry takes 19 bytes, so 52 of them and the 21 bytes around them make 1009. One more
    // would make 1028, above the 1024 bytes DVB allows a NIT section.
    c.cable.assign(52, Cable(1, 1, 474, 6.875, 3));
    EXPECT_EQ(Section(c, 1).size(), 1009u);
    c.cable.push_back(Cable(1, 1, 474, 6.875, 3));
    EXPECT_TRUE(Section(c, 1).empty());

    // 128 digits give 64 bytes; 600 would not fit the descriptor's length byte.
    NitContent p;
    p.privateTag = 1;
    // Two digits make a byte, so this text stands for 300 bytes, and a length byte ends at 255.
    p.privateText = std::string(600, 'A');
    Bytes out(kMaxSectionBytes);
    EXPECT_EQ(BuildNitSectionBytes(p, 1, out.data(), int(out.size())), -1);
    // Nor is a buffer smaller than the section overrun.
    EXPECT_EQ(BuildNitSectionBytes(OneOfEach(), 1, out.data(), 58), -1);

    // A name of 256 or more characters is written with its length modulo 256.
    NitContent n;
    n.networkName = std::string(260, 'x');
    const Bytes s = Section(n, 1);
    // The sum is the header, the descriptor's tag and length, the 4 name bytes, the transport loop
    // length and the CRC. Byte 11 is the descriptor's length, right behind its tag at 10.
    ASSERT_EQ(s.size(), 10u + 2 + 4 + 2 + 4);
    EXPECT_EQ(s[11], 4);
}

TEST(NitSection, EverySectionBuiltIsReadBackByTheTreeReader)
{
    // The private descriptor takes any tag the operator types. Under the delivery system
    // tags its bytes are read as the descriptor's values, so fewer than those 11 bytes are
    // never built; what is built, the tree reader takes.
    struct Case {
        uint8_t tag;
        size_t bytes;
        bool built;
    } cases[] = {
        { 0x43, 0, false },  { 0x43, 10, false }, { 0x43, 11, true }, { 0x43, 12, true },
        { 0x44, 0, false },  { 0x44, 1, false },  { 0x44, 11, true }, { 0x40, 0, true },
        { 0x40, 3, true },   { 0x5F, 0, true },   { 0x83, 64, true },
    };
    for (const Case& k : cases) {
        NitContent c;
        c.networkName = "DTV";
        c.privateTag = k.tag;
        // Two digits for each byte, so the text is valid hex and its byte count is exactly the one
        // in the table.
        c.privateText = std::string(2 * k.bytes, '1');
        const Bytes s = Section(c, 1);
        EXPECT_EQ(!s.empty(), k.built) << int(k.tag) << "/" << k.bytes;
        // The predicate and the builder have to agree, so that a caller asking the predicate first
        // is told the same as the build would tell it.
        EXPECT_EQ(NitDescriptorTooShort(k.tag, k.bytes), !k.built) << int(k.tag) << "/" << k.bytes;
        if (s.empty())
            continue;
        NitSectionValue read;
        ASSERT_TRUE(DecodeNitTreeSection(s.data(), int(s.size()), &read)) << int(k.tag) << "/" << k.bytes;
        // The name descriptor comes first and the private one second; the index 1 below relies on
        // this order.
        ASSERT_EQ(read.descriptors.size(), 2u);
        EXPECT_EQ(read.descriptors[1].tag, k.tag);
    }

    // Eleven bytes under 0x44 are read as the cable values they spell.
    NitContent c;
    c.privateTag = 0x44;
    // The text is 474 MHz, the bytes FF F0, modulation 3 and 6.875 Msymbol/s. No name is set here,
    // yet the private descriptor is still the second one.
    c.privateText = "04740000FFF00300687500";
    const Bytes s = Section(c, 1);
    NitSectionValue read;
    ASSERT_TRUE(DecodeNitTreeSection(s.data(), int(s.size()), &read));
    EXPECT_DOUBLE_EQ(read.descriptors.at(1).frequency, 474);
    EXPECT_EQ(read.descriptors.at(1).modulation, 3);
    EXPECT_DOUBLE_EQ(read.descriptors.at(1).symbolRate, 6.875);
}

TEST(NitSection, PacketsAreReadByAnIndependentDecoder)
{
    NitContent c = OneOfEach();
    c.networkId = 0x2211;
    c.networkName = "Kvetra Net";
    c.privateTag = 0x83;
    c.privateText = "0102";
    // With the two from OneOfEach this makes 52 entries, and the section is 10 + 12 + 4 + 2 + 988
    // + 4 = 1020 bytes. Five packets would carry 183 + 4 * 184 = 919, so a sixth is needed.
    for (int i = 0; i < 50; ++i)  // long enough for six packets
        c.cable.push_back(Cable(uint16_t(0x100 + i), 0x2211, 114 + 8 * i, 6.875, uint8_t(1 + i % 5)));
    const Bytes section = Section(c, 7);
    ASSERT_FALSE(section.empty());
    const Bytes packets = Packets(section);
    ASSERT_EQ(packets.size(), 6u * 188);
    for (int i = 0; i < 6; ++i) {
        // Byte 1 has the payload start flag in the first packet alone. Bytes 1 and 2 also give PID
        // 0x0010, and byte 3 says payload only, with the continuity counter in its low four bits.
        const uint8_t* p = packets.data() + 188 * i;
        EXPECT_EQ(p[0], 0x47);
        EXPECT_EQ(p[1], i == 0 ? 0x40 : 0x00);
        EXPECT_EQ(p[2], 0x10);
        EXPECT_EQ(p[3], 0x10 | i);
    }

    // A single result shows that the six packets were joined into one section whose CRC the
    // library accepted.
    const std::vector<DecodedNit> nits = DecodeNitPackets(packets.data(), int(packets.size()));
    ASSERT_EQ(nits.size(), 1u);
    const DecodedNit& n = nits[0];
    EXPECT_EQ(n.networkId, 0x2211);
    EXPECT_EQ(n.version, 7);
    EXPECT_TRUE(n.currentNext);
    ASSERT_EQ(n.descriptors.size(), 2u);
    EXPECT_EQ(n.descriptors[0].name, "Kvetra Net");
    EXPECT_EQ(n.descriptors[1].tag, 0x83);
    EXPECT_EQ(n.descriptors[1].data, Hex("01 02"));
    ASSERT_EQ(n.streams.size(), 52u);

    const DecodedStream& first = n.streams[0];
    EXPECT_EQ(first.tsId, 1);
    EXPECT_EQ(first.originalNetworkId, 1);
    ASSERT_EQ(first.descriptors.size(), 1u);
    const dvbpsi_cable_deliv_sys_dr_t& cab = first.descriptors[0].cable;
    EXPECT_EQ(cab.i_frequency, 0x04740000u);     // BCD 0474.0000 MHz
    EXPECT_EQ(cab.i_symbol_rate, 0x0068750u);    // BCD 006.8750 Msymbol/s
    EXPECT_EQ(cab.i_modulation, 3);
    EXPECT_EQ(cab.i_fec_outer, 0);
    EXPECT_EQ(cab.i_fec_inner, 0);

    // Cable entries first, then satellite entries.
    const DecodedStream& sat = n.streams[51];
    EXPECT_EQ(sat.tsId, 1);
    ASSERT_EQ(sat.descriptors.size(), 1u);
    const dvbpsi_sat_deliv_sys_dr_t& s = sat.descriptors[0].satellite;
    EXPECT_EQ(s.i_frequency, 0x01174750u);       // BCD 011.74750 GHz
    EXPECT_EQ(s.i_orbital_position, 0);
    EXPECT_EQ(s.i_west_east_flag, 0);
    EXPECT_EQ(s.i_polarization, 1);
    EXPECT_EQ(s.i_modulation_type, 1);           // QPSK
    EXPECT_EQ(s.i_symbol_rate, 0x0275000u);
    EXPECT_EQ(s.i_fec_inner, 0);

    // The cable from OneOfEach is entry 0, so the loop's last one, i = 49, is entry 50. Its
    // modulation is 1 + 49 % 5 = 5.
    const DecodedStream& last = n.streams[50];
    EXPECT_EQ(last.tsId, 0x100 + 49);
    EXPECT_EQ(last.descriptors[0].cable.i_frequency, 0x05060000u);  // 114 + 8 * 49 = 506 MHz
    EXPECT_EQ(last.descriptors[0].cable.i_modulation, 5);

    // The decoder checks the CRC: one changed bit loses the table.
    Bytes bad = packets;
    // Byte 100 of the third packet lies in the payload, so the packet headers stay valid and the
    // section is still put together before it is rejected.
    bad[188 * 2 + 100] ^= 0x01;
    EXPECT_TRUE(DecodeNitPackets(bad.data(), int(bad.size())).empty());
}

// --- the NIT file -----------------------------------------------------------------------

NitContent OneOfEachWithPrivate()
{
    NitContent c = OneOfEach();
    c.privateTag = 0x5F;
    c.privateText = "ABC";  // the edit's characters, odd or not
    return c;
}

TEST(NitFile, WrittenReadAndWrittenAgainByteForByte)
{
    // The flag says whether the satellite list is written behind the cable list.
    const Bytes file = EncodeNitFile(OneOfEachWithPrivate(), true);
    EXPECT_EQ(devsim::ToHex(file), devsim::ToHex(kOneOfEachFile));

    NitContent back;
    ASSERT_EQ(DecodeNitFile(file.data(), file.size(), true, &back), NitFileStatus::Ok);
    EXPECT_EQ(back.networkId, 1);
    EXPECT_EQ(back.networkName, "DTV");
    EXPECT_EQ(back.privateTag, 0x5F);
    EXPECT_EQ(back.privateText, "ABC");
    ASSERT_EQ(back.cable.size(), 1u);
    EXPECT_EQ(back.cable[0].frequency, 474);
    EXPECT_EQ(back.cable[0].modulation, 3);
    ASSERT_EQ(back.satellite.size(), 1u);
    // Compared for equality and not within a tolerance: 11.7475 has no exact binary form, so the
    // file has to give back the very same double.
    EXPECT_EQ(back.satellite[0].frequency, 11.7475);
    EXPECT_EQ(back.satellite[0].polarization, 1);
    EXPECT_EQ(devsim::ToHex(EncodeNitFile(back, true)), devsim::ToHex(kOneOfEachFile));

    // Padding is ignored when read.
    Bytes padded = file;
    // The cable count is at offset 12 and the first entry at 16, so these two bytes are 20 and 34
    // of the file.
    padded[12 + 4 + 4] = 0xEE;   // first cable entry, offset 4
    padded[12 + 4 + 18] = 0xEE;  // offset 18
    ASSERT_EQ(DecodeNitFile(padded.data(), padded.size(), true, &back), NitFileStatus::Ok);
    // Writing it again gives the original bytes, so what stood in the padding is not carried along
    // in the content.
    EXPECT_EQ(devsim::ToHex(EncodeNitFile(back, true)), devsim::ToHex(kOneOfEachFile));
}

TEST(NitFile, AFileWhosePrivateTagNeedsMoreBytesStillLoads)
{
    // Saved before such descriptors were refused: it loads, and only its build is refused.
    const Bytes file = Hex("41 00 00 00 43 00 00 00 00 00");
    for (bool withSatellite : { true, false }) {
        NitContent c;
        ASSERT_EQ(DecodeNitFile(file.data(), file.size(), withSatellite, &c), NitFileStatus::Ok);
        EXPECT_EQ(c.privateTag, 0x43);
        EXPECT_TRUE(c.privateText.empty());
        EXPECT_TRUE(c.cable.empty());
        EXPECT_EQ(devsim::ToHex(EncodeNitFile(c, false)), devsim::ToHex(file));
        Bytes out(kMaxSectionBytes);
        // The tag 0x43 needs eleven bytes and has none, so the content that loaded without
        // complaint gives no section.
        EXPECT_EQ(BuildNitSectionBytes(c, 1, out.data(), int(out.size())), -1);
    }
}

TEST(NitFile, CableEditorFilesAndNitEditorFilesReadEachOther)
{
    const Bytes full = EncodeNitFile(OneOfEachWithPrivate(), true);
    const Bytes cableOnly = EncodeNitFile(OneOfEachWithPrivate(), false);
    // A file without satellites is exactly the front of the full one: 12 bytes up to the count, 4
    // for the count and 40 for the single entry.
    EXPECT_EQ(devsim::ToHex(cableOnly),
              devsim::ToHex(Bytes(kOneOfEachFile.begin(), kOneOfEachFile.begin() + 12 + 4 + 40)));

    NitContent c;
    ASSERT_EQ(DecodeNitFile(cableOnly.data(), cableOnly.size(), true, &c), NitFileStatus::Ok);
    EXPECT_EQ(c.cable.size(), 1u);
    EXPECT_TRUE(c.satellite.empty());
    // Asked to leave satellites out, the reader accepts the bytes behind the cable list and does
    // not report them as damage.
    ASSERT_EQ(DecodeNitFile(full.data(), full.size(), false, &c), NitFileStatus::Ok);
    EXPECT_EQ(c.cable.size(), 1u);
    EXPECT_TRUE(c.satellite.empty());
}

TEST(NitFile, HostileFilesChangeNothing)
{
    const Bytes full = EncodeNitFile(OneOfEachWithPrivate(), true);
    NitContent keep;
    // A marker for the output: a failed read has to leave the caller's content as it was, so this
    // name must survive.
    keep.networkName = "kept";
    const size_t cableEnd = 12 + 4 + 40;
    for (size_t n = 0; n < full.size(); ++n) {
        NitContent c = keep;
        const NitFileStatus st = DecodeNitFile(full.data(), n, true, &c);
        // The one cut that is valid: 56 bytes end right behind the cable list, which makes a
        // complete file of the kind without satellites.
        if (n == cableEnd) {
            EXPECT_EQ(st, NitFileStatus::Ok);
            continue;
        }
        EXPECT_EQ(st, NitFileStatus::Damaged) << n;
        EXPECT_EQ(c.networkName, "kept");
    }

    struct Case {
        const char* what;
        size_t offset;
        Bytes bytes;
        NitFileStatus expected;
    } cases[] = {
        { "marker", 0, Hex("42"), NitFileStatus::NotNitFile },
        { "negative cable count", 12, Hex("FF FF FF FF"), NitFileStatus::Damaged },
        { "huge cable count", 12, Hex("00 00 00 10"), NitFileStatus::Damaged },
        { "two cable entries claimed", 12, Hex("02 00 00 00"), NitFileStatus::Damaged },
        { "huge satellite count", cableEnd, Hex("FF FF FF 7F"), NitFileStatus::Damaged },
        { "name longer than the file", 3, Hex("FF"), NitFileStatus::Damaged },
    };
    for (const Case& k : cases) {
        Bytes f = full;
        // The bytes are overwritten in place, so the file keeps its size and only the claimed
        // marker, length or count is wrong.
        std::copy(k.bytes.begin(), k.bytes.end(), f.begin() + std::ptrdiff_t(k.offset));
        NitContent c = keep;
        EXPECT_EQ(DecodeNitFile(f.data(), f.size(), true, &c), k.expected) << k.what;
        EXPECT_EQ(c.networkName, "kept") << k.what;
    }
}

// --- the NIT of the tree editor ---------------------------------------------------------

NitSectionValue TreeSection(int networkId, const std::string& name, std::vector<NitStreamValue> streams)
{
    NitSectionValue s;
    s.networkId = networkId;
    NitDescriptorValue n;
    // The name is an ordinary descriptor here and has to be added by hand, whereas NitContent has
    // a field for it.
    n.tag = 0x40;
    n.name = name;
    s.descriptors.push_back(n);
    s.streams = std::move(streams);
    return s;
}

// Sets the two FEC codes as well, which the section builder leaves at 0. For 800 MHz the
// descriptor is 44 0B 08 00 00 00 FF F2 05 00 69 52 0F.
NitStreamValue TreeCableStream(int ts, double mhz)
{
    NitStreamValue t;
    t.transportStreamId = ts;
    t.originalNetworkId = 0x55;
    NitDescriptorValue d;
    d.tag = 0x44;
    d.frequency = mhz;
    d.fecOuter = 2;
    d.modulation = 5;
    d.symbolRate = 6.952;
    d.fecInner = 0xF;
    t.descriptors.push_back(d);
    return t;
}

TEST(NitTree, InitialTreeSection)
{
    NitSectionValue empty;
    uint8_t out[kMaxSectionBytes];
    // The tree adds no name descriptor of its own, so both loops are empty and 10 + 2 + 4 = 16
    // bytes remain.
    const int n = EncodeNitTreeSection(empty, 0, 0, out, int(sizeof out));
    EXPECT_EQ(devsim::ToHex(Bytes(out, out + n)),
              devsim::ToHex(Hex("40 F0 0D 00 00 C1 00 00 F0 00 F0 00 60 24 58 C8")));
}

TEST(NitTree, ReadsEveryValueAndWritesItBack)
{
    // The frame's section read as a tree and written again: the same bytes but for the
    // version (the tree writes 0) and the CRC.
    NitSectionValue s;
    ASSERT_TRUE(DecodeNitTreeSection(kOneOfEachSection.data(), int(kOneOfEachSection.size()), &s));
    EXPECT_EQ(s.networkId, 1);
    ASSERT_EQ(s.descriptors.size(), 1u);
    EXPECT_EQ(s.descriptors[0].name, "DTV");
    ASSERT_EQ(s.streams.size(), 2u);
    const NitDescriptorValue& cab = s.streams[0].descriptors.at(0);
    EXPECT_EQ(cab.tag, 0x44);
    EXPECT_DOUBLE_EQ(cab.frequency, 474);
    EXPECT_DOUBLE_EQ(cab.symbolRate, 6.875);
    EXPECT_EQ(cab.modulation, 3);
    const NitDescriptorValue& sat = s.streams[1].descriptors.at(0);
    EXPECT_EQ(sat.tag, 0x43);
    EXPECT_DOUBLE_EQ(sat.frequency, 11.7475);
    EXPECT_EQ(sat.polarization, 1);
    EXPECT_EQ(sat.modulation, 1);
    EXPECT_DOUBLE_EQ(sat.symbolRate, 27.5);

    uint8_t out[kMaxSectionBytes];
    const int n = EncodeNitTreeSection(s, 0, 0, out, int(sizeof out));
    ASSERT_EQ(n, int(kOneOfEachSection.size()));
    Bytes expected = kOneOfEachSection;
    // Byte 5 was C3 for version 1; with version 0 its version bits are clear.
    expected[5] = 0xC1;
    EXPECT_EQ(devsim::ToHex(Bytes(out, out + n - 4)), devsim::ToHex(Bytes(expected.begin(), expected.end() - 4)));

    // Values the frame never writes: west/east, orbital position, FEC codes, and a
    // descriptor of another tag kept as its bytes.
    NitSectionValue t = TreeSection(7, "x", { TreeCableStream(9, 123.4567) });
    NitDescriptorValue orbit;
    orbit.tag = 0x43;
    // Eight digits with three before the point: 012.34567 is written as 01 23 45 67.
    orbit.frequency = 12.34567;
    orbit.orbitalPosition = 19.2;
    // This flag, polarization 3 and modulation 0x1F share one byte: 0x80 + 0x60 + 0x1F = 0xFF. The
    // orbital position 19.2 fills the two bytes before it as 01 92.
    orbit.westEastFlag = 1;
    orbit.polarization = 3;
    orbit.modulation = 0x1F;
    orbit.symbolRate = 22;
    orbit.fecInner = 3;
    NitDescriptorValue other;
    other.tag = 0x5A;
    // The raw bytes are the whole descriptor, tag and length included, so they have to agree with
    // the tag field.
    other.raw = Hex("5A 03 01 02 03");
    t.streams[0].descriptors.push_back(orbit);
    t.descriptors.push_back(other);
    const int m = EncodeNitTreeSection(t, 0, 0, out, int(sizeof out));
    ASSERT_GT(m, 0);
    EXPECT_EQ(devsim::ToHex(Bytes(out, out + m - 4)),
              devsim::ToHex(Hex("40 F0 35 00 07 C1 00 00 F0 08 40 01 78 5A 03 01 02 03 F0 20"
                                " 00 09 00 55 F0 1A"
                                " 44 0B 01 23 45 67 FF F2 05 00 69 52 0F"
                                " 43 0B 01 23 45 67 01 92 FF 02 20 00 03")));
    NitSectionValue u;
    ASSERT_TRUE(DecodeNitTreeSection(out, m, &u));
    EXPECT_EQ(u.descriptors.at(1).raw, other.raw);
    const NitDescriptorValue& o = u.streams.at(0).descriptors.at(1);
    EXPECT_DOUBLE_EQ(o.orbitalPosition, 19.2);
    EXPECT_EQ(o.westEastFlag, 1);
    EXPECT_EQ(o.polarization, 3);
    EXPECT_EQ(o.modulation, 0x1F);
    EXPECT_EQ(o.fecInner, 3);
    EXPECT_EQ(u.streams.at(0).descriptors.at(0).fecOuter, 2);
}

TEST(NitTree, DeliveryDescriptorsTheirValuesCannotSpellAreKeptAsBytes)
{
    // Read from a device and written back untouched, a delivery descriptor gives the bytes
    // it came with. Where its values would write other bytes (digits that are no decimal
    // digits, reserved bits that are not set, bytes beyond the eleven values) it is kept
    // as its bytes, as a descriptor of another tag is.
    // The section as the device carried it; its section_length is not looked at, and the
    // tree writes its own.
    const Bytes head = Hex("40 F0 1F 00 01 C1 00 00 F0 00 F0 13 00 02 00 03 F0 0D");
    struct Case {
        const char* what;
        const char* descriptor;
        // True where the descriptor must be found in raw; false where raw must stay empty and the
        // values alone have to reproduce it.
        bool kept;
    } cases[] = {
        { "satellite frequency above 9 at the top", "43 0B A0 00 00 00 01 92 C1 02 75 00 03", true },
        { "satellite frequency above 9 below the top", "43 0B 01 1F 47 50 01 92 C1 02 75 00 03", true },
        { "orbital position", "43 0B 01 17 47 50 01 9C C1 02 75 00 03", true },
        { "satellite symbol rate", "43 0B 01 17 47 50 01 92 C1 02 7F 00 03", true },
        { "cable frequency", "44 0B 04 74 00 0E FF F2 05 00 69 52 0F", true },
        { "cable symbol rate", "44 0B 04 74 00 00 FF F2 05 B0 69 52 0F", true },
        { "cable reserved bits", "44 0B 04 74 00 00 00 02 05 00 69 52 0F", true },
        { "satellite, decimal", "43 0B 01 17 47 50 01 92 C1 02 75 00 03", false },
        { "cable, decimal", "44 0B 04 74 00 00 FF F2 05 00 69 52 0F", false },
        { "satellite with a byte more", "43 0C 01 17 47 50 01 92 C1 02 75 00 03 99", true },
    };
    for (const Case& k : cases) {
        const Bytes descriptor = Hex(k.descriptor);
        Bytes section = head;
        section.insert(section.end(), descriptor.begin(), descriptor.end());
        section.insert(section.end(), 4, 0x00);   // the CRC is not looked at
        // The length bytes in head fit a 13-byte descriptor. For the one with a byte more, delta
        // is 1, and the transport loop grows from 0x13 to 0x14 and the descriptor loop from 0x0D
        // to 0x0E.
        const int delta = int(descriptor.size()) - 13;
        section[2] = uint8_t(section[2] + delta);
        section[11] = uint8_t(section[11] + delta);
        section[17] = uint8_t(section[17] + delta);

        NitSectionValue s;
        ASSERT_TRUE(DecodeNitTreeSection(section.data(), int(section.size()), &s)) << k.what;
        const NitDescriptorValue& d = s.streams.at(0).descriptors.at(0);
        EXPECT_EQ(d.tag, descriptor[0]) << k.what;
        // An empty raw tells the writer to build the bytes from the values. That makes it the mark
        // to clear when a descriptor kept as bytes is to be edited by its values.
        EXPECT_EQ(d.raw, (k.kept ? descriptor : Bytes())) << k.what;

        uint8_t out[kMaxSectionBytes];
        const int n = EncodeNitTreeSection(s, 0, 0, out, int(sizeof out));
        ASSERT_EQ(n, int(section.size())) << k.what;
        // The comparison starts behind the three bytes with the section length and stops before
        // the CRC, the parts the tree works out itself.
        EXPECT_EQ(devsim::ToHex(Bytes(out + 3, out + n - 4)), devsim::ToHex(Bytes(section.begin() + 3, section.end() - 4)))
            << k.what;
        NitSectionValue again;
        ASSERT_TRUE(DecodeNitTreeSection(out, n, &again)) << k.what;
        EXPECT_EQ(again.streams.at(0).descriptors.at(0).raw, d.raw) << k.what;
    }
}

TEST(NitTree, SectionsAreNumberedAndTheCounterRunsOn)
{
    // Two sections of one table, the first long enough for three packets.
    std::vector<NitStreamValue> many;
    // An entry takes 19 bytes, so the first section has 10 + 5 + 2 + 475 + 4 = 496 bytes. Two
    // packets carry 183 + 184 = 367, so it needs three; the second section, with 40 bytes, needs
    // one.
    for (int i = 0; i < 25; ++i)
        many.push_back(TreeCableStream(0x200 + i, 100 + i));
    const std::vector<NitSectionValue> sections = {
        TreeSection(0x3344, "one", many),
        TreeSection(0x3344, "one", { TreeCableStream(0x300, 800) }),
    };
    uint8_t out[kNitTreeMaxSetBytes];
    const int n = EncodeNitTreePackets(sections, out, int(sizeof out));
    ASSERT_EQ(n, 4 * 188);
    // The section starts at byte 5 of its first packet, behind four header bytes and the pointer
    // field.
    EXPECT_EQ(out[5 + 6], 0);   // section_number of the first
    EXPECT_EQ(out[5 + 7], 1);   // last_section_number
    // The second section does not fill up the third packet but starts in a packet of its own, the
    // fourth.
    EXPECT_EQ(out[3 * 188 + 5 + 6], 1);
    EXPECT_EQ(out[3 * 188 + 5 + 7], 1);
    // The continuity counter runs on across the section border; starting again at 0 would look
    // like lost packets to a receiver.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out[188 * i + 3], 0x10 | i) << i;

    // A receiver sees one table holding both sections' streams.
    const std::vector<DecodedNit> nits = DecodeNitPackets(out, n);
    ASSERT_EQ(nits.size(), 1u);
    EXPECT_EQ(nits[0].networkId, 0x3344);
    ASSERT_EQ(nits[0].streams.size(), 26u);
    EXPECT_EQ(nits[0].streams[25].tsId, 0x300);
    EXPECT_EQ(nits[0].streams[25].descriptors.at(0).cable.i_frequency, 0x08000000u);

    // And our own reassembly gives the two sections back.
    std::vector<std::vector<uint8_t>> collected;
    ASSERT_TRUE(CollectNitSections(out, n, &collected));
    // The collected sections come in the order they were sent, so index 1 is the one numbered 1.
    ASSERT_EQ(collected.size(), 2u);
    NitSectionValue second;
    ASSERT_TRUE(DecodeNitTreeSection(collected[1].data(), int(collected[1].size()), &second));
    EXPECT_EQ(second.streams.at(0).transportStreamId, 0x300);

    // Nothing beyond what the Set buffer holds.
    std::vector<NitSectionValue> tooMany(22, TreeSection(1, "one", many));
    // These 22 sections of three packets each would take 66 packets, or 12408 bytes.
    EXPECT_EQ(EncodeNitTreePackets(tooMany, out, int(sizeof out)), -1);
    // No sections is no error: it gives 0 bytes, while -1 is kept for a set that does not fit.
    EXPECT_EQ(EncodeNitTreePackets({}, out, int(sizeof out)), 0);
}

TEST(NitTree, ReassemblyOfPages)
{
    // The 59-byte section fits one packet, so the rest of that packet is stuffing.
    const Bytes a = Packets(kOneOfEachSection);
    Bytes twoPackets = a;
    // A second packet without the start flag continues the section.
    Bytes cont(188, 0xFF);
    cont[0] = 0x47;
    cont[1] = 0x00;
    cont[2] = 0x10;
    cont[3] = 0x11;
    // Marks the first payload byte of the continuation, to find the seam in the collected section.
    cont[4] = 0xAB;
    twoPackets.insert(twoPackets.end(), cont.begin(), cont.end());
    twoPackets.insert(twoPackets.end(), a.begin(), a.end());
    twoPackets.insert(twoPackets.end(), 100, 0x47);  // an incomplete packet is dropped
    std::vector<std::vector<uint8_t>> s;
    ASSERT_TRUE(CollectNitSections(twoPackets.data(), int(twoPackets.size()), &s));
    ASSERT_EQ(s.size(), 2u);
    // The starting packet gives 183 bytes, as the pointer field takes one, and the continuation
    // gives all 184. The section length is not used to cut the stuffing off, so a collected
    // section may be longer than its table.
    EXPECT_EQ(s[0].size(), 183u + 184u);
    EXPECT_EQ(s[0][183], 0xAB);
    EXPECT_EQ(Bytes(s[1].begin(), s[1].begin() + 59), kOneOfEachSection);

    // Packets without the start flag from the first on still make one section.
    ASSERT_TRUE(CollectNitSections(cont.data(), int(cont.size()), &s));
    EXPECT_EQ(s.size(), 1u);
    // The vector still holds the section from the call before; no packets must leave it empty, not
    // unchanged.
    ASSERT_TRUE(CollectNitSections(cont.data(), 0, &s));
    EXPECT_TRUE(s.empty());

    // A section collected beyond 10240 bytes is refused.
    Bytes endless;
    endless.insert(endless.end(), a.begin(), a.end());
    for (int i = 0; i < 56; ++i)
        endless.insert(endless.end(), cont.begin(), cont.end());
    // The start and 56 continuations add up to 183 + 56 * 184 = 10487 bytes.
    EXPECT_FALSE(CollectNitSections(endless.data(), int(endless.size()), &s));
}

TEST(NitTree, HostileSectionsAreRefusedWithoutReadingPastThem)
{
    // Every cut of a good section.
    for (size_t n = 0; n < kOneOfEachSection.size() - 4; ++n) {
        NitSectionValue s;
        // A value the section does not contain, so a refused read that had already stored the
        // network id would be noticed.
        s.networkId = 77;
        const Bytes cut(kOneOfEachSection.begin(), kOneOfEachSection.begin() + std::ptrdiff_t(n));
        EXPECT_FALSE(DecodeNitTreeSection(cut.data(), int(cut.size()), &s)) << n;
        EXPECT_EQ(s.networkId, 77);
    }
    struct Case {
        const char* what;
        // Offset 8 is the length of the network loop, 11 that of the name descriptor, 15 that of
        // the transport loop and 21 that of the first entry's descriptors. The 09 at 11 exceeds a
        // loop of 5 bytes, and F0 30 claims 48 bytes where the whole transport loop has 38.
        size_t offset;
        Bytes bytes;
    } cases[] = {
        { "network loop past the end", 8, Hex("FF FF") },
        { "transport loop past the end", 15, Hex("FF FF") },
        { "descriptor longer than its loop", 11, Hex("09") },
        { "entry descriptors past the loop", 21, Hex("F0 30") },
    };
    for (const Case& k : cases) {
        Bytes b = kOneOfEachSection;
        std::copy(k.bytes.begin(), k.bytes.end(), b.begin() + std::ptrdiff_t(k.offset));
        NitSectionValue s;
        EXPECT_FALSE(DecodeNitTreeSection(b.data(), int(b.size()), &s)) << k.what;
    }
    // A delivery descriptor shorter than its values.
    const Bytes shortDelivery = Hex("40 F0 1D 00 01 C1 00 00 F0 00 F0 10 00 01 00 01 F0 0A"
                                    " 44 08 04 74 00 00 FF F0 03 00 00 00 00 00");
    // The loop lengths are right here, so the reason left to refuse it is the 8 bytes under tag
    // 0x44, which needs 11.
    NitSectionValue sd;
    EXPECT_FALSE(DecodeNitTreeSection(shortDelivery.data(), int(shortDelivery.size()), &sd));

    // Raw descriptors whose bytes disagree with their length, or names above 255, are not
    // written.
    NitSectionValue s;
    NitDescriptorValue d;
    d.tag = 0x10;
    // The length byte claims five bytes and one follows; written as it is, it would make a reader
    // take the bytes behind it as part of this descriptor.
    d.raw = Hex("10 05 01");
    s.descriptors.push_back(d);
    uint8_t out[kMaxSectionBytes];
    EXPECT_EQ(EncodeNitTreeSection(s, 0, 0, out, int(sizeof out)), -1);
    s.descriptors[0].tag = 0x40;
    s.descriptors[0].name = std::string(256, 'n');
    EXPECT_EQ(EncodeNitTreeSection(s, 0, 0, out, int(sizeof out)), -1);
}

// --- the exchanges -------------------------------------------------------------------------

TEST(NitSend, ParameterWriteCarriesThePacketsAndWantsTheCommandBack)
{
    devsim::FakeDevice dev;
    const Peer peer { dev.Ip(), dev.Port() };
    const Bytes packets = Packets(kOneOfEachSection);
    using S = ExchangeStatus;
    const struct {
        const char* name;
        bool channelA;
        Bytes reply;
        // The count is the size of the reply. Success needs the first five bytes, command and
        // channel id, to match the request; further bytes may follow.
        ExchangeResult expected;
    } cases[] = {
        { "channel B echoed", false, Hex("47 47 02 08 00"), { S::Sent, 5 } },
        { "channel A echoed, more behind", true, Hex("47 47 02 07 00 01 00"), { S::Sent, 7 } },
        { "the other channel's id", true, Hex("47 47 02 08 00"), { S::WrongEcho, 5 } },
        { "another command", true, Hex("47 47 03 07 00"), { S::WrongEcho, 5 } },
        { "the read form", true, Hex("47 47 01 07 00 01 00 BC 00"), { S::WrongEcho, 9 } },
        { "the command alone", true, Hex("47 47 02"), { S::WrongEcho, 3 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dev.ClearRules();
        dev.ClearReceived();
        // The rule looks at the command alone, so replies with the wrong channel id are delivered
        // too, and it is the sender's check that refuses them.
        dev.OnPrefix(Hex("47 47 02"), c.reply);
        EXPECT_EQ(SendNitPackets(peer, c.channelA, packets), c.expected);
        ASSERT_TRUE(dev.WaitForCount(1));
        // The id is 07 00 for channel A and 08 00 for channel B. The last two bytes are the size
        // of the packets, low byte first: 0x00BC = 188.
        const Bytes head = c.channelA ? Hex("47 47 02 07 00 01 00 BC 00") : Hex("47 47 02 08 00 01 00 BC 00");
        EXPECT_EQ(devsim::ToHex(dev.Received()[0].bytes), devsim::ToHex(devsim::Concat({ head, packets })));
    }

    // More than the packets of one section is not sent.
    dev.ClearReceived();
    const Bytes tooMany(kNitMaxPacketBytes + 188, 0x47);
    EXPECT_EQ(SendNitPackets(peer, true, tooMany).status, ExchangeStatus::NotSent);

    EXPECT_TRUE(devicemarker::NothingReached(dev));

    // With its rules gone the fake device does not answer.
    dev.ClearRules();
    EXPECT_EQ(SendNitPackets(peer, true, packets).status, ExchangeStatus::NoReply);
    EXPECT_EQ(devicemarker::CountBeforeMarker(dev), 1u) << "a silent device is asked once";
}

// Get's pages repeat the request before their page count; Parse's reply is the section
// itself.
TEST(NitRead, PagesMustAnswerTheRequest)
{
    devsim::FakeDevice dev;
    const Peer peer { dev.Ip(), dev.Port() };
    using S = ExchangeStatus;
    const Bytes data = Hex("11 22 33");
    const struct {
        const char* name;
        Bytes reply;
        // A good read counts the data alone, 3 bytes without the 6 of the page header; a failed
        // one counts the whole datagram, 9 for a wrong echo with data.
        ExchangeResult expected;
    } cases[] = {
        { "one page", devsim::Concat({ Hex("47 44 09 00 00 01"), data }), { S::Sent, 3 } },
        { "the last command byte differs", devsim::Concat({ Hex("47 44 08 00 00 01"), data }), { S::WrongEcho, 9 } },
        { "another group", devsim::Concat({ Hex("47 45 09 00 00 01"), data }), { S::WrongEcho, 9 } },
        { "no data", Hex("47 44 09 00 00 01"), { S::ShortReply, 6 } },
        { "echo cut short", Hex("47 44"), { S::WrongEcho, 2 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dev.ClearRules();
        dev.OnPrefix(Hex("47 44 09"), c.reply);
        const NitReply got = FetchNitPages(peer);
        EXPECT_EQ(got.result, c.expected);
        EXPECT_EQ(got.bytes, got.result ? data : Bytes {}) << "nothing of a failed read is kept";
    }

    // A wrong second page throws the first away too.
    auto asked = std::make_shared<int>(0);
    dev.ClearRules();
    dev.OnPrefix(Hex("47 44 09"), [asked, data](const devsim::Datagram&) {
        // The header ends in page index and page count. The first answer is page 0 of 2, which
        // makes the reader ask again; the second has the right page numbers but 0A in place of the
        // command byte 09.
        const Bytes head = ++*asked == 1 ? Hex("47 44 09 00 00 02") : Hex("47 44 0A 00 01 02");
        return std::vector<devsim::Reply> { devsim::Reply(devsim::Concat({ head, data })) };
    });
    const NitReply two = FetchNitPages(peer);
    EXPECT_EQ(two.result, (ExchangeResult { S::WrongEcho, 9 }));
    EXPECT_TRUE(two.bytes.empty());

    // Parse: the section from its first byte, at least 6 bytes of it.
    dev.ClearRules();
    dev.OnPrefix(Hex("47 44 07 00"), Hex("40 F0 0D 00 01 C1 00 00 F0 00 F0 00"));
    dev.OnPrefix(Hex("47 44 07 01"), Hex("40 F0 0D 00 01"));
    const NitReply section = FetchNitRawSection(peer, 0);
    // There is no page header in this reply, so the count and the bytes are the whole datagram,
    // and byte 3 of the request tells which section is wanted.
    EXPECT_EQ(section.result, (ExchangeResult { S::Sent, 12 }));
    EXPECT_EQ(section.bytes, Hex("40 F0 0D 00 01 C1 00 00 F0 00 F0 00"));
    const NitReply cut = FetchNitRawSection(peer, 1);
    EXPECT_EQ(cut.result, (ExchangeResult { S::ShortReply, 5 }));
    EXPECT_TRUE(cut.bytes.empty());
}

TEST(NitSend, SetInNumberedDatagrams)
{
    devsim::FakeDevice dev;
    // Six packets, more than the 1000 bytes that go into one datagram, so the set is split into
    // 1000 and 128 without regard to packet borders.
    Bytes packets(1128);
    for (size_t i = 0; i < packets.size(); ++i)
        packets[i] = uint8_t(i);
    const Peer peer { dev.Ip(), dev.Port() };
    // The count is the bytes of the set, without the six header bytes in front of each part.
    ASSERT_EQ(SendNitTreePackets(peer, packets), (ExchangeResult { ExchangeStatus::Sent, 1128 }));
    // An empty set is sent too, as a bare header that says part 0 of 1; it is the third datagram
    // checked below.
    ASSERT_TRUE(SendNitTreePackets(peer, {}));
    const auto got = devicemarker::ReceivedBeforeMarker(dev);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(devsim::ToHex(got[0].bytes),
              devsim::ToHex(devsim::Concat({ Hex("47 44 08 00 00 02"), Bytes(packets.begin(), packets.begin() + 1000) })));
    EXPECT_EQ(devsim::ToHex(got[1].bytes),
              devsim::ToHex(devsim::Concat({ Hex("47 44 08 00 01 02"), Bytes(packets.begin() + 1000, packets.end()) })));
    EXPECT_EQ(devsim::ToHex(got[2].bytes), devsim::ToHex(Hex("47 44 08 00 00 01")));
    const Bytes tooMany(kNitTreeMaxSetBytes + 1, 0x47);
    EXPECT_EQ(SendNitTreePackets(peer, tooMany).status, ExchangeStatus::NotSent);
    EXPECT_EQ(SendNitTreePackets(Peer { "no address", dev.Port() }, packets).status, ExchangeStatus::NotSent);
    // Still the three from before: neither the oversized set nor the bad address let a datagram
    // out.
    EXPECT_EQ(devicemarker::CountBeforeMarker(dev), 3u);
}

} // namespace
