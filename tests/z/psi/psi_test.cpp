// Section routines: CRC, packetiser, CAT and PMT models built and parsed, malformed
// sections, and the read/write exchange against a fake scrambler.
#include "devsim/FakeDevice.h"
#include "support/DeviceMarker.h"
#include "support/TraceCapture.h"
#include "z/devnode.h"
#include "z/psi.h"
#include "z/psi_exchange.h"
#include "z/psi_sections.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace devsim;

namespace {

// Expected bytes below were written out by hand; the CRCs come from a separate bitwise
// implementation of CRC-32/MPEG-2.
const Bytes kCatEmpty = Hex("01 B0 09 FF FF C1 00 00 D6 6D A2 42");
// Differs from the section above in the top bit of byte 1, 30 instead of B0. The CRC covers that
// byte, so all four CRC bytes change with it.
const Bytes kCatEmptySyntax0 = Hex("01 30 09 FF FF C1 00 00 FB BD 4C 27");
// Length 0x11 = 17: five header bytes behind the length field, a descriptor of 8 bytes and the
// CRC. C3 holds version 1 and the current_next bit between two reserved bits, and E1 23 is PID
// 0x0123 behind three reserved bits.
const Bytes kCatOneDesc = Hex("01 B0 11 FF FF C3 02 03 09 06 0B 00 E1 23 AA BB 81 5C 4B 9E");
// A PMT header has nine bytes behind the length field, so with the CRC the smallest section_length
// is 13, four more than for a CAT.
const Bytes kPmtEmpty = Hex("02 B0 0D 00 01 C1 00 00 FF FF F0 00 1C C8 D7 3F");
// Program 0x64, version 5, PCR 0x100; a CA descriptor and a maximum-bitrate descriptor;
// two elementary streams.
const Bytes kPmtFull = Hex("02 B0 22 00 64 CB 00 00 E1 00 F0 0B"
                           "09 04 0B 00 E1 00  0E 03 C0 12 34"
                           "02 E1 01 F0 00 04 E1 02 F0 00"
                           "CC 04 53 4A");

// The null pointer says that the result is wanted as the return value alone.
uint32_t Crc(const Bytes& b)
{
    return Crc32Mpeg2(b.data(), int(b.size()), nullptr);
}

// The model is not const, because Write stores the recomputed section_length in it. A refused
// build gives an empty vector, which no expected section equals.
Bytes WriteCat(TCA_section& cat)
{
    uint8_t buf[kMaxSectionBytes];
    const int n = cat.Write(buf, sizeof buf);
    return n < 0 ? Bytes() : Bytes(buf, buf + n);
}

Bytes WritePmt(CPmt& pmt)
{
    uint8_t buf[kMaxSectionBytes];
    const int n = pmt.Write(buf, sizeof buf);
    return n < 0 ? Bytes() : Bytes(buf, buf + n);
}

// Values go in as given, so a test can hand over a PID of more than 13 bits or a long private part
// and see what Write makes of it. The length is kept in one byte, so priv has to stay below 256
// bytes.
TCA_desc CaDesc(uint8_t tag, uint16_t system, uint16_t pid, const Bytes& priv)
{
    TCA_desc d;
    d.descriptor_tag = tag;
    d.CA_system_ID = system;
    d.CA_PID = pid;
    d.private_data_length = uint8_t(priv.size());
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!priv.empty())
        std::memcpy(d.private_data, priv.data(), priv.size());
    return d;
}

} // namespace

// --- CRC and small routines -------------------------------------------------------------

TEST(PsiCrc, KnownValues)
{
    // The usual check string of CRC catalogues. It fixes polynomial, start value and bit order at
    // once.
    const std::string check = "123456789";
    EXPECT_EQ(Crc32Mpeg2(reinterpret_cast<const uint8_t*>(check.data()), 9, nullptr), 0x0376E6E7u);
    // No input leaves the start value, and the pointer is not read.
    EXPECT_EQ(Crc32Mpeg2(nullptr, 0, nullptr), 0xFFFFFFFFu);
    // A PAT as broadcast (program 1 on PMT PID 0x20) carries A2 C3 29 41.
    EXPECT_EQ(Crc(Hex("00 B0 0D 00 01 C1 00 00 00 01 E0 20")), 0xA2C32941u);
    // The result is also stored through the third argument. The eight bytes are the section
    // without its CRC, whose stored bytes D6 6D A2 42 have to come out.
    uint32_t out = 0;
    Crc32Mpeg2(kCatEmpty.data(), 8, &out);
    EXPECT_EQ(out, 0xD66DA242u);
    // Without a final inversion the CRC over a section and its CRC is 0.
    for (const Bytes* s : { &kCatEmpty, &kCatEmptySyntax0, &kCatOneDesc, &kPmtEmpty, &kPmtFull })
        EXPECT_EQ(Crc(*s), 0u) << ToHex(*s);
}

TEST(PsiCrc, AppendSectionCrcStoresBigEndian)
{
    // The length passed is that of the section without its CRC and also the place where the CRC
    // goes, so the buffer needs four more bytes behind it.
    uint8_t s[12] = { 0x01, 0xB0, 0x09, 0xFF, 0xFF, 0xC1, 0x00, 0x00, 0, 0, 0, 0 };
    AppendSectionCrc(s, 8);
    EXPECT_EQ(Bytes(s, s + 12), kCatEmpty);
}

// Lengths (12 bits) and PIDs (13 bits) inside sections: written behind their reserved bits
// set to 1, read whatever those bits hold, nothing written past the two bytes.
TEST(PsiBits, SectionFieldsKeepTheBitsAroundThem)
{
    // A value that is too large loses its high bits and does not spill into the reserved ones:
    // 0x2ABC keeps 0x0ABC in 13 bits and is written as EA BC.
    struct Case {
        const char* field;
        void (*put)(uint8_t*, int);
        int (*get)(const uint8_t*);
        int value;
        Bytes written;
        int readBack;
    } const cases[] = {
        { "length 0", PutLength12, GetLength12, 0, Hex("F0 00"), 0 },
        { "length 0x3FD", PutLength12, GetLength12, 0x3FD, Hex("F3 FD"), 0x3FD },
        { "length 0xFFF", PutLength12, GetLength12, 0xFFF, Hex("FF FF"), 0xFFF },
        { "length beyond 12 bits", PutLength12, GetLength12, 0x1234, Hex("F2 34"), 0x234 },
        { "PID 0", PutPid13, GetPid13, 0, Hex("E0 00"), 0 },
        { "PID 0x0101", PutPid13, GetPid13, 0x0101, Hex("E1 01"), 0x0101 },
        { "PID 0x1FFF", PutPid13, GetPid13, 0x1FFF, Hex("FF FF"), 0x1FFF },
        { "PID beyond 13 bits", PutPid13, GetPid13, 0x2ABC, Hex("EA BC"), 0x0ABC },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // The third byte is a guard and must still be 0x5A after a two-byte field was written.
        uint8_t field[3] = { 0x00, 0x00, 0x5A };
        c.put(field, c.value);
        EXPECT_EQ(Bytes(field, field + 2), c.written);
        EXPECT_EQ(field[2], 0x5A);
        EXPECT_EQ(c.get(field), c.readBack);
    }
    const uint8_t pmtLength[] = { 0xB0, 0x17 }; // section_syntax_indicator and reserved bits in front
    EXPECT_EQ(GetLength12(pmtLength), 0x017);
    // Some senders leave the reserved bits at 0; the PID is the same.
    const uint8_t clearedReserved[] = { 0x01, 0x23 };
    EXPECT_EQ(GetPid13(clearedReserved), 0x123);
}

TEST(PsiBits, SetBitFieldAndFlags)
{
    // The value is moved up to the lowest bit of the mask and then cut to the mask. With mask
    // 0x3E, 5 becomes 0x0A; with mask 0x80, 2 would land on bit 8 and is lost. Bits outside the
    // mask keep their old state, as the A in 0xA5 shows.
    struct Case { uint8_t old, mask, value, expected; } cases[] = {
        { 0x00, 0x3E, 5, 0x0A },   // version number field of byte 5
        { 0xFF, 0x3E, 0, 0xC1 },
        { 0xFF, 0x3E, 0xFF, 0xFF }, // value bits outside the mask dropped
        { 0x00, 0x80, 1, 0x80 },
        { 0x00, 0x80, 2, 0x00 },
        { 0xA5, 0x0F, 0x3C, 0xAC },
    };
    for (const Case& c : cases) {
        uint8_t b = c.old;
        SetBitField(&b, c.mask, c.value);
        EXPECT_EQ(b, c.expected) << int(c.old) << " " << int(c.mask) << " " << int(c.value);
    }
    // Set and clear touch just the bits of the mask: 0x0F with 0x81 set is 0x8F, and with 0x03
    // cleared it is 0x8C.
    uint8_t f = 0x0F;
    SetFlagBits(&f, 0x81, true);
    EXPECT_EQ(f, 0x8F);
    SetFlagBits(&f, 0x03, false);
    EXPECT_EQ(f, 0x8C);
    EXPECT_EQ(Swap16(0x1234), 0x3412);
    EXPECT_EQ(Swap32(0x12345678u), 0x78563412u);
    EXPECT_EQ(RoundToInt(2.5), 3);
    EXPECT_EQ(RoundToInt(2.49), 2);
    EXPECT_EQ(RoundToInt(-0.7), 0); // truncated toward zero after adding one half
}

TEST(PsiText, HexDumpAndKeyFilter)
{
    // Each byte takes three characters, two digits and a blank, and a terminator follows: 10
    // characters for three bytes.
    char text[16];
    const uint8_t b[] = { 0x00, 0xAB, 0x7F };
    char* end = HexDump(b, 3, text);
    EXPECT_STREQ(text, "00 AB 7F ");
    // The returned pointer stands on the terminator, so a further dump can be appended there. For
    // zero bytes it is the start of the buffer.
    EXPECT_EQ(end, text + 9);
    EXPECT_EQ(*end, '\0');
    EXPECT_EQ(HexDump(b, 0, text), text);

    // Hex digits pass, with small letters made capital, and so does backspace, without which an
    // edit field could not be corrected.
    const std::string pass = "0123456789abcdefABCDEF\b";
    const std::string expect = "0123456789ABCDEFABCDEF\b";
    for (size_t i = 0; i < pass.size(); ++i)
        EXPECT_EQ(HexKeyFilter(pass[i]), expect[i]) << int(pass[i]);
    // 0 stands for a key that is dropped. Signs, blanks and the other control characters are among
    // them.
    for (char c : std::string("gGxX -+.\r\t\x16"))
        EXPECT_EQ(HexKeyFilter(c), 0) << int(c);
}

// --- packetiser ---------------------------------------------------------------------------

TEST(PsiPacketize, PacketsAtTheBoundaries)
{
    // The first packet has 4 header bytes and a pointer field, which leaves 183 bytes; later ones
    // carry 184. So 183 bytes fill one packet, 184 need a second for a single byte, and 1024 need
    // six with 105 bytes in the last. An empty section still gives one packet.
    struct Case { int length, packets, lastPayload; } cases[] = {
        { 0, 1, 0 }, { 1, 1, 1 }, { 183, 1, 183 }, { 184, 2, 1 }, { 367, 2, 184 }, { 368, 3, 1 },
        { 1024, 6, 1024 - 183 - 4 * 184 },
    };
    for (const Case& c : cases) {
        Bytes section(size_t(c.length));
        // Neighbouring bytes differ, so a byte lost or repeated at a packet boundary shows in the
        // joined payload.
        for (int i = 0; i < c.length; ++i)
            section[size_t(i)] = uint8_t(i * 7 + 1);
        uint8_t out[6 * 188];
        std::memset(out, 0x5A, sizeof out);
        // Starts near the top of the 4-bit counter, so that three packets already wrap: 14, 15, 0.
        uint8_t cc = 14;
        const int n = PacketizeSection(out, sizeof out, section.data(), c.length, 0x0123, &cc);
        ASSERT_EQ(n, 188 * c.packets) << c.length;
        // On return cc is the counter of the last packet written and not the next free one: one
        // packet leaves it at 14.
        EXPECT_EQ(cc, (14 + c.packets - 1) & 0x0F) << c.length;

        Bytes payload;
        for (int k = 0; k < c.packets; ++k) {
            const uint8_t* p = out + 188 * k;
            EXPECT_EQ(p[0], 0x47);
            EXPECT_EQ(p[1], k == 0 ? 0x41 : 0x01) << "payload_unit_start only on the first";
            EXPECT_EQ(p[2], 0x23);
            EXPECT_EQ(p[3], 0x10 | ((14 + k) & 0x0F)) << "counter runs on and wraps";
            const int start = k == 0 ? 5 : 4;
            if (k == 0) {
                EXPECT_EQ(p[4], 0x00) << "pointer field";
            }
            // Every packet but the last is full. When the first packet is also the last it carries
            // the whole section, otherwise the last carries lastPayload bytes.
            const int carried = k + 1 < c.packets ? 188 - start : (k == 0 ? c.length : c.lastPayload);
            payload.insert(payload.end(), p + start, p + start + carried);
            for (int i = start + carried; i < 188; ++i)
                ASSERT_EQ(p[i], 0xFF) << "stuffing at " << i << " of packet " << k;
        }
        EXPECT_EQ(payload, section) << c.length;
    }
}

TEST(PsiPacketize, RefusesWhatDoesNotFit)
{
    uint8_t section[kMaxSectionBytes + 1] = {};
    // Large enough for a section of one byte over the limit, so the refusal of that length comes
    // from the limit and not from lack of room.
    uint8_t out[7 * 188];
    uint8_t cc = 3;
    EXPECT_EQ(PacketizeSection(out, 188, section, 184, 0x10, &cc), -1) << "two packets, room for one";
    EXPECT_EQ(PacketizeSection(out, 187, section, 0, 0x10, &cc), -1);
    EXPECT_EQ(PacketizeSection(out, sizeof out, section, kMaxSectionBytes + 1, 0x10, &cc), -1);
    EXPECT_EQ(PacketizeSection(out, sizeof out, section, -1, 0x10, &cc), -1);
    EXPECT_EQ(cc, 3) << "a refused section leaves the counter alone";
    // An output of exactly two packets is enough for 184 bytes, which shows that the first refusal
    // was about room.
    EXPECT_EQ(PacketizeSection(out, 2 * 188, section, 184, 0x10, &cc), 2 * 188);
}

// --- CAT ----------------------------------------------------------------------------------

TEST(PsiCat, BuildsHandWrittenBytes)
{
    TCA_section cat;
    cat.table_id = 1;
    cat.section_syntax_indicator = 1;
    cat.current_next_indicator = 1;
    cat.section_length = 0x3FF; // recomputed
    // The length becomes 9: five header bytes behind the length field and the CRC. The 0x3FF set
    // before has no influence on the bytes.
    EXPECT_EQ(WriteCat(cat), kCatEmpty);
    EXPECT_EQ(cat.section_length, 9);
    cat.section_syntax_indicator = 0;
    EXPECT_EQ(WriteCat(cat), kCatEmptySyntax0) << "syntax indicator written as held";

    cat.section_syntax_indicator = 1;
    // 33 is binary 100001; its low five bits are 1, which together with current_next_indicator and
    // the reserved bits gives C3.
    cat.version_number = 33; // low 5 bits
    cat.section_number = 2;
    cat.last_section_number = 3;
    cat.descriptors.Add(CaDesc(0x09, 0x0B00, 0x2123, Hex("AA BB"))); // PID: low 13 bits
    EXPECT_EQ(WriteCat(cat), kCatOneDesc);
    EXPECT_EQ(cat.section_length, 0x11);
}

TEST(PsiCat, ParsesWhatItBuilds)
{
    TCA_section cat;
    ASSERT_TRUE(cat.Read(kCatOneDesc.data(), int(kCatOneDesc.size())));
    EXPECT_EQ(cat.table_id, 1);
    EXPECT_EQ(cat.section_syntax_indicator, 1);
    EXPECT_EQ(cat.section_length, 0x11);
    EXPECT_EQ(cat.version_number, 1);
    EXPECT_EQ(cat.current_next_indicator, 1);
    EXPECT_EQ(cat.section_number, 2);
    EXPECT_EQ(cat.last_section_number, 3);
    ASSERT_EQ(cat.descriptors.Count(), 1);
    const TCA_desc& d = cat.descriptors.Item(0);
    EXPECT_EQ(d.descriptor_tag, 9);
    EXPECT_EQ(int(d.CA_system_ID), 0x0B00);
    EXPECT_EQ(int(d.CA_PID), 0x0123);
    EXPECT_EQ(d.private_data_length, 2);
    // One byte more than the private data is compared, because Read leaves zeros behind it and not
    // leftovers of the input.
    EXPECT_EQ(Bytes(d.private_data, d.private_data + 3), Hex("AA BB 00"));
    EXPECT_EQ(WriteCat(cat), kCatOneDesc);

    // Any tag is held in the CA layout; a descriptor of exactly 4 bytes has no private data.
    const Bytes two = Hex("01 B0 15 FF FF C1 00 00 09 04 06 04 FF FE 65 04 12 34 E0 10 00 00 00 00");
    ASSERT_TRUE(cat.Read(two.data(), int(two.size())));
    ASSERT_EQ(cat.descriptors.Count(), 2);
    EXPECT_EQ(cat.descriptors.Item(0).private_data_length, 0);
    EXPECT_EQ(int(cat.descriptors.Item(0).CA_PID), 0x1FFE);
    EXPECT_EQ(cat.descriptors.Item(1).descriptor_tag, 0x65);
    EXPECT_EQ(int(cat.descriptors.Item(1).CA_PID), 0x0010);

    // A section_length below 9 gives no descriptors.
    const Bytes tiny = Hex("01 B0 05 FF FF C1 00 00");
    ASSERT_TRUE(cat.Read(tiny.data(), int(tiny.size())));
    // The model still held two descriptors from the section before, so a count of 0 shows that
    // Read replaces the list instead of adding to it.
    EXPECT_EQ(cat.descriptors.Count(), 0);
}

TEST(PsiCat, RefusesMalformedSectionsAndKeepsTheModel)
{
    // The descriptors have section_length - 9 bytes to themselves. Length 0x0A leaves one, too few
    // for tag and length; 0x0F leaves 6, where the descriptor needs 8. A descriptor has to hold at
    // least the system ID and the PID, 4 bytes. 0x3FF means 1026 bytes in total, above the 1024
    // allowed, however many bytes were received.
    struct Case { const char* what; Bytes bytes; } cases[] = {
        { "header cut short", Hex("01 B0 09 FF FF C1 00") },
        { "descriptors past the bytes received", Hex("01 B0 11 FF FF C3 02 03 09 06 0B 00 E1 23 AA") },
        { "descriptor length below 4", Hex("01 B0 0D FF FF C1 00 00 09 02 0B 00 00 00 00 00") },
        { "descriptor runs past section_length", Hex("01 B0 0F FF FF C1 00 00 09 06 0B 00 E1 23 AA BB 00 00 00 00") },
        { "one lone byte of descriptor", Hex("01 B0 0A FF FF C1 00 00 09 00 00 00 00") },
        { "section over 1024 bytes", Concat({ Hex("01 B3 FF FF FF C1 00 00"), Bytes(1100, 0) }) },
    };
    for (const Case& c : cases) {
        TCA_section cat;
        // An unusual table_id and one descriptor mark the old state: Read has to check the whole
        // section before it changes either.
        cat.table_id = 0x77;
        cat.descriptors.Add(CaDesc(9, 1, 2, {}));
        EXPECT_FALSE(cat.Read(c.bytes.data(), int(c.bytes.size()))) << c.what;
        EXPECT_EQ(cat.table_id, 0x77) << c.what;
        EXPECT_EQ(cat.descriptors.Count(), 1) << c.what;
    }
}

TEST(PsiCat, RefusesSectionsItCannotBuild)
{
    TCA_section cat;
    // 251 private bytes and the 4 bytes of system ID and PID give 255, the most a descriptor's
    // length byte can state. With tag and length the descriptor takes 257 bytes.
    cat.descriptors.Add(CaDesc(9, 1, 2, Bytes(251, 0x11)));
    uint8_t buf[kMaxSectionBytes];
    EXPECT_EQ(cat.Write(buf, sizeof buf), 3 + 9 + 257);
    EXPECT_EQ(cat.Write(buf, 3 + 9 + 256), -1) << "one byte short of the buffer";

    cat.descriptors.Item(0).private_data_length = 252; // its length byte would wrap
    EXPECT_EQ(cat.Write(buf, sizeof buf), -1);

    // Each descriptor is valid by itself, but 4 * 257 bytes with 12 bytes of header and CRC come
    // to 1040.
    TCA_section big;
    for (int i = 0; i < 4; ++i)
        big.descriptors.Add(CaDesc(9, 1, 2, Bytes(251, 0x22)));
    EXPECT_EQ(big.Write(buf, sizeof buf), -1) << "1040 bytes exceed the section limit";
    EXPECT_EQ(big.section_length, 0) << "a refused build keeps the model";
}

// --- PMT ----------------------------------------------------------------------------------

TEST(PsiPmt, BuildsHandWrittenBytes)
{
    CPmt pmt;
    pmt.program_number = 1;
    pmt.current_next_indicator = 1;
    pmt.PCR_PID = 0x1FFF;
    pmt.program_info_length = 0x55; // recomputed
    EXPECT_EQ(WritePmt(pmt), kPmtEmpty);
    EXPECT_EQ(pmt.section_length, 13);
    EXPECT_EQ(pmt.program_info_length, 0);

    // The same model is filled further, so this build also shows that nothing of the empty section
    // stays behind. The new section_length is 9 + 11 + 10 + 4 = 34 = 0x22.
    pmt.program_number = 0x64;
    pmt.version_number = 5;
    pmt.PCR_PID = 0x0100;
    // A PMT keeps a CA descriptor as raw data like any other, so the reserved bits of the PID are
    // part of the bytes given here.
    TTSDescItem ca;
    ca.descriptor_tag = 9;
    ca.descriptor_length = 4;
    const uint8_t caData[] = { 0x0B, 0x00, 0xE1, 0x00 };
    std::memcpy(ca.data, caData, 4);
    pmt.descriptors.Add(ca);
    TTSDescItem rate;
    rate.descriptor_tag = 0x0E;
    rate.descriptor_length = 3;
    const uint8_t rateData[] = { 0xC0, 0x12, 0x34 };
    std::memcpy(rate.data, rateData, 3);
    pmt.descriptors.Add(rate);
    // The stream loop is kept as raw bytes and copied as it stands: two streams of type, PID and
    // an info length of 0, five bytes each.
    const Bytes es = Hex("02 E1 01 F0 00 04 E1 02 F0 00");
    pmt.rest_length = int(es.size());
    std::memcpy(pmt.rest, es.data(), es.size());
    EXPECT_EQ(WritePmt(pmt), kPmtFull);
    // Two descriptors with their heads: (2 + 4) + (2 + 3).
    EXPECT_EQ(pmt.program_info_length, 11);
}

TEST(PsiPmt, ParsesAndWritesBackAsSyntax1Section0)
{
    CPmt pmt;
    ASSERT_TRUE(pmt.Read(kPmtFull.data(), int(kPmtFull.size())));
    EXPECT_EQ(pmt.program_number, 0x64);
    EXPECT_EQ(pmt.version_number, 5);
    EXPECT_EQ(pmt.PCR_PID, 0x100);
    EXPECT_EQ(pmt.program_info_length, 11);
    ASSERT_EQ(pmt.descriptors.Count(), 2);
    EXPECT_EQ(pmt.descriptors.Item(1)->descriptor_tag, 0x0E) << "descriptors of every tag are kept";
    EXPECT_EQ(pmt.rest_length, 10);
    EXPECT_EQ(WritePmt(pmt), kPmtFull);

    // Syntax 0, section numbers 5 and 6 and a table_id of 0x42 as read: written as a PMT.
    Bytes odd = kPmtFull;
    odd[0] = 0x42;
    odd[1] = 0x30 | (odd[1] & 0x0F);
    odd[6] = 5;
    odd[7] = 6;
    ASSERT_TRUE(pmt.Read(odd.data(), int(odd.size()) - 4)) << "the CRC is not needed";
    // Read keeps the table_id it found, but sets the syntax indicator to 1 and the section number
    // to 0 whatever the section says. Write then puts a table_id of 2, so the result equals the
    // original section.
    EXPECT_EQ(pmt.table_id, 0x42);
    EXPECT_EQ(pmt.section_syntax_indicator, 1);
    EXPECT_EQ(pmt.section_number, 0);
    EXPECT_EQ(WritePmt(pmt), kPmtFull);

    // Adding a descriptor grows program_info_length from the descriptors.
    TTSDescItem extra;
    extra.descriptor_tag = 9;
    extra.descriptor_length = 5;
    pmt.descriptors.Add(extra);
    const Bytes grown = WritePmt(pmt);
    // The new descriptor takes 2 + 5 bytes, and both length fields have to grow by the same 7.
    ASSERT_EQ(grown.size(), kPmtFull.size() + 7);
    EXPECT_EQ(grown[10], 0xF0);
    EXPECT_EQ(grown[11], 11 + 7);
    EXPECT_EQ(grown[2], 0x22 + 7);
    EXPECT_EQ(Crc(grown), 0u);
}

TEST(PsiPmt, RefusesMalformedSectionsAndKeepsTheModel)
{
    // section_length has to cover 9 header bytes, the descriptors and the CRC, so with a
    // program_info_length of 2 at least 15; the second case states 13. In the third case
    // program_info_length grants 3 bytes to a descriptor that needs 5. In the sixth, length 0x17
    // promises 10 bytes of streams and 6 arrived.
    struct Case { const char* what; Bytes bytes; } cases[] = {
        { "header cut short", Hex("02 B0 0D 00 01 C1 00 00 FF FF F0") },
        { "section_length below program_info_length + 13", Hex("02 B0 0D 00 01 C1 00 00 FF FF F0 02 0E 00") },
        { "descriptor runs past program_info_length", Hex("02 B0 10 00 01 C1 00 00 FF FF F0 03 0E 03 C0 12 34") },
        { "descriptor past the bytes received", Hex("02 B0 12 00 01 C1 00 00 FF FF F0 05 0E 03 C0 12") },
        { "CA descriptor below 4 bytes", Hex("02 B0 11 00 01 C1 00 00 FF FF F0 04 09 02 0B 00") },
        { "stream loop past the bytes received", Hex("02 B0 17 00 01 C1 00 00 FF FF F0 00 02 E1 01 F0 00 04") },
        { "section over 1024 bytes", Concat({ Hex("02 B3 FF 00 01 C1 00 00 FF FF F0 00"), Bytes(1100, 0) }) },
    };
    for (const Case& c : cases) {
        CPmt pmt;
        // Three marks, one in each part Read fills: the header, the descriptor list and the stream
        // bytes.
        pmt.program_number = 0x77;
        pmt.descriptors.Add(TTSDescItem {});
        pmt.rest_length = 3;
        EXPECT_FALSE(pmt.Read(c.bytes.data(), int(c.bytes.size()))) << c.what;
        EXPECT_EQ(pmt.program_number, 0x77) << c.what;
        EXPECT_EQ(pmt.descriptors.Count(), 1) << c.what;
        EXPECT_EQ(pmt.rest_length, 3) << c.what;
    }
}

TEST(PsiPmt, RefusesSectionsOverTheLimit)
{
    CPmt pmt;
    pmt.rest_length = kMaxPmtRestBytes - 13 + 2; // 1024 + 3 bytes with header and CRC
    // Twice the size of a section, so the first refusal is due to the section limit and not to the
    // buffer.
    uint8_t buf[2 * kMaxSectionBytes];
    EXPECT_EQ(pmt.Write(buf, sizeof buf), -1);
    // 12 header bytes and 4 of CRC surround the streams, so this is the longest section that may
    // be built.
    pmt.rest_length = kMaxSectionBytes - 16;
    EXPECT_EQ(pmt.Write(buf, sizeof buf), kMaxSectionBytes);
    EXPECT_EQ(pmt.Write(buf, kMaxSectionBytes - 1), -1);
    pmt.rest_length = -1;
    EXPECT_EQ(pmt.Write(buf, sizeof buf), -1);
}

TEST(PsiPmt, DescriptorListOwnsItsCopies)
{
    TTSDescV2 list;
    TTSDescItem item;
    item.descriptor_tag = 1;
    // The same local item is added twice with different tags; a list that kept its address would
    // show tag 2 in both places.
    TTSDescItem* a = list.Add(item);
    item.descriptor_tag = 2;
    TTSDescItem* b = list.Add(item);
    EXPECT_NE(a, &item);
    EXPECT_EQ(a->descriptor_tag, 1);
    list.Remove(a);
    ASSERT_EQ(list.Count(), 1);
    // The remaining descriptor is still at the address Add returned, so such a pointer stays
    // usable while others are removed.
    EXPECT_EQ(list.Item(0), b);
    list.Remove(&item); // not in the list
    EXPECT_EQ(list.Count(), 1);

    uint8_t out[4];
    b->descriptor_length = 3;
    // Tag, length and 3 data bytes need 5 bytes, and 4 are offered.
    EXPECT_EQ(WriteDescItem(*b, out, 4), -1);
    // States 3 data bytes and has 2, so neither 4 nor 3 available bytes are enough.
    const uint8_t in[] = { 0x0A, 0x03, 1, 2 };
    EXPECT_EQ(ReadDescItem(b, in, 4), -1);
    EXPECT_EQ(ReadDescItem(b, in, 3), -1);
}

// --- exchange -----------------------------------------------------------------------------

namespace {

class PsiExchange : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Points the tree's selection at the fake device, from which Selected takes its port.
        m_select.Select(8, dev.Ip(), dev.Port());
        // The provider is global and is put back in TearDown, before the member it points to goes
        // away.
        m_old = SetSelectedDeviceProvider(&m_select);
    }
    void TearDown() override { SetSelectedDeviceProvider(m_old); }

    // The device's answer: the request, five header bytes of its own, the section.
    static Bytes Answer(uint16_t pid, const Bytes& section)
    {
        // A read is answered with its own five bytes, the PID high byte first, and the section
        // starts at byte 10. The five bytes of the device are arbitrary but distinct, so that a
        // write can be checked for returning them.
        return Concat({ Bytes { 0x47, 0x40, 0x08, uint8_t(pid >> 8), uint8_t(pid) }, Hex("11 22 33 44 55"), section });
    }
    static Bytes Request(uint16_t pid) { return Bytes { 0x47, 0x40, 0x08, uint8_t(pid >> 8), uint8_t(pid) }; }
    // The datagram a write has to send: the reply header with 09 in place of 08, then the section,
    // filled up with FF to the fixed size of kPsiWriteBytes.
    static Bytes Written(uint16_t pid, const Bytes& section)
    {
        Bytes d = Concat({ Bytes { 0x47, 0x40, 0x09, uint8_t(pid >> 8), uint8_t(pid) }, Hex("11 22 33 44 55"), section });
        d.resize(kPsiWriteBytes, 0xFF);
        return d;
    }

    // The selected device's address, with the port the tree selects.
    SelectedPeer Selected() const { return SelectedPeer(dev.Ip()); }
    // Result of a write that was refused before any datagram went out.
    static constexpr ExchangeResult kNotSent { ExchangeStatus::NotSent, 0 };

    FakeDevice dev;

private:
    FixedSelectedDevice m_select;
    ISelectedDevice* m_old = nullptr;
};

} // namespace

TEST_F(PsiExchange, CatReadThenWriteSendsTheHeaderBack)
{
    dev.OnPrefix(Request(1), Answer(1, kCatOneDesc));
    TCA_section cat;
    // The length in the result is that of the whole datagram, header included: 10 + 20.
    ASSERT_EQ(ReadCatSection(cat, Selected()), (ExchangeResult { ExchangeStatus::Sent, 10 + int(kCatOneDesc.size()) }));
    // The header of the last good reply is kept in a global buffer. A write takes its device bytes
    // from there, so it needs a successful read before it.
    EXPECT_EQ(Bytes(PsiReplyHeader, PsiReplyHeader + 10), Hex("47 40 08 00 01 11 22 33 44 55"));
    ASSERT_EQ(cat.descriptors.Count(), 1);

    cat.descriptors.Clear();
    // Started after the read, so that the lines counted below belong to the write.
    TraceCapture trace;
    ASSERT_EQ(WriteCatSection(cat, Selected()), (ExchangeResult { ExchangeStatus::Sent, kPsiWriteBytes }));
    ASSERT_TRUE(dev.WaitForCount(2));
    // Syntax, version and section numbers as read; section_length for no descriptors.
    EXPECT_EQ(dev.Received()[1].bytes, Written(1, Hex("01 B0 09 FF FF C3 02 03 78 6D 43 9A")));
    const auto lines = trace.Lines();
    ASSERT_EQ(lines.size(), 2u) << "the datagram, then its first 50 bytes";
    // 50 bytes at three characters each.
    EXPECT_EQ(lines[1].size(), 150u);
}

TEST_F(PsiExchange, PmtReadThenWrite)
{
    dev.OnPrefix(Request(0x0100), Answer(0x0100, kPmtFull));
    CPmt pmt;
    ASSERT_TRUE(ReadPmtSection(pmt, 0x0100, Selected()));
    EXPECT_EQ(pmt.descriptors.Count(), 2);
    // Takes out the CA descriptor of 6 bytes: program_info_length falls from 11 to 5 and
    // section_length from 0x22 to 0x1C, while the stream bytes stay the same.
    pmt.descriptors.Remove(pmt.descriptors.Item(0));

    // The header held belongs to PID 0x0100, and a section may only be written to the PID it was
    // read from.
    EXPECT_EQ(WritePmtSection(pmt, 0x0200, Selected()), kNotSent) << "another PID";
    ASSERT_TRUE(WritePmtSection(pmt, 0x0100, Selected()));
    const auto got = devicemarker::ReceivedBeforeMarker(dev);
    // The refused write would have appeared as a third datagram.
    ASSERT_EQ(got.size(), 2u) << "the read and one write";
    const Bytes section = Hex("02 B0 1C 00 64 CB 00 00 E1 00 F0 05 0E 03 C0 12 34"
                              "02 E1 01 F0 00 04 E1 02 F0 00 6F 8C BB 00");
    EXPECT_EQ(got[1].bytes, Written(0x0100, section));
}

TEST_F(PsiExchange, FailedReadsAreReportedAndWriteNothing)
{
    // A CAT read first, so that a stale header exists for every case.
    dev.OnPrefix(Request(1), Answer(1, kCatEmpty));
    dev.OnPrefix(Request(0x0101), Answer(0x0100, kPmtFull)); // answers for another PID
    dev.OnPrefix(Request(0x0102), Hex("46 40 08 01 02 00 00 00 00 00"));
    dev.OnPrefix(Request(0x0103), Concat({ Request(0x0103), Hex("00 00 00 00 00"), Hex("02 B0 22 00 64") }));
    dev.OnPrefix(Request(0x0104), Hex("47 40 08 01 04 00 00")); // header cut short
    dev.OnPrefix(Request(0x0105), Bytes(2100, 0x47));          // larger than the 2048-byte buffer
    using S = ExchangeStatus;
    // Expected results by what is wrong: a complete header that does not repeat the request is a
    // wrong echo, whatever follows it. A header of 7 bytes, or a right one followed by an
    // incomplete section, is a short reply. A datagram too large for the buffer counts as no
    // reply.
    struct Case { uint16_t pid; ExchangeResult result; } cases[] = {
        { 0x0101, { S::WrongEcho, 10 + int(kPmtFull.size()) } }, { 0x0102, { S::WrongEcho, 10 } },
        { 0x0103, { S::ShortReply, 15 } }, { 0x0104, { S::ShortReply, 7 } }, { 0x0105, { S::NoReply, 0 } },
    };
    for (const Case& c : cases) {
        TCA_section cat;
        // Done anew for each case, because the failed read below has to invalidate the header this
        // one leaves.
        ASSERT_TRUE(ReadCatSection(cat, Selected()));
        CPmt pmt;
        pmt.program_number = 0x99;
        EXPECT_EQ(ReadPmtSection(pmt, c.pid, Selected()), c.result) << c.pid;
        EXPECT_EQ(pmt.program_number, 0x99) << "model untouched";
        const size_t before = devicemarker::CountBeforeMarker(dev);
        // After the failed read neither the PID asked for, nor the PID that one answer named, nor
        // the CAT may be written. The count taken before has to stay the same over the three
        // attempts.
        EXPECT_EQ(WritePmtSection(pmt, c.pid, Selected()), kNotSent) << c.pid;
        EXPECT_EQ(WritePmtSection(pmt, 0x0100, Selected()), kNotSent) << c.pid;
        EXPECT_EQ(WriteCatSection(cat, Selected()), kNotSent) << "stale CAT header";
        EXPECT_EQ(devicemarker::CountBeforeMarker(dev), before) << c.pid;
    }
}

TEST_F(PsiExchange, SilenceAndTooLongSections)
{
    TCA_section cat;
    cat.descriptors.Add(CaDesc(9, 1, 2, {}));
    // The device has no answer registered yet, so this read waits for its whole time limit.
    EXPECT_EQ(ReadCatSection(cat, Selected()), (ExchangeResult { ExchangeStatus::NoReply, 0 }))
        << "no answer within 500 ms";
    EXPECT_EQ(cat.descriptors.Count(), 0) << "the CAT loses its descriptors first";

    dev.OnPrefix(Request(1), Answer(1, kCatEmpty));
    ASSERT_TRUE(ReadCatSection(cat, Selected()));
    // 183 bytes from byte 10 to 192: 12 + 6 * 28 = 180 fit, 12 + 6 * 29 = 186 do not.
    for (int i = 0; i < 29; ++i)
        cat.descriptors.Add(CaDesc(9, 1, uint16_t(i), {}));
    const size_t before = devicemarker::CountBeforeMarker(dev);
    EXPECT_EQ(WriteCatSection(cat, Selected()), kNotSent);
    EXPECT_EQ(devicemarker::CountBeforeMarker(dev), before);
    cat.descriptors.Clear();
    for (int i = 0; i < 28; ++i)
        cat.descriptors.Add(CaDesc(9, 1, uint16_t(i), {}));
    // Works without another read: the write refused for its length left the reply header valid.
    ASSERT_TRUE(WriteCatSection(cat, Selected()));
    const auto got = devicemarker::ReceivedBeforeMarker(dev);
    ASSERT_EQ(got.size(), before + 1);
    const Bytes sent = got.back().bytes;
    ASSERT_EQ(sent.size(), size_t(kPsiWriteBytes));
    // The section has 12 + 28 * 6 = 180 bytes and fills bytes 10 to 189. A CRC of 0 over section
    // and CRC proves it arrived whole, and 3 filling bytes remain.
    EXPECT_EQ(Crc(Bytes(sent.begin() + 10, sent.begin() + 190)), 0u);
    EXPECT_EQ(Bytes(sent.begin() + 190, sent.end()), Hex("FF FF FF"));
}
