// Our CAT and PMT, cut into transport packets, decoded by libdvbpsi: a decoder we did not
// write checks lengths, reserved bits, CRC and the continuity counter.
#include "z/psi.h"
#include "z/psi_sections.h"

#include <dvbpsi/dvbpsi.h>
#include <dvbpsi/psi.h>
#include <dvbpsi/descriptor.h>
#include <dvbpsi/cat.h>
#include <dvbpsi/pmt.h>
#include <dvbpsi/dr_09.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The table pointers are owned here. A newer table frees and replaces the older one while `tables`
// keeps counting, so two tables can have been decoded with one pointer set.
struct Decoded {
    std::vector<std::string> messages;
    dvbpsi_cat_t* cat = nullptr;
    dvbpsi_pmt_t* pmt = nullptr;
    int tables = 0;
};

void OnMessage(dvbpsi_t* handle, const dvbpsi_msg_level_t level, const char* msg)
{
    // libdvbpsi numbers errors lowest, then warnings, then debug, so `<=` keeps errors and
    // warnings.
    if (level <= DVBPSI_MSG_WARN)
        static_cast<Decoded*>(handle->p_sys)->messages.push_back(msg);
}

// The callback becomes the owner of the table it receives, so the previous one is deleted before
// its pointer is overwritten. Pointers taken from that earlier table are dead afterwards.
void OnCat(void* data, dvbpsi_cat_t* cat)
{
    auto* d = static_cast<Decoded*>(data);
    if (d->cat)
        dvbpsi_cat_delete(d->cat);
    d->cat = cat;
    ++d->tables;
}

void OnPmt(void* data, dvbpsi_pmt_t* pmt)
{
    auto* d = static_cast<Decoded*>(data);
    if (d->pmt)
        dvbpsi_pmt_delete(d->pmt);
    d->pmt = pmt;
    ++d->tables;
}

// Feeds the packets of one or more sections to a CAT or PMT decoder.
class Decoder {
public:
    // A negative number attaches the CAT decoder, any other the PMT decoder for that program. The
    // handle keeps the address of `result`, so a Decoder must stay where it was built.
    explicit Decoder(int programNumber)
    {
        m_handle = dvbpsi_new(&OnMessage, DVBPSI_MSG_WARN);
        m_handle->p_sys = &result;
        if (programNumber < 0)
            dvbpsi_cat_attach(m_handle, &OnCat, &result);
        else
            dvbpsi_pmt_attach(m_handle, uint16_t(programNumber), &OnPmt, &result);
        m_isCat = programNumber < 0;
    }
    ~Decoder()
    {
        // The detach must match the attach made in the constructor and come before dvbpsi_delete.
        // Delivered tables belong to `result` and are freed separately.
        if (m_isCat)
            dvbpsi_cat_detach(m_handle);
        else
            dvbpsi_pmt_detach(m_handle);
        dvbpsi_delete(m_handle);
        if (result.cat)
            dvbpsi_cat_delete(result.cat);
        if (result.pmt)
            dvbpsi_pmt_delete(result.pmt);
    }
    // Packets the section on `pid` with the counter in `cc`; returns the packet count.
    int Push(const Bytes& section, uint16_t pid, uint8_t* cc)
    {
        std::vector<uint8_t> packets(6 * kTsPacketBytes);
        // `n` counts bytes, hence the steps of kTsPacketBytes below and the division in the
        // return.
        const int n = PacketizeSection(packets.data(), int(packets.size()), section.data(), int(section.size()),
                                       pid, cc);
        EXPECT_GT(n, 0);
        for (int i = 0; i < n; i += kTsPacketBytes)
            dvbpsi_packet_push(m_handle, packets.data() + i);
        return n / kTsPacketBytes;
    }

    Decoded result;

private:
    dvbpsi_t* m_handle = nullptr;
    bool m_isCat = false;
};

// The nodes still belong to the decoded table, so the list is good until the next table replaces
// it or the Decoder ends.
std::vector<dvbpsi_descriptor_t*> List(dvbpsi_descriptor_t* d)
{
    std::vector<dvbpsi_descriptor_t*> out;
    for (; d; d = d->p_next)
        out.push_back(d);
    return out;
}

// The private data runs 1, 2, 3 and so on, so a reader can check byte k against k + 1. At most 251
// bytes fit: with the 4 fixed bytes they make 255, the limit of the one-byte descriptor length.
TCA_desc CaDesc(uint16_t system, uint16_t pid, int privateBytes)
{
    TCA_desc d;
    d.descriptor_tag = kCaDescriptorTag;
    d.CA_system_ID = system;
    d.CA_PID = pid;
    d.private_data_length = uint8_t(privateBytes);
    for (int i = 0; i < privateBytes; ++i)
        d.private_data[i] = uint8_t(i + 1);
    return d;
}

Bytes Build(TCA_section& cat)
{
    uint8_t buf[kMaxSectionBytes];
    const int n = cat.Write(buf, sizeof buf);
    return n < 0 ? Bytes() : Bytes(buf, buf + n);
}

Bytes Build(CPmt& pmt)
{
    uint8_t buf[kMaxSectionBytes];
    const int n = pmt.Write(buf, sizeof buf);
    return n < 0 ? Bytes() : Bytes(buf, buf + n);
}

} // namespace

TEST(PsiDvbpsi, CatDecodesWithItsCaDescriptors)
{
    TCA_section cat;
    cat.table_id = 1;
    cat.section_syntax_indicator = 1;
    cat.version_number = 7;
    cat.current_next_indicator = 1;
    cat.descriptors.Add(CaDesc(0x0B00, 0x2100, 0));  // PID above 0x1FFF: low 13 bits
    cat.descriptors.Add(CaDesc(0x4AE1, 0x1FFE, 251)); // the longest CA descriptor
    const Bytes section = Build(cat);
    // 3 bytes up to the length field, 9 for the rest of the header (5) and the CRC (4), 6 for the
    // empty CA descriptor (2 + 4) and 257 for the long one (2 + 4 + 251): 275 in all.
    ASSERT_EQ(section.size(), 3u + 9 + 6 + 257);

    Decoder dec(-1);
    uint8_t cc = 0;
    // 275 bytes and the pointer field make 276; a packet carries 184, so two are needed.
    EXPECT_EQ(dec.Push(section, 0x0001, &cc), 2);
    ASSERT_EQ(dec.result.tables, 1) << (dec.result.messages.empty() ? "" : dec.result.messages[0]);
    EXPECT_TRUE(dec.result.messages.empty());
    EXPECT_EQ(dec.result.cat->i_version, 7);
    EXPECT_TRUE(dec.result.cat->b_current_next);

    const auto descs = List(dec.result.cat->p_first_descriptor);
    ASSERT_EQ(descs.size(), 2u);
    // 0x2100 is expected back as 0x0100, its low 13 bits.
    struct Want { uint16_t system, pid; int privateBytes; } want[] = { { 0x0B00, 0x0100, 0 }, { 0x4AE1, 0x1FFE, 251 } };
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_EQ(descs[i]->i_tag, 9);
        dvbpsi_ca_dr_t* ca = dvbpsi_DecodeCADr(descs[i]);
        ASSERT_NE(ca, nullptr);
        EXPECT_EQ(ca->i_ca_system_id, want[i].system);
        EXPECT_EQ(ca->i_ca_pid, want[i].pid);
        ASSERT_EQ(ca->i_private_length, want[i].privateBytes);
        for (int k = 0; k < want[i].privateBytes; ++k)
            ASSERT_EQ(ca->i_private_data[k], uint8_t(k + 1));
    }
}

TEST(PsiDvbpsi, PmtOverSeveralPacketsDecodes)
{
    CPmt pmt;
    pmt.program_number = 0x0064;
    pmt.version_number = 37; // low 5 bits: 5
    pmt.current_next_indicator = 1;
    pmt.PCR_PID = 0x0100;
    TTSDescItem ca;
    ca.descriptor_tag = 9;
    ca.descriptor_length = 6;
    // System 0x0B00, then three reserved bits and PID 0x0123 in E1 23, then two private bytes: 6
    // in all, as descriptor_length says.
    const uint8_t caData[] = { 0x0B, 0x00, 0xE1, 0x23, 0xAA, 0xBB };
    std::memcpy(ca.data, caData, sizeof caData);
    pmt.descriptors.Add(ca);
    TTSDescItem other;
    other.descriptor_tag = 0x0E;
    other.descriptor_length = 3;
    pmt.descriptors.Add(other);
    // 60 audio streams, each with a language descriptor: 660 bytes of stream loop.
    Bytes es;
    for (int i = 0; i < 60; ++i) {
        const uint16_t pid = uint16_t(0x200 + i);
        // 5 bytes of stream header and a 6-byte descriptor. The shift binds before the `|`, so PID
        // 0x23B gives E2 3B.
        const uint8_t entry[] = { 0x04, uint8_t(0xE0 | pid >> 8), uint8_t(pid), 0xF0, 0x06,
                                  0x0A, 0x04, 'e', 'n', 'g', 0x00 };
        es.insert(es.end(), entry, entry + sizeof entry);
    }
    pmt.rest_length = int(es.size());
    std::memcpy(pmt.rest, es.data(), es.size());
    const Bytes section = Build(pmt);
    // 12 header bytes and 4 of CRC, descriptors of 8 and 5 bytes, then the stream loop: 689 bytes.
    // With the pointer field that is 690, which takes four payloads of 184.
    ASSERT_EQ(section.size(), 16u + 13 + 660);

    Decoder dec(0x0064);
    uint8_t cc = 9;
    EXPECT_EQ(dec.Push(section, 0x0100, &cc), 4);
    ASSERT_EQ(dec.result.tables, 1) << (dec.result.messages.empty() ? "" : dec.result.messages[0]);
    EXPECT_TRUE(dec.result.messages.empty());
    const dvbpsi_pmt_t* p = dec.result.pmt;
    EXPECT_EQ(p->i_program_number, 0x64);
    EXPECT_EQ(p->i_version, 5);
    EXPECT_EQ(p->i_pcr_pid, 0x100);
    const auto descs = List(p->p_first_descriptor);
    ASSERT_EQ(descs.size(), 2u);
    dvbpsi_ca_dr_t* dr = dvbpsi_DecodeCADr(descs[0]);
    ASSERT_NE(dr, nullptr);
    EXPECT_EQ(dr->i_ca_system_id, 0x0B00);
    EXPECT_EQ(dr->i_ca_pid, 0x0123);
    EXPECT_EQ(descs[1]->i_tag, 0x0E);
    int streams = 0;
    for (dvbpsi_pmt_es_t* s = p->p_first_es; s; s = s->p_next, ++streams) {
        EXPECT_EQ(s->i_type, 4);
        EXPECT_EQ(s->i_pid, 0x200 + streams);
        ASSERT_NE(s->p_first_descriptor, nullptr);
        EXPECT_EQ(s->p_first_descriptor->i_tag, 0x0A);
    }
    EXPECT_EQ(streams, 60);
}

TEST(PsiDvbpsi, SectionsReadOddlyAreWrittenBackValid)
{
    // As a device might answer: syntax 0, section number 3 of 1, with the CRC missing.
    const uint8_t odd[] = { 0x02, 0x30, 0x12, 0x00, 0x07, 0xC3, 0x03, 0x01, 0xE0, 0x44, 0xF0, 0x00,
                            0x1B, 0xE0, 0x44, 0xF0, 0x00 };
    CPmt pmt;
    // The length field says 18 bytes follow the first 3, so 21 are announced and 17 are given:
    // exactly the 4 CRC bytes are absent. C3 holds version 1 with the current bit set.
    ASSERT_TRUE(pmt.Read(odd, sizeof odd));
    Decoder dec(7);
    uint8_t cc = 0;
    dec.Push(Build(pmt), 0x0300, &cc);
    ASSERT_EQ(dec.result.tables, 1) << (dec.result.messages.empty() ? "" : dec.result.messages[0]);
    EXPECT_EQ(dec.result.pmt->i_version, 1);
    ASSERT_NE(dec.result.pmt->p_first_es, nullptr);
    EXPECT_EQ(dec.result.pmt->p_first_es->i_pid, 0x44);

    // A second version on the same PID, its counter running on from the first send.
    pmt.version_number = 2;
    // The decoder expects each packet's counter to be one above the last on its PID; otherwise it
    // reports a discontinuity.
    ++cc;
    dec.Push(Build(pmt), 0x0300, &cc);
    // The changed version is what brings a second callback, since libdvbpsi ignores a repeat of
    // the version it has decoded. OnPmt has freed the first table, so `result.pmt` is read afresh.
    EXPECT_EQ(dec.result.tables, 2) << (dec.result.messages.empty() ? "" : dec.result.messages.back());
    EXPECT_EQ(dec.result.pmt->i_version, 2);
    EXPECT_TRUE(dec.result.messages.empty()) << dec.result.messages.front();
}
