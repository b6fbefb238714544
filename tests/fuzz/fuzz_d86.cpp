// Records of the IP QAM modulator: the QAM parameters of an output group, the record of
// an IP input, a program record, the transport parameters and the device's address (every
// byte of each is a field, so a record that decodes must encode to the bytes it came from),
// the two status tables, which take only whole entries and never more than the card has,
// the transparent-PID list, which never reads past its reply, and the layout reply.
#include "fuzz/FuzzSupport.h"
#include "Partial/D86/D86MulRecord.h"
#include "Partial/D86/D86Record.h"

#include <algorithm>

namespace {

// The 12345 in Frequency is a marker: it must survive a refusal, and only input shorter than the
// record may be refused. Longer input is taken, and the bytes past the record are not compared.
void QamOut(const Bytes& input)
{
    D86QamOutParams params;
    params.Frequency = 12345;
    if (!DecodeD86QamOutParams(input, &params)) {
        FUZZ_REQUIRE(input.size() < size_t(kD86QamOutParamsSize) && params.Frequency == 12345);
        return;
    }
    const D86QamOutBytes again = EncodeD86QamOutParams(params);
    FUZZ_REQUIRE(std::equal(again.begin(), again.end(), input.begin()));
}

void Input(const Bytes& input)
{
    D86InputParams params;
    params.Port = 4321;
    if (!DecodeD86InputParams(input, &params)) {
        FUZZ_REQUIRE(input.size() < size_t(kD86InputParamsSize) && params.Port == 4321);
        return;
    }
    const D86InputBytes again = EncodeD86InputParams(params);
    FUZZ_REQUIRE(std::equal(again.begin(), again.end(), input.begin()));
}

// There is no refusal here: a short table gives fewer entries, an empty one none, and a long one
// stops at kD86OutputsPerCard.
void OutputStatus(const Bytes& table)
{
    const D86OutputStatus status = DecodeD86OutputStatus(table);
    FUZZ_REQUIRE(status.Count >= 0 && status.Count <= kD86OutputsPerCard);
    FUZZ_REQUIRE(size_t(status.Count) == std::min(table.size() / kD86OutputStatusEntrySize, size_t(kD86OutputsPerCard)));
    // The last entry is checked because a wrong entry size would shift it furthest. An empty table
    // has no last entry, and Count - 1 would be negative.
    if (status.Count > 0) {
        const size_t last = size_t(status.Count - 1) * kD86OutputStatusEntrySize;
        FUZZ_REQUIRE(status.Entry[size_t(status.Count - 1)].Unused == GetBe32(table.data() + last + 12));
    }
}

// The 30-byte seed holds one 24-byte entry and 6 bytes of a second, so Count must be 1 and
// TotalRate is compared with bytes 20 to 23.
void InputStatus(const Bytes& table)
{
    const D86InputStatus status = DecodeD86InputStatus(table);
    FUZZ_REQUIRE(status.Count >= 0 && status.Count <= kD86InputsPerCard);
    FUZZ_REQUIRE(size_t(status.Count) == std::min(table.size() / kD86InputStatusEntrySize, size_t(kD86InputsPerCard)));
    if (status.Count > 0) {
        const size_t last = size_t(status.Count - 1) * kD86InputStatusEntrySize;
        FUZZ_REQUIRE(status.Entry[size_t(status.Count - 1)].TotalRate == GetBe32(table.data() + last + 20));
    }
}

// Unlike the records above, a program record of full length can still be refused, when it
// announces more than kD86MaxStreams streams.
void Program(const Bytes& input)
{
    D86ProgramRecord record;
    record.PmtPid = 4321;
    if (!DecodeD86ProgramRecord(input, &record)) {
        FUZZ_REQUIRE(record.PmtPid == 4321);
        // The length test must come first: it keeps GetBe32 from reading the stream count at bytes
        // 76 to 79 of a shorter input.
        FUZZ_REQUIRE(input.size() < size_t(kD86ProgramRecordSize) || GetBe32(input.data() + 76) > uint32_t(kD86MaxStreams));
        return;
    }
    FUZZ_REQUIRE(record.StreamCount <= uint32_t(kD86MaxStreams));
    const D86ProgramBytes again = EncodeD86ProgramRecord(record);
    FUZZ_REQUIRE(std::equal(again.begin(), again.end(), input.begin()));
}

void OutTs(const Bytes& input)
{
    D86OutTsParams params;
    params.Sdt = 77;
    if (!DecodeD86OutTsParams(input, &params)) {
        FUZZ_REQUIRE(input.size() < size_t(kD86OutTsParamsSize) && params.Sdt == 77);
        return;
    }
    const D86OutTsBytes again = EncodeD86OutTsParams(params);
    FUZZ_REQUIRE(std::equal(again.begin(), again.end(), input.begin()));
}

void DeviceIp(const Bytes& input)
{
    D86DeviceIp ip;
    ip.Mask = 99;
    if (!DecodeD86DeviceIp(input, &ip)) {
        FUZZ_REQUIRE(input.size() < size_t(kD86DeviceIpSize) && ip.Mask == 99);
        return;
    }
    const auto again = EncodeD86DeviceIp(ip);
    FUZZ_REQUIRE(std::equal(again.begin(), again.end(), input.begin()));
}

// The first byte is a count, with four bytes per entry after it. The seed starting with 02 needs 1
// + 2 * 4 = 9 bytes and has them; the one starting with 03 needs 13, has 5 and is refused.
void TransparentList(const Bytes& input)
{
    // One entry is there beforehand, so a decoder that clears the list before refusing is caught.
    std::vector<D86TransparentPid> entries(1);
    if (!DecodeD86TransparentList(input, &entries)) {
        FUZZ_REQUIRE(entries.size() == 1);
        FUZZ_REQUIRE(input.empty() || input.size() < 1 + size_t(input[0]) * 4);
        return;
    }
    FUZZ_REQUIRE(!input.empty() && entries.size() == input[0] && 1 + entries.size() * 4 <= input.size());
    // A count of zero is accepted and gives an empty list, on which back() must not be called.
    // With two entries the last NewPid is at byte 1 + 4 + 2 = 7.
    if (!entries.empty())
        FUZZ_REQUIRE(entries.back().NewPid == GetBe16(input.data() + 1 + (entries.size() - 1) * 4 + 2));
}

// Decoding always gives some layout. Only results other than ThreeCardsOf12 are tested: they need
// at least 16 bytes and a second big-endian word of 2.
void Layout(const Bytes& input)
{
    const D86Layout layout = DecodeD86Layout(input);
    if (layout != D86Layout::ThreeCardsOf12)
        FUZZ_REQUIRE(input.size() >= 16 && GetBe32(input.data() + 4) == 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The order here gives the numbers used in FuzzSeeds, such as 4 for Program and 7 for
    // TransparentList; inserting a decoder in the middle would send seeds to the wrong one.
    DispatchBySelector(data, size, { QamOut, Input, OutputStatus, InputStatus, Program, OutTs, DeviceIp, TransparentList, Layout });
    return 0;
}

std::vector<Bytes> FuzzSeeds()
{
    const Bytes group = Hex("00 00 00 02 00 00 1A DB 00 0D 1F 60 00 00 1F 40 00 00 00 02 00 00 00 01 00 00 00 00"
                            "00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 02 00 00 00 20");
    const Bytes input = Hex("00 00 04 D2 EF 01 01 01 00 00 00 01 00 00 00 01");
    Bytes outputs;
    for (int k = 0; k < kD86OutputsPerCard; ++k)
        outputs = Concat({ outputs, Hex("00 0D 1F 60 00 00 00 01 00 00 96 64 00 00 00 00") });
    Bytes inputs;
    for (int k = 0; k < kD86InputsPerCard; ++k)
        inputs = Concat({ inputs, Hex("00 00 00 01 00 00 00 01 00 00 00 00 00 00 20 00 00 00 90 88 00 00 96 64") });
    // These 12 bytes and two 32-byte blocks put the stream count at byte 76. Two 8-byte streams
    // follow, and the resize fills the rest with zeros.
    Bytes program = Hex("00 00 00 10 00 00 01 00 00 00 01 01");
    program = Concat({ program, Bytes(32, 'N'), Bytes(32, 0), Hex("00 00 00 02 00 00 02 01 00 00 00 02 00 00 02 02 00 00 00 04") });
    program.resize(kD86ProgramRecordSize, 0);
    Bytes tooManyStreams = program;
    // Byte 79 is the low byte of the big-endian count, so 2 becomes 31.
    tooManyStreams[79] = 31;
    Bytes layout = Hex("00 00 00 03 00 00 00 02 00 00 00 01 00 00 00 01 00 00 00 02 00 00 00 01 00 00 00 01"
                       "00 00 00 02 00 00 00 01 00 00 00 01");
    layout.resize(kD86LayoutReplySize, 0);
    return { WithSelector(4, program), WithSelector(4, tooManyStreams),
             WithSelector(5, Hex("00 00 1A 2B 00 00 00 01 00 00 00 02 00 00 00 01")),
             WithSelector(6, Hex("0A 01 A8 C0 00 FF FF FF")),
             WithSelector(7, Hex("02 01 00 02 00 01 01 01 01")), WithSelector(7, Hex("03 01 00 02 00")),
             WithSelector(8, layout), WithSelector(8, Hex("00 00 00 01 00 00 00 02 00 00 00 01 00 00 00 01")),
             WithSelector(0, group), WithSelector(0, Bytes(group.begin(), group.end() - 1)),
             WithSelector(1, input), WithSelector(2, outputs), WithSelector(2, Bytes(outputs.begin(), outputs.end() - 7)),
             WithSelector(3, inputs), WithSelector(3, Bytes(inputs.begin(), inputs.begin() + 30)) };
}
