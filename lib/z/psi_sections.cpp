/*
 * Converts CAT and PMT sections between wire bytes and the editable models. Reading parses
 * everything into locals, with the descriptor loop in a bounded reader of its own, and assigns the
 * model only after the last check, so a failure changes nothing. Writing takes two passes: it adds
 * up the sizes and rejects what does not fit, then stores the new lengths, emits the header and
 * the contents, and computes the CRC over what was written.
 */
#include "z/psi_sections.h"

#include "z/bytes.h"
#include "z/psi.h"

#include <algorithm>
#include <iterator>
#include <span>

namespace {
// The 12-bit section_length of a section that fits the 1024-byte limit.
constexpr int kMaxSectionLength = kMaxSectionBytes - 3;
// CAT: 5 header bytes after section_length and the CRC; PMT: 9 and the CRC.
constexpr int kCatFixedLength = 9;
constexpr int kPmtFixedLength = 13;

// The two top bits are reserved and set to 1. Version 5 with current_next 1 gives 0xC0 | 0x0A |
// 0x01 = 0xCB; a version above 31 loses its high bits.
uint8_t VersionByte(uint8_t version, uint8_t currentNext)
{
    return uint8_t(0xC0 | ((version << 1) & 0x3E) | (currentNext & 0x01));
}

ByteReader SectionReader(const uint8_t* section, int length)
{
    // A negative length cast straight to size_t would become a huge one; here it gives an empty
    // reader, and the first field read fails.
    return ByteReader(section, length > 0 ? size_t(length) : 0);
}

// The 16 bits that hold a 12-bit length or a 13-bit PID, the bits in front of it set as
// sections carry them (syntax and reserved bits of section_length are given by the caller).
uint16_t Length12Field(int length, uint16_t bitsAbove) { return uint16_t(bitsAbove | (length & 0x0FFF)); }
uint16_t Pid13Field(int pid) { return uint16_t(0xE000 | (pid & 0x1FFF)); }

// The CA descriptor on the wire: tag, length, CA_system_ID, CA_PID behind three reserved
// bits, private bytes.
bool ReadCaDescriptor(ByteReader& r, TCA_desc* desc)
{
    desc->descriptor_tag = r.U8();
    const int descLength = r.U8();
    // Fewer than 4 bytes cannot hold CA_system_ID and CA_PID, and would make the private length
    // below negative.
    if (!r.Ok() || descLength < 4)
        return false;
    ByteReader body(r.View(size_t(descLength)));
    if (!r.Ok())
        return false;
    desc->CA_system_ID = body.Be16();
    desc->CA_PID = uint16_t(body.Be16() & 0x1FFF);
    desc->private_data_length = uint8_t(descLength - 4);
    body.Bytes(std::span(desc->private_data, desc->private_data_length));
    return body.AtEnd();
}

// The caller must keep private_data_length at 251 or less: the length byte is that plus 4, and 252
// would wrap to 0.
void WriteCaDescriptor(ByteWriter& w, const TCA_desc& d)
{
    w.U8(d.descriptor_tag);
    w.U8(uint8_t(d.private_data_length + 4));
    w.Be16(d.CA_system_ID);
    w.Be16(Pid13Field(d.CA_PID));
    w.Bytes(std::span(d.private_data, d.private_data_length));
}

bool ReadDescriptor(ByteReader& r, TTSDescItem* item)
{
    // Filled apart from *item, so a descriptor cut short leaves the caller's item as it was. The
    // data array has 255 bytes, the most a length byte can ask for.
    TTSDescItem read {};
    read.descriptor_tag = r.U8();
    read.descriptor_length = r.U8();
    r.Bytes(std::span(read.data, read.descriptor_length));
    if (!r.Ok())
        return false;
    *item = read;
    return true;
}

void WriteDescriptor(ByteWriter& w, const TTSDescItem& item)
{
    w.U8(item.descriptor_tag);
    w.U8(item.descriptor_length);
    w.Bytes(std::span(item.data, item.descriptor_length));
}

// The CRC after the `length` bytes written so far.
void WriteCrc(ByteWriter& w, const uint8_t* section, int length)
{
    w.Be32(Crc32Mpeg2(section, length, nullptr));
}
}

// --- CAT ------------------------------------------------------------------------------

bool TCA_section::Read(const uint8_t* s, int length)
{
    ByteReader r = SectionReader(s, length);
    const uint8_t tableId = r.U8();
    const uint16_t lengthField = r.Be16();
    r.Skip(2);
    const uint8_t versionByte = r.U8();
    const uint8_t sectionNumber = r.U8();
    const uint8_t lastSectionNumber = r.U8();
    if (!r.Ok())
        return false;
    const int sectionLength = lengthField & 0x0FFF;
    if (sectionLength > kMaxSectionLength)
        return false;
    // A section_length of 15 leaves 6 bytes, one CA descriptor without private data. Anything up
    // to 9 counts as an empty loop, not as an error.
    const int descBytes = sectionLength > kCatFixedLength ? sectionLength - kCatFixedLength : 0;
    ByteReader d(r.View(size_t(descBytes)));
    if (!r.Ok())
        return false;

    TDesc000 parsed;
    while (!d.AtEnd()) {
        TCA_desc desc;
        if (!ReadCaDescriptor(d, &desc))
            return false;
        parsed.Add(desc);
    }

    table_id = tableId;
    section_syntax_indicator = uint8_t(lengthField >> 15);
    section_length = uint16_t(sectionLength);
    version_number = (versionByte >> 1) & 0x1F;
    current_next_indicator = versionByte & 0x01;
    section_number = sectionNumber;
    last_section_number = lastSectionNumber;
    descriptors = std::move(parsed);
    return true;
}

int TCA_section::Write(uint8_t* out, int capacity)
{
    int descBytes = 0;
    for (int i = 0; i < descriptors.Count(); ++i) {
        const TCA_desc& d = descriptors.Item(i);
        if (d.private_data_length > kMaxCaPrivateBytes)
            return -1;
        descBytes += 6 + d.private_data_length;
    }
    const int newLength = kCatFixedLength + descBytes;
    const int total = 3 + newLength;
    if (newLength > kMaxSectionLength || total > capacity || !out)
        return -1;

    section_length = uint16_t(newLength);
    ByteWriter w(out, size_t(total));
    w.U8(table_id);
    // 0x3000 sets the two reserved bits, and the bit below the syntax indicator stays 0: length 15
    // with syntax 1 gives 0xB00F.
    w.Be16(Length12Field(newLength, uint16_t((section_syntax_indicator & 1) << 15 | 0x3000)));
    w.Be16(0xFFFF);
    w.U8(VersionByte(version_number, current_next_indicator));
    w.U8(section_number);
    w.U8(last_section_number);
    for (int i = 0; i < descriptors.Count(); ++i)
        WriteCaDescriptor(w, descriptors.Item(i));
    // The position is taken before the CRC goes in, so the CRC covers the section up to its own
    // first byte.
    WriteCrc(w, out, int(w.Position()));
    return w.AtEnd() ? total : -1;
}

// --- descriptors ----------------------------------------------------------------------

TTSDescItem* TTSDescV2::Add(const TTSDescItem& item)
{
    // Each item has its own allocation, so pointers handed out earlier stay valid when the vector
    // grows.
    m_items.push_back(std::make_unique<TTSDescItem>(item));
    return m_items.back().get();
}

void TTSDescV2::Remove(TTSDescItem* item)
{
    // Matches by address, not content, so an equal copy removes nothing; after a match the
    // caller's pointer must not be used again.
    auto it = std::find_if(m_items.begin(), m_items.end(),
                           [item](const std::unique_ptr<TTSDescItem>& p) { return p.get() == item; });
    if (it != m_items.end())
        m_items.erase(it);
}

int ReadDescItem(TTSDescItem* item, const uint8_t* data, int length)
{
    ByteReader r = SectionReader(data, length);
    return ReadDescriptor(r, item) ? int(r.Position()) : -1;
}

int WriteDescItem(const TTSDescItem& item, uint8_t* out, int capacity)
{
    const int n = 2 + item.descriptor_length;
    if (n > capacity || !out)
        return -1;
    ByteWriter w(out, size_t(n));
    WriteDescriptor(w, item);
    return w.AtEnd() ? n : -1;
}

// --- PMT ------------------------------------------------------------------------------

bool CPmt::Read(const uint8_t* s, int length)
{
    ByteReader r = SectionReader(s, length);
    const uint8_t tableId = r.U8();
    const int sectionLength = r.Be16() & 0x0FFF;
    const uint16_t programNumber = r.Be16();
    const uint8_t versionByte = r.U8();
    r.Skip(2);  // section numbers: a PMT has one section
    const uint16_t pcrPid = uint16_t(r.Be16() & 0x1FFF);
    const int infoLength = r.Be16() & 0x0FFF;
    if (!r.Ok())
        return false;
    // Keeps the subtraction below from going negative. With section_length 30 and infoLength 6, 30
    // - 6 - 13 = 11 bytes of stream loop remain.
    if (sectionLength > kMaxSectionLength || sectionLength < infoLength + kPmtFixedLength)
        return false;
    const int restLength = sectionLength - infoLength - kPmtFixedLength;
    if (restLength > kMaxPmtRestBytes)
        return false;
    // A separate reader keeps a wrong descriptor length from running on into the stream loop.
    ByteReader info(r.View(size_t(infoLength)));
    const std::span<const uint8_t> restBytes = r.View(size_t(restLength));
    if (!r.Ok())
        return false;

    TTSDescV2 parsed;
    while (!info.AtEnd()) {
        TTSDescItem item;
        if (!ReadDescriptor(info, &item))
            return false;
        // A CA descriptor carries CA_system_ID and CA_PID at least; the editor reads them.
        if (item.descriptor_tag == kCaDescriptorTag && item.descriptor_length < 4)
            return false;
        parsed.Add(item);
    }

    table_id = tableId;
    section_syntax_indicator = 1;
    zero = 0;
    section_length = uint16_t(sectionLength);
    program_number = programNumber;
    version_number = (versionByte >> 1) & 0x1F;
    current_next_indicator = versionByte & 0x01;
    section_number = 0;
    last_section_number = 0;
    PCR_PID = pcrPid;
    program_info_length = uint16_t(infoLength);
    descriptors = std::move(parsed);
    rest_length = restLength;
    // Clears what a longer section read earlier would leave behind the new rest_length bytes.
    std::fill(std::begin(rest), std::end(rest), uint8_t(0));
    std::copy(restBytes.begin(), restBytes.end(), rest);
    return true;
}

namespace {
// Takes both lengths from the model, so they must be current before the call. 0xB000 is syntax
// indicator 1, a zero bit and two reserved bits.
void WritePmtHeader(ByteWriter& w, const CPmt& pmt)
{
    w.U8(0x02);
    w.Be16(Length12Field(pmt.section_length, 0xB000));
    w.Be16(pmt.program_number);
    w.U8(VersionByte(pmt.version_number, pmt.current_next_indicator));
    w.U8(0x00);
    w.U8(0x00);
    w.Be16(Pid13Field(pmt.PCR_PID));
    w.Be16(Length12Field(pmt.program_info_length, 0xF000));
}
}

void CPmt::BuildHeader(uint8_t* out) const
{
    // The buffer needs room for 12 bytes. Lengths are taken as stored, so descriptors edited since
    // the last Read or Write are not counted.
    ByteWriter w(out, 12);
    WritePmtHeader(w, *this);
}

int CPmt::Write(uint8_t* out, int capacity)
{
    if (rest_length < 0 || rest_length > kMaxPmtRestBytes)
        return -1;
    int infoLength = 0;
    for (int i = 0; i < descriptors.Count(); ++i)
        infoLength += descriptors.Item(i)->descriptor_length + 2;
    // One descriptor with 4 data bytes and 5 rest bytes: infoLength 6, newLength 5 + 6 + 13 = 24,
    // total 27.
    const int newLength = rest_length + infoLength + kPmtFixedLength;
    const int total = 3 + newLength;
    if (newLength > kMaxSectionLength || total > capacity || !out)
        return -1;

    // Stored before the header is written, since WritePmtHeader reads them from the model, and
    // after the checks, so a refused build keeps the old lengths.
    program_info_length = uint16_t(infoLength);
    section_length = uint16_t(newLength);
    ByteWriter w(out, size_t(total));
    WritePmtHeader(w, *this);
    for (int i = 0; i < descriptors.Count(); ++i)
        WriteDescriptor(w, *descriptors.Item(i));
    w.Bytes(std::span(rest, size_t(rest_length)));
    WriteCrc(w, out, int(w.Position()));
    return w.AtEnd() ? total : -1;
}
