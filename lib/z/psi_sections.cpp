#include "z/psi_sections.h"

#include "z/bytes.h"
#include "z/psi.h"

#include <algorithm>
#include <cstring>

namespace {
// The 12-bit section_length of a section that fits the 1024-byte limit.
constexpr int kMaxSectionLength = kMaxSectionBytes - 3;
// CAT: 5 header bytes after section_length and the CRC; PMT: 9 and the CRC.
constexpr int kCatFixedLength = 9;
constexpr int kPmtFixedLength = 13;

uint8_t VersionByte(uint8_t version, uint8_t currentNext)
{
    return uint8_t(0xC0 | ((version << 1) & 0x3E) | (currentNext & 0x01));
}
}

// --- CAT ------------------------------------------------------------------------------

bool TCA_section::Read(const uint8_t* s, int length)
{
    if (length < 8)
        return false;
    const int sectionLength = GetLength12(s + 1);
    if (sectionLength > kMaxSectionLength)
        return false;
    const int descBytes = sectionLength > kCatFixedLength ? sectionLength - kCatFixedLength : 0;
    if (8 + descBytes > length)
        return false;

    TDesc000 parsed;
    const uint8_t* d = s + 8;
    int pos = 0;
    while (pos < descBytes) {
        if (descBytes - pos < 2)
            return false;
        const int descLength = d[pos + 1];
        if (descLength < 4 || pos + 2 + descLength > descBytes)
            return false;
        TCA_desc desc;
        desc.descriptor_tag = d[pos];
        desc.CA_system_ID = GetBe16(d + pos + 2);
        desc.CA_PID = uint16_t(GetPid13(d + pos + 4));
        desc.private_data_length = uint8_t(descLength - 4);
        std::memcpy(desc.private_data, d + pos + 6, desc.private_data_length);
        parsed.Add(desc);
        pos += 2 + descLength;
    }

    table_id = s[0];
    section_syntax_indicator = s[1] >> 7;
    section_length = uint16_t(sectionLength);
    version_number = (s[5] >> 1) & 0x1F;
    current_next_indicator = s[5] & 0x01;
    section_number = s[6];
    last_section_number = s[7];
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
    if (newLength > kMaxSectionLength || total > capacity)
        return -1;

    section_length = uint16_t(newLength);
    out[0] = table_id;
    out[1] = uint8_t(((section_syntax_indicator & 1) << 7) | 0x30 | ((newLength >> 8) & 0x0F));
    out[2] = uint8_t(newLength);
    out[3] = 0xFF;
    out[4] = 0xFF;
    out[5] = VersionByte(version_number, current_next_indicator);
    out[6] = section_number;
    out[7] = last_section_number;
    uint8_t* p = out + 8;
    for (int i = 0; i < descriptors.Count(); ++i) {
        const TCA_desc& d = descriptors.Item(i);
        p[0] = d.descriptor_tag;
        p[1] = uint8_t(d.private_data_length + 4);
        PutBe16(p + 2, d.CA_system_ID);
        PutPid13(p + 4, d.CA_PID);
        std::memcpy(p + 6, d.private_data, d.private_data_length);
        p += 6 + d.private_data_length;
    }
    AppendSectionCrc(out, total - 4);
    return total;
}

// --- descriptors ----------------------------------------------------------------------

TTSDescItem* TTSDescV2::Add(const TTSDescItem& item)
{
    m_items.push_back(std::make_unique<TTSDescItem>(item));
    return m_items.back().get();
}

void TTSDescV2::Remove(TTSDescItem* item)
{
    auto it = std::find_if(m_items.begin(), m_items.end(),
                           [item](const std::unique_ptr<TTSDescItem>& p) { return p.get() == item; });
    if (it != m_items.end())
        m_items.erase(it);
}

int ReadDescItem(TTSDescItem* item, const uint8_t* data, int length)
{
    if (length < 2 || 2 + data[1] > length)
        return -1;
    *item = TTSDescItem {};
    item->descriptor_tag = data[0];
    item->descriptor_length = data[1];
    std::memcpy(item->data, data + 2, item->descriptor_length);
    return item->descriptor_length + 2;
}

int WriteDescItem(const TTSDescItem& item, uint8_t* out, int capacity)
{
    const int n = 2 + item.descriptor_length;
    if (n > capacity)
        return -1;
    out[0] = item.descriptor_tag;
    out[1] = item.descriptor_length;
    std::memcpy(out + 2, item.data, item.descriptor_length);
    return n;
}

// --- PMT ------------------------------------------------------------------------------

bool CPmt::Read(const uint8_t* s, int length)
{
    if (length < 12)
        return false;
    const int sectionLength = GetLength12(s + 1);
    const int infoLength = GetLength12(s + 10);
    if (sectionLength > kMaxSectionLength || sectionLength < infoLength + kPmtFixedLength)
        return false;
    const int restLength = sectionLength - infoLength - kPmtFixedLength;
    if (restLength > kMaxPmtRestBytes || 12 + infoLength + restLength > length)
        return false;

    TTSDescV2 parsed;
    const uint8_t* d = s + 12;
    int pos = 0;
    while (pos < infoLength) {
        TTSDescItem item;
        const int n = ReadDescItem(&item, d + pos, infoLength - pos);
        if (n < 0)
            return false;
        // A CA descriptor carries CA_system_ID and CA_PID at least; the editor reads them.
        if (item.descriptor_tag == kCaDescriptorTag && item.descriptor_length < 4)
            return false;
        parsed.Add(item);
        pos += n;
    }

    table_id = s[0];
    section_syntax_indicator = 1;
    zero = 0;
    section_length = uint16_t(sectionLength);
    program_number = GetBe16(s + 3);
    version_number = (s[5] >> 1) & 0x1F;
    current_next_indicator = s[5] & 0x01;
    section_number = 0;
    last_section_number = 0;
    PCR_PID = uint16_t(GetPid13(s + 8));
    program_info_length = uint16_t(infoLength);
    descriptors = std::move(parsed);
    rest_length = restLength;
    std::memset(rest, 0, sizeof rest);
    std::memcpy(rest, s + 12 + infoLength, size_t(restLength));
    return true;
}

void CPmt::BuildHeader(uint8_t* out) const
{
    std::memset(out, 0xFF, 12);
    out[0] = 0x02;
    out[1] = uint8_t(0x80 | 0x30 | ((section_length >> 8) & 0x0F));
    out[2] = uint8_t(section_length);
    PutBe16(out + 3, program_number);
    out[5] = VersionByte(version_number, current_next_indicator);
    out[6] = 0x00;
    out[7] = 0x00;
    PutPid13(out + 8, PCR_PID);
    PutLength12(out + 10, program_info_length);
}

int CPmt::Write(uint8_t* out, int capacity)
{
    if (rest_length < 0 || rest_length > kMaxPmtRestBytes)
        return -1;
    int infoLength = 0;
    for (int i = 0; i < descriptors.Count(); ++i)
        infoLength += descriptors.Item(i)->descriptor_length + 2;
    const int newLength = rest_length + infoLength + kPmtFixedLength;
    const int total = 3 + newLength;
    if (newLength > kMaxSectionLength || total > capacity)
        return -1;

    program_info_length = uint16_t(infoLength);
    section_length = uint16_t(newLength);
    BuildHeader(out);
    int pos = 12;
    for (int i = 0; i < descriptors.Count(); ++i)
        pos += WriteDescItem(*descriptors.Item(i), out + pos, total - pos);
    std::memcpy(out + pos, rest, size_t(rest_length));
    pos += rest_length;
    AppendSectionCrc(out, pos);
    return pos + 4;
}
