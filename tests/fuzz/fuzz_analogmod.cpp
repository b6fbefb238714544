// The analog modulator's serial replies. A reply is taken only when the bytes received
// reach its CRC, it carries the command asked for and its CRC matches; whatever is refused
// leaves its destination as it was, and what is taken is read from within the reply.
#include "fuzz/FuzzSupport.h"
#include "Partial/AnalogModulator/AnalogModRecord.h"

#include <algorithm>

namespace {

bool operator==(const AnalogModChannel& a, const AnalogModChannel& b)
{
    return a.Frequency == b.Frequency && a.Attenuation == b.Attenuation && a.OutputLevel == b.OutputLevel
        && a.AvRatio == b.AvRatio && a.AudioDeviation == b.AudioDeviation && a.VideoDepth == b.VideoDepth;
}

bool operator==(const AnalogModDevice& a, const AnalogModDevice& b)
{
    return a.IntermediateFrequency == b.IntermediateFrequency && a.VideoCarrier == b.VideoCarrier
        && a.AudioCarrier == b.AudioCarrier;
}

// A decoder that took the input must have found a reply that counts, no shorter than its
// layout; one that refused it must have left the destination alone.
template <typename Record>
void Check(const Bytes& input, uint8_t command, bool (*decode)(std::span<const uint8_t>, Record*), Record seed)
{
    Record record = seed;
    if (!decode(input, &record)) {
        FUZZ_REQUIRE(record == seed);
        return;
    }
    FUZZ_REQUIRE(AnalogModReplyAccepted(input, command));
    FUZZ_REQUIRE(input.size() >= std::size_t(FindAnalogModCommand(command)->LastByte) + 5);
}

void Channel(const Bytes& input)
{
    AnalogModChannel seed;
    seed.Frequency = 0x77777777;
    Check(input, kAmReadChannel, DecodeAnalogModChannel, seed);
}

void Device(const Bytes& input)
{
    AnalogModDevice seed;
    seed.VideoCarrier = 0x77777777;
    Check(input, kAmReadDevice, DecodeAnalogModDevice, seed);
}

// The replies that carry characters behind one byte the page does not examine.
template <typename Chars, bool (*Decode)(std::span<const uint8_t>, Chars*), uint8_t Command>
void Characters(const Bytes& input)
{
    Chars seed;
    seed.fill(0x77);
    Check(input, Command, Decode, seed);
}

void SmcType(const Bytes& input)
{
    Check<uint8_t>(input, kAmReadSmcType, DecodeAnalogModSmcType, 0x77);
}

// The texts the page makes of reply bytes take any bytes.
void Texts(const Bytes& input)
{
    AnalogModText(input);
    AnalogModDigitsText(input);
    AnalogModDateText(input);
}

// A reply as the device sends it, to seed the deep paths.
Bytes Reply(uint8_t command, const Bytes& data)
{
    Bytes reply { 0x10, 0x02, 0x01, 0x00, command };
    reply.insert(reply.end(), data.begin(), data.end());
    const uint16_t crc = Crc16Arc(std::span<const uint8_t>(reply).subspan(2));
    reply.insert(reply.end(), { 0x10, 0x03, uint8_t(crc), uint8_t(crc >> 8) });
    return reply;
}

} // namespace

std::vector<Bytes> FuzzSeeds()
{
    return {
        Concat({ Hex("00"), Reply(kAmReadChannel, Hex("00 00 B8 15 21 01 09 14 00 00")) }),
        Concat({ Hex("01"), Reply(kAmReadDevice, Hex("00 00 00 00 00 00 33 38 2E 30 30 00 00 B8 15 00 00 D2 F0")) }),
        Concat({ Hex("02"), Reply(kAmReadVersion, Hex("00 56 31 2E 30 32 2E 30 33")) }),
        Concat({ Hex("03"), Reply(kAmReadEquipment, Hex("00 41 4E 41 4C 4F 47 2D 4D 4F 44 2D 30 30 30 31 00")) }),
        Concat({ Hex("04"), Reply(kAmReadSmcType, Hex("00 00 03")) }),
        Concat({ Hex("05"), Reply(kAmReadSerial, Hex("00 31 32 33 34 35 36 37 38 39 30 31 32 33 34 35 36")) }),
        Concat({ Hex("06"), Reply(kAmReadDate, Hex("00 32 30 30 34 2D 31 31 2D 31 34")) }),
        Hex("07 32 2D 00 41"),
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DispatchBySelector(data, size,
                       { Channel, Device, Characters<AnalogModVersion, DecodeAnalogModVersion, kAmReadVersion>,
                         Characters<AnalogModEquipment, DecodeAnalogModEquipment, kAmReadEquipment>, SmcType,
                         Characters<AnalogModSerial, DecodeAnalogModSerial, kAmReadSerial>,
                         Characters<AnalogModDate, DecodeAnalogModDate, kAmReadDate>, Texts });
    return 0;
}
