// The single-channel and 4-in-1 encoders' records: the read replies, their conversion into
// the record, the text blocks and the configuration files. The first input byte chooses
// the decoder.
#include "fuzz/FuzzSupport.h"
#include "Encoder/EncoderConfigFile.h"
#include "Encoder/EncoderWire.h"

// These decoders live beside the tabs' widgets, outside the page records that the fuzz
// build compiles by pattern; their plain-byte sources are compiled into this target.
#include "../../Common/Encoder/EncoderConfigFile.cpp"
#include "../../Common/Encoder/EncoderWire.cpp"

#include <QByteArray>

#include <algorithm>
#include <cstring>

namespace {

QByteArray AsFile(const Bytes& input)
{
    return QByteArray(reinterpret_cast<const char*>(input.data()), qsizetype(input.size()));
}

// Follows a reply through all three steps: decoding, conversion into the parameters and encoding
// as a record. The 0x5A in Unused110 must survive a refusal.
void SingleReply(const Bytes& input)
{
    EncoderReadReply reply;
    reply.Unused110 = 0x5A;
    if (!DecodeEncoderReadReply(input, &reply)) {
        FUZZ_REQUIRE(input.size() < size_t(kEncoderReadReplySize) && reply.Unused110 == 0x5A);
        return;
    }
    EncoderParams params;
    // The reply has no command byte, so the conversion must leave this value alone for it to
    // appear as byte 0 of the record.
    params.Command = 0x42;
    EncoderToParams(reply, &params);
    const EncoderBytes record = EncodeEncoderParams(params);
    // The record is the reply one byte on; the text blocks end at their first zero.
    FUZZ_REQUIRE(record[0] == 0x42);
    FUZZ_REQUIRE(std::equal(record.begin() + 1, record.begin() + 68, input.begin()));
    // The shift by one ends here: byte 110 of the reply has no place in the record, so bytes 111
    // and 112 keep their positions.
    FUZZ_REQUIRE(record[110] == input[109] && record[111] == input[111] && record[112] == input[112]);
    // Each text block has 21 bytes, starting at 68 and 89 in the record and one earlier in the
    // reply. With SingleSeed the first block has its zero at reply byte 71, so 4 bytes are kept
    // and record bytes 72 to 88 must be zero.
    for (const int at : { 68, 89 }) {
        const auto zero = std::find(input.begin() + at - 1, input.begin() + at + 20, uint8_t(0));
        const auto taken = size_t(zero - (input.begin() + at - 1));
        FUZZ_REQUIRE(std::equal(record.begin() + at, record.begin() + at + std::ptrdiff_t(taken), input.begin() + at - 1));
        FUZZ_REQUIRE(std::all_of(record.begin() + at + std::ptrdiff_t(taken), record.begin() + at + 21,
                                 [](uint8_t b) { return b == 0; }));
    }
    FUZZ_REQUIRE(EncoderBlockText(params.Provider).size() <= kEncoderTextMax);
    const EncoderBytes sent = EncoderWriteDatagram(params);
    // Byte 57 must be cleared for sending, although the plain record carries byte 56 of the reply
    // there.
    FUZZ_REQUIRE(sent[0] == kEncoderWriteCmd && sent[57] == 0);
}

// Here the reply is already laid out as the record, with no shift, and the text blocks must keep
// even the bytes after their first zero.
void FourReply(const Bytes& input)
{
    Encoder4in1Params params;
    params.TsId = 0x77;
    if (!DecodeEncoder4in1Params(input, &params)) {
        FUZZ_REQUIRE(input.size() < size_t(kEncoder4in1ParamsSize) && params.TsId == 0x77);
        return;
    }
    // What was read goes back as it came.
    const Encoder4in1Bytes encoded = EncodeEncoder4in1Params(params);
    FUZZ_REQUIRE(std::equal(encoded.begin(), encoded.end(), input.begin()));
    for (const Encoder4in1Channel& ch : params.Ch) {
        FUZZ_REQUIRE(EncoderBlockText(ch.Provider).size() <= kEncoderTextMax);
        FUZZ_REQUIRE(EncoderBlockText(ch.Program).size() <= kEncoderTextMax);
    }
}

// Params must be named by the caller, as no argument reveals it; the three functions are deduced.
template <typename Params, typename Decode, typename Encode, typename Load>
void ConfigFile(const Bytes& input, int size, uint8_t mark, Decode decode, Encode encode, Load load)
{
    Params params;
    params.Command = 0x55;
    const bool taken = decode(AsFile(input), &params);
    // A file must have exactly the record's size, where a reply may be longer. Testing the size
    // first also keeps input[0] from being read when the input is empty.
    FUZZ_REQUIRE(taken == (input.size() == size_t(size) && input[0] == mark));
    if (!taken) {
        FUZZ_REQUIRE(params.Command == 0x55);
    } else {
        FUZZ_REQUIRE(encode(params) == AsFile(input));
    }
    // Read from a file the same way.
    Params loaded;
    // A fresh record with its own marker shows whether the load itself wrote anything, whatever
    // the decoding above did.
    loaded.Command = 0x55;
    const EncoderFileStatus status = load(FuzzFile(input), &loaded);
    FUZZ_REQUIRE((status == EncoderFileStatus::Ok) == taken);
    FUZZ_REQUIRE(taken || loaded.Command == 0x55);
}

void SingleFile(const Bytes& input)
{
    ConfigFile<EncoderParams>(input, kEncoderParamsSize, kEncoderFileMark, DecodeEncoderConfigFile,
                              EncoderConfigFileBytes, LoadEncoderConfigFile);
}

void FourFile(const Bytes& input)
{
    ConfigFile<Encoder4in1Params>(input, kEncoder4in1ParamsSize, kEncoder4in1FileMark, DecodeEncoder4in1ConfigFile,
                                  Encoder4in1ConfigFileBytes, LoadEncoder4in1ConfigFile);
}

// Byte 67 begins the first text block, which holds 3 and ABC. The zero at byte 88 makes the second
// block empty.
Bytes SingleSeed()
{
    Bytes b(size_t(kEncoderReadReplySize), 0);
    b[0] = 0x20;
    b[67] = 3;
    std::memcpy(b.data() + 68, "ABC", 3);
    b[88] = 0;
    b[111] = 1;
    return b;
}

Bytes FourSeed()
{
    Encoder4in1Params p;
    // With the file mark as its command, the same record serves as a reply for FourReply and as a
    // valid file for FourFile.
    p.Command = kEncoder4in1FileMark;
    for (Encoder4in1Channel& ch : p.Ch) {
        ch.PmtPid = 0x20;
        StoreEncoderBlockText(ch.Provider, QStringLiteral("Prov"));
    }
    p.RateMbps = 27;
    const Encoder4in1Bytes b = EncodeEncoder4in1Params(p);
    return Bytes(b.begin(), b.end());
}

} // namespace

std::vector<Bytes> FuzzSeeds()
{
    Bytes singleFile = SingleSeed();
    // Adding the mark in front and dropping the last byte moves the contents one place on, as in
    // the record, while the length stays that of the reply.
    singleFile.insert(singleFile.begin(), kEncoderFileMark);
    singleFile.pop_back();
    return {
        WithSelector(0, SingleSeed()),
        WithSelector(1, FourSeed()),
        WithSelector(2, singleFile),
        WithSelector(3, FourSeed()),
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The positions must match the selectors in FuzzSeeds: 0 and 1 are replies, 2 and 3 files.
    DispatchBySelector(data, size, { SingleReply, FourReply, SingleFile, FourFile });
    return 0;
}
