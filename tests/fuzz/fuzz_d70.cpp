// Records of the scrambler of type 0x70: its configuration, the ECM IDs of a channel, the
// program list and the status reply. The configuration and the ECM IDs are written again
// and must decode the same; the program list and the status keep to their bounds.
#include "fuzz/FuzzSupport.h"
#include "Partial/D70/D70Record.h"

#include <cstring>
#include <string>

namespace {

// The order must match the handler list in LLVMFuzzerTestOneInput, since the seeds use these
// values as their selector byte.
enum Selector { kConfig, kEcmIds, kProgramList, kStatus };

// Taking the arrays by reference keeps their length in the type, so two arrays of different
// lengths do not compile.
template <typename T, size_t N>
bool SameArray(const T (&a)[N], const T (&b)[N])
{
    return std::equal(a, a + N, b);
}

// Compares field by field; a field added to the record but not here would drop out of the
// round-trip check unnoticed.
bool SameChannel(const D70ChannelRecord& a, const D70ChannelRecord& b)
{
    return SameArray(a.EcmgIp, b.EcmgIp) && a.SuperCasId == b.SuperCasId && a.EcmgPort == b.EcmgPort
        && a.EcmChId == b.EcmChId && a.EmmPid == b.EmmPid && a.EmmgPort == b.EmmgPort && SameArray(a.Kept16, b.Kept16)
        && a.EmmgMode == b.EmmgMode && a.Enabled == b.Enabled && SameArray(a.EcmPid, b.EcmPid)
        && SameArray(a.AcIndex, b.AcIndex) && SameArray(a.Tail, b.Tail);
}

bool SameConfig(const D70Config& a, const D70Config& b)
{
    for (int ch = 0; ch < kD70Channels; ++ch)
        if (!SameChannel(a.Channel[ch], b.Channel[ch]))
            return false;
    return SameArray(a.ScrambleMask, b.ScrambleMask) && a.OutputRate == b.OutputRate
        && a.CryptoPeriod == b.CryptoPeriod;
}

void Config(const Bytes& record)
{
    D70Config first;
    // A marker that must survive a refusal, which only a record that is too short may cause.
    first.OutputRate = 77;
    if (!DecodeD70Config(record, &first)) {
        FUZZ_REQUIRE(record.size() < size_t(kD70ConfigSize) && first.OutputRate == 77);
        return;
    }
    // Starts from defaults rather than a copy of the first, so a field the encoder or decoder
    // drops shows as a difference whenever the input gave it another value.
    D70Config second;
    FUZZ_REQUIRE(DecodeD70Config(EncodeD70Config(first), &second));
    FUZZ_REQUIRE(SameConfig(first, second));
}

void EcmIds(const Bytes& input)
{
    // The channel, then the IDs; channel 4 is out of range and reads nothing.
    const int channel = input.empty() ? 0 : input[0] % (kD70Channels + 1);
    // An empty input has no channel byte to skip, and a subspan starting past its end would be
    // undefined.
    const std::span<const uint8_t> ids = std::span<const uint8_t>(input).subspan(input.empty() ? 0 : 1);
    D70EcmIdTable first;
    if (!DecodeD70EcmIds(ids, channel, &first)) {
        const D70EcmIdTable untouched;
        // Compares the whole table with a fresh one, so a refused call may not have changed
        // another channel's IDs either.
        FUZZ_REQUIRE(std::memcmp(&first, &untouched, sizeof first) == 0);
        FUZZ_REQUIRE(channel == kD70Channels || ids.size() < size_t(kD70EcmIdChannelSize));
        return;
    }
    D70EcmIdTable second;
    // Only the chosen channel is encoded, and it is decoded into the same channel of a fresh
    // table; the rest of both tables must still agree.
    FUZZ_REQUIRE(DecodeD70EcmIds(EncodeD70EcmIds(first, channel), channel, &second));
    FUZZ_REQUIRE(std::memcmp(&first, &second, sizeof first) == 0);
}

void ProgramList(const Bytes& list)
{
    const std::vector<D70ProgramRecord> programs = ParseD70ProgramList(list);
    FUZZ_REQUIRE(programs.size() <= size_t(kD70Programs));
    // No program may come from a partial record at the end of the list.
    FUZZ_REQUIRE(programs.size() * kD70ProgramRecordSize <= list.size());
    for (const D70ProgramRecord& p : programs) {
        // Checked before the loop, because the count is the index limit for the stream arrays
        // below. 0x1FFF is the highest 13-bit PID.
        FUZZ_REQUIRE(p.StreamCount >= 0 && p.StreamCount <= kD70MaxStreams);
        for (int s = 0; s < p.StreamCount; ++s)
            FUZZ_REQUIRE(p.StreamType[s] != 0 && p.StreamPid[s] <= 0x1FFF);
        // A name must end before its first zero byte, so padding never becomes part of the text.
        FUZZ_REQUIRE(p.Name.size() <= size_t(kD70NameChars) && p.Name.find('\0') == std::string::npos);
    }
}

void Status(const Bytes& reply)
{
    D70Status status;
    status.Faults = 0x99;
    if (!DecodeD70Status(reply, &status)) {
        FUZZ_REQUIRE(reply.size() < size_t(kD70StatusReplySize) && status.Faults == 0x99);
        return;
    }
    // The text is the rate in Mbit/s, read back to the kbit/s it came from.
    const std::string text = D70RateText(status.RateWord);
    const size_t dot = text.find('.');
    // Without a dot, substr takes the whole text, so "38" gives 38000.
    int kbit = std::stoi(text.substr(0, dot)) * 1000;
    if (dot != std::string::npos) {
        std::string decimals = text.substr(dot + 1);
        // Trailing zeros must already be trimmed: "38.5" passes, while "38.50" and "38." break the
        // rule.
        FUZZ_REQUIRE(!decimals.empty() && decimals.size() <= 3 && decimals.back() != '0');
        // Filling up to three digits gives the decimals their weight: "5" becomes "500" and adds
        // 500, while "015" adds 15.
        decimals.resize(3, '0');
        kbit += std::stoi(decimals);
    }
    FUZZ_REQUIRE(kbit == D70RateKbit(status.RateWord));
    // Channels count from 1 here. The loop goes one step past each end, and only those two numbers
    // reach the fault lookups, which must report no fault for them.
    for (int ch = 0; ch <= kD70Channels + 1; ++ch) {
        const bool inRange = ch >= 1 && ch <= kD70Channels;
        FUZZ_REQUIRE(inRange || (!D70EmmgFault(status.Faults, ch) && !D70EcmgFault(status.Faults, ch)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DispatchBySelector(data, size, { Config, EcmIds, ProgramList, Status });
    return 0;
}

std::vector<Bytes> FuzzSeeds()
{
    D70Config config;
    for (int ch = 0; ch < kD70Channels; ++ch) {
        D70ChannelRecord& c = config.Channel[ch];
        const uint8_t ip[4] = { 192, 168, 1, uint8_t(10 + ch) };
        std::memcpy(c.EcmgIp, ip, 4);
        c.SuperCasId = 0x4A020000u + uint32_t(ch);
        c.EcmgPort = uint16_t(3000 + ch);
        c.EmmPid = 0x1FF0;
        c.Enabled = 1;
        for (int i = 0; i < kD70Programs; ++i) {
            c.EcmPid[i] = uint16_t(0x700 + i);
            // Mixes rows without an index and rows with one: 3 gets kD70NoAcIndex, 7 gets 0 and 8
            // gets 1, so index 0 and no index both occur.
            c.AcIndex[i] = uint8_t(i % 3 == 0 ? kD70NoAcIndex : i % 7);
        }
    }
    config.ScrambleMask[0] = 0x03;
    config.OutputRate = 38000;
    config.CryptoPeriod = 10;
    // The seed comes from the encoder itself, so its length follows the record's layout.
    const D70ConfigBytes encoded = EncodeD70Config(config);
    const Bytes record(encoded.begin(), encoded.end());

    // Two bytes for each program, both changing with its number: program 5 gives 05 15, so swapped
    // bytes or shifted entries would read differently.
    Bytes ids;
    for (int i = 0; i < kD70Programs; ++i) {
        ids.push_back(uint8_t(i));
        ids.push_back(uint8_t(0x10 + i % 16));
    }
    // Two programs: two streams and a name; eight streams and a 15-character name.
    const Bytes list = Hex("65 00 20 00 00 01  02 04 00 00 00 00 00 00  00 01 01 01 00 00 00 00 00 00 00 00 00 00 00 00"
                           " 43 43 54 56 2D 31 00 00 00 00 00 00 00 00 00 00"
                           "66 00 30 00 01 02  01 02 03 04 06 0F 1B 81  01 02 02 02 03 02 04 02 05 02 06 02 07 02 08 E2"
                           " 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50");
    // The ECM ID seed has two bytes in front: the selector, then channel 2, which EcmIds takes
    // from its first byte.
    return {
        WithSelector(kConfig, record),
        Concat({ Bytes { kEcmIds, 2 }, ids }),
        WithSelector(kProgramList, list),
        WithSelector(kStatus, Hex("47 70 07 12 34 55")),
    };
}
