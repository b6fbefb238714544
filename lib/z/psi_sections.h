#pragma once
// The two sections the operator edits directly on a scrambler: the conditional access
// table (TCA_section) and one program map table (CPmt) with its descriptors.
// Multi-byte values are big-endian on the wire; the models hold host integers.
//
// Reading takes bytes from a device: every length in them is checked against the bytes
// given and against the model's room, and a section that breaks a bound leaves the model
// as it was. Building checks the 1024-byte section limit and the caller's buffer.
#include <cstdint>
#include <memory>
#include <vector>

// A CA descriptor's length byte holds its private bytes plus the 4 fixed ones.
constexpr int kMaxCaPrivateBytes = 251;
constexpr int kCaDescriptorTag = 9;
constexpr int kMaxPmtRestBytes = 1024;

// One CA descriptor as the CAT model holds it (whatever the descriptor's tag).
struct TCA_desc {
    uint8_t descriptor_tag = 0;
    uint16_t CA_system_ID = 0;
    uint16_t CA_PID = 0;             // 13 significant bits
    uint8_t private_data_length = 0; // descriptor_length - 4
    uint8_t private_data[256] = {};
};

// One descriptor of a PMT's program-info loop.
struct TTSDescItem {
    uint8_t descriptor_tag = 0;
    uint8_t descriptor_length = 0;
    uint8_t data[255] = {};
};

class TCA_section {
public:
    class TDesc000 {
    public:
        void Clear() { m_items.clear(); }
        void Add(const TCA_desc& d) { m_items.push_back(d); }
        int Count() const { return int(m_items.size()); }
        TCA_desc& Item(int i) { return m_items.at(size_t(i)); }
        const TCA_desc& Item(int i) const { return m_items.at(size_t(i)); }

    private:
        std::vector<TCA_desc> m_items;
    };

    uint8_t table_id = 0;
    uint8_t section_syntax_indicator = 0;
    uint16_t section_length = 0;
    uint8_t version_number = 0;
    uint8_t current_next_indicator = 0;
    uint8_t section_number = 0;
    uint8_t last_section_number = 0;
    TDesc000 descriptors;

    // Parses a CAT section from its first byte. True and the model filled, or false with
    // the model unchanged when a length runs past `length`, a descriptor is shorter than
    // the 4 fixed bytes, or the section is longer than 1024 bytes. The CRC is not checked.
    bool Read(const uint8_t* section, int length);
    // Builds the section with its CRC (section_length recomputed and kept). Bytes written,
    // or -1 when a descriptor's private data exceeds 251 bytes, the section exceeds 1024
    // bytes, or it does not fit `capacity`.
    int Write(uint8_t* out, int capacity);
};

// Owned list of descriptors; Add stores a copy and returns it.
class TTSDescV2 {
public:
    int Count() const { return int(m_items.size()); }
    TTSDescItem* Item(int i) const { return m_items.at(size_t(i)).get(); }
    TTSDescItem* Add(const TTSDescItem& item);
    // Frees the item and erases it from the list; an item not in the list is ignored.
    void Remove(TTSDescItem* item);
    void Clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<TTSDescItem>> m_items;
};

// Reads tag, length and `length` data bytes into the zeroed item; length + 2, or -1 when
// the bytes given are too few.
int ReadDescItem(TTSDescItem* item, const uint8_t* data, int length);
// Writes tag, length and the data bytes; bytes written or -1 when capacity is too small.
int WriteDescItem(const TTSDescItem& item, uint8_t* out, int capacity);

class CPmt {
public:
    uint8_t table_id = 2;
    uint8_t section_syntax_indicator = 1;
    uint8_t zero = 0;
    uint16_t section_length = 0;
    uint16_t program_number = 0;
    uint8_t version_number = 0;
    uint8_t current_next_indicator = 0;
    uint8_t section_number = 0;
    uint8_t last_section_number = 0;
    uint16_t PCR_PID = 0;
    uint16_t program_info_length = 0;
    TTSDescV2 descriptors;
    // The elementary-stream loop, kept as raw bytes without the CRC.
    int32_t rest_length = 0;
    uint8_t rest[kMaxPmtRestBytes] = {};

    // Parses a PMT section from its first byte. True and the model filled, or false with
    // the model unchanged when a length runs past `length` or past program_info_length,
    // section_length is below program_info_length + 13 or above the 1024-byte limit, or a
    // CA descriptor is shorter than its 4 fixed bytes. The CRC is not checked.
    bool Read(const uint8_t* section, int length);
    // Builds the section with its CRC; program_info_length and section_length are
    // recomputed and kept. Bytes written, or -1 when the section exceeds 1024 bytes or
    // does not fit `capacity`.
    int Write(uint8_t* out, int capacity);
    // The 12 header bytes: always table_id 2, syntax 1 and section numbers 0.
    void BuildHeader(uint8_t* out) const;
};
