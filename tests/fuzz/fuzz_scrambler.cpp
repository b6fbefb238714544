// The stand-alone scrambler's replies and file: the channel block, the channel read's
// reply, the access-criteria table as this scrambler writes it back (no end mark), and the
// configuration file. What decodes is encoded again and must decode the same.
#include "fuzz/FuzzSupport.h"
#include "Scrambler/ScramblerConfigFile.h"
#include "Scrambler/ScramblerWire.h"

// These decoders live beside the tab, outside the page records that the fuzz build
// compiles by pattern; their plain-byte sources are compiled into this target.
#include "../../Common/Scrambler/ScramblerConfigFile.cpp"
#include "../../Common/Scrambler/ScramblerWire.cpp"

#include <algorithm>
#include <array>

namespace {

void Block(const Bytes& input)
{
    ScramblerChannelBlock block;
    block.OutputRate = 77;
    if (!DecodeScramblerBlock(input, &block)) {
        FUZZ_REQUIRE(input.size() < size_t(kScramblerBlockSize) && block.OutputRate == 77);
        return;
    }
    const ScramblerBlockBytes again = EncodeScramblerBlock(block);
    FUZZ_REQUIRE(std::equal(again.begin(), again.end(), input.begin()));
}

void ChannelReply(const Bytes& input)
{
    ScramblerChannelBlock block;
    block.CryptoPeriod = 5;
    const int channels = DecodeScramblerChannelReply(input, &block);
    if (channels == 0) {
        FUZZ_REQUIRE(block.CryptoPeriod == 5);
        return;
    }
    FUZZ_REQUIRE(int(input.size()) == (channels == 4 ? kScramblerReplyFour : kScramblerReplyTwo));
    // Confirm sends back exactly the block that came, behind its own command.
    const std::vector<uint8_t> confirm = ScramblerConfirmDatagram(block, channels);
    FUZZ_REQUIRE(confirm.size() == input.size() && confirm[2] == kScramblerCmdWriteBlock
                 && std::equal(confirm.begin() + 3, confirm.end(), input.begin() + 3));
}

void AcTable(const Bytes& input)
{
    std::vector<AcBlockEntry> entries;
    if (!ParseAcTableBlock(input, &entries))
        return;
    std::array<uint8_t, kAcTableAreaSize> area;
    const int used = BuildAcTableBlock(entries, area, AcEndMark::None);
    if (used < 0)
        return;
    FUZZ_REQUIRE(used <= kAcTableAreaSize);
    std::vector<AcBlockEntry> back;
    FUZZ_REQUIRE(ParseAcTableBlock(area, &back) && back.size() == entries.size());
    for (size_t i = 0; i < back.size(); ++i)
        FUZZ_REQUIRE(back[i].Number == entries[i].Number && back[i].Index == entries[i].Index
                     && back[i].Data == entries[i].Data);
}

void ConfigFile(const Bytes& input)
{
    std::vector<ScramblerDatagram> datagrams { { 1, 2, 3 } };
    if (!DecodeScramblerConfigFile(input, &datagrams)) {
        FUZZ_REQUIRE(datagrams.size() == 1 && datagrams[0].size() == 3);
        return;
    }
    FUZZ_REQUIRE(!datagrams.empty());
    const QByteArray again = EncodeScramblerConfigFile(datagrams);
    FUZZ_REQUIRE(size_t(again.size()) == input.size()
                 && std::equal(input.begin(), input.end(), reinterpret_cast<const uint8_t*>(again.constData())));
}

Bytes Le32Bytes(uint32_t v)
{
    return Bytes { uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24) };
}

} // namespace

std::vector<Bytes> FuzzSeeds()
{
    Bytes block(size_t(kScramblerBlockSize), 0);
    block[0] = 10;
    block[240] = 0x05;
    block[272] = 0x50;
    Bytes reply = Concat({ Hex("47 40 03"), Bytes(block.begin(), block.begin() + 280) });
    Bytes confirm = reply;
    confirm[2] = 0x04;
    const Bytes segment = Concat({ Hex("47 40 06 00 00 01 01 04 30 30 30 31 02 0A 0B"), Bytes(4, 0xFF) });
    return {
        WithSelector(0, block),
        WithSelector(1, reply),
        WithSelector(2, Hex("01 04 30 30 30 31 02 0A 0B 02 04 30 30 30 32 01 0C FF FF")),
        WithSelector(3, Concat({ Hex("02 86 84 68"), Le32Bytes(uint32_t(confirm.size())), confirm,
                                 Le32Bytes(uint32_t(segment.size())), segment, Le32Bytes(6), Hex("47 40 06 00 01 02") })),
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DispatchBySelector(data, size, { Block, ChannelReply, AcTable, ConfigFile });
    return 0;
}
