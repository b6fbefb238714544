// The replies of the IP gateways and the IP decoder. The first byte chooses the decoder,
// the rest is the reply. A decoder that refuses leaves its output as it was; one that
// takes a fixed record gives back the bytes it came from when encoded again; counts never
// reach past what came.
#include "fuzz/FuzzSupport.h"
#include "Partial/IpDecoder/IpDecoderRecord.h"
#include "Gateway/IpGatewayRecord.h"

#include <algorithm>
#include <memory>

namespace {

// The value of each name is the selector byte of its decoder. kDecoderCount must stay last, since
// the entry point takes the byte modulo it, and a name put in the middle would change what saved
// inputs select.
enum Decoder : uint8_t {
    kIpInputs, kSelection, kService, kRates, kFlags, kAudioPids, kChParams, kList, kDecoderCount
};

Bytes Selected(Decoder d, const Bytes& reply) { return Concat({ Bytes { uint8_t(d) }, reply }); }

} // namespace

std::vector<Bytes> FuzzSeeds()
{
    Bytes inputs;
    // Each entry starts with its own number, so entries that change places do not compare equal.
    for (int n = 1; n <= kGatewayIpInputs; ++n)
        inputs = Concat({ inputs, Bytes { uint8_t(n), 2, 1, 0xE0, 0x88, 0x13, 1, 2 } });
    Bytes selection(kGatewaySelectionSize, 0);
    selection[0] = 2; selection[1] = 3; selection[2] = 1;
    return {
        Selected(kIpInputs, inputs),
        Selected(kSelection, selection),
        Selected(kService, Hex("47 59 0A 0A 00 A8 C0 00 FF FF FF")),
        Selected(kRates, Bytes(kGatewayRatesSize, 0x11)),
        Selected(kFlags, Hex("47 69 13 02 03 00 01 00")),
        Selected(kAudioPids, Hex("47 59 13 01 02 01 01 1F FF")),
        Selected(kChParams, Bytes(kDecoderChTableSize, 0x32)),
        Selected(kList, Hex("47 59 03 01 00 00 00 01 A0 00 0E 01 00 01 00 00 01 01 00 A1 00 A2 01 41 A5 02 01 00")),
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Without this, data[0] would be read from nothing and size - 1 would wrap round to a huge
    // length.
    if (size == 0)
        return 0;
    const std::span<const uint8_t> reply(data + 1, size - 1);
    // With eight decoders a first byte of 9 selects 9 % 8 = 1, kSelection, so no input is wasted
    // on an unknown selector.
    switch (Decoder(data[0] % kDecoderCount)) {
    case kIpInputs: {
        IpInputTable table {};
        table[0].Port = 77;
        if (!DecodeIpInputTable(reply, &table)) {
            FUZZ_REQUIRE(reply.size() < size_t(kIpInputTableSize) && table[0].Port == 77);
            break;
        }
        for (int n = 0; n < kGatewayIpInputs; ++n) {
            // Encoding works on one entry at a time, so entry n is compared with the reply at n
            // times the entry size. Bytes after the last entry are not looked at.
            const IpInputBytes again = EncodeIpInputEntry(table[size_t(n)]);
            FUZZ_REQUIRE(std::equal(again.begin(), again.end(), reply.begin() + n * kIpInputEntrySize));
        }
        break;
    }
    case kSelection: {
        GatewaySelectionTable table {};
        if (!DecodeGatewaySelectionTable(reply, &table)) {
            // Nothing is planted in this table beforehand: after a refusal its first entry must
            // still equal a default one.
            FUZZ_REQUIRE(reply.size() < size_t(kGatewaySelectionSize) && table[0] == GatewaySelectionEntry {});
            break;
        }
        for (int n = 0; n < kGatewaySelectionEntries; ++n) {
            const GatewaySelectionBytes again = EncodeGatewaySelectionEntry(table[size_t(n)]);
            FUZZ_REQUIRE(std::equal(again.begin(), again.end(), reply.begin() + n * kGatewaySelectionEntrySize));
        }
        break;
    }
    case kService: {
        GatewayServiceAddress service { 1, 2 };
        if (!DecodeServiceReply(reply, &service))
            FUZZ_REQUIRE(reply.size() < 11 && service.Address == 1 && service.Mask == 2);
        break;
    }
    case kRates: {
        GatewayRates rates {};
        rates[0] = 5;
        if (!DecodeGatewayRates(reply, &rates))
            FUZZ_REQUIRE(reply.size() < size_t(kGatewayRatesSize) && rates[0] == 5);
        break;
    }
    case kFlags: {
        std::vector<uint8_t> flags { 9 };
        // The channel is read from the reply itself, so that mutated replies still match the
        // channel asked for.
        const uint8_t channel = reply.size() > 3 ? reply[3] : 0;
        // Byte 4 is the number of flags and the flags follow it. The seed announces 3 and is 5 + 3
        // = 8 bytes long. The size test comes first because reply[4] may be read only after it.
        if (DecodeSelectFlagsReply(reply, channel, &flags))
            FUZZ_REQUIRE(reply.size() >= 5 && flags.size() == reply[4] && 5 + flags.size() <= reply.size());
        else
            FUZZ_REQUIRE(flags == std::vector<uint8_t> { 9 });
        break;
    }
    case kAudioPids: {
        AudioPidList list;
        list.Count = -1;
        const uint8_t channel = reply.size() > 3 ? reply[3] : 0;
        // The room is checked against the count the reply announces, not against list.Count, at
        // two bytes for each PID: the seed announces 2 and has 5 + 2 * 2 = 9 bytes.
        if (DecodeAudioPidsReply(reply, channel, &list))
            FUZZ_REQUIRE(list.Count >= 0 && list.Count <= kMaxAudioPids && 5 + 2 * size_t(reply[4]) <= reply.size());
        else
            FUZZ_REQUIRE(list.Count == -1);
        break;
    }
    case kChParams: {
        DecoderChTable table {};
        if (!DecodeDecoderChTable(reply, &table)) {
            FUZZ_REQUIRE(reply.size() < size_t(kDecoderChTableSize) && table[0] == DecoderChParams {});
            break;
        }
        for (int ch = 0; ch < kDecoderChannels; ++ch) {
            const DecoderChParamsBytes again = EncodeDecoderChParams(table[size_t(ch)]);
            FUZZ_REQUIRE(std::equal(again.begin(), again.end(), reply.begin() + ch * kDecoderChParamsSize));
        }
        break;
    }
    case kList: {
        // A fresh, zeroed list on the heap for each input, so nothing left by an earlier reply can
        // influence the checks.
        auto list = std::make_unique<GatewayList>();
        list->Table.Count = 1000;
        const int channel = reply.size() > 3 ? reply[3] : 1;
        if (ParseGatewayList(reply, channel, list.get()))
            FUZZ_REQUIRE(list->Table.Count >= 0 && list->Table.Count <= kMaxPrograms && list->Ca.Count <= kMaxCaEntries);
        else
            FUZZ_REQUIRE(list->Table.Count == 1000);
        break;
    }
    // The modulo never gives this value. Naming it keeps the switch complete without a default, so
    // a compiler that warns of unhandled enumerators will point out a decoder added without its
    // case.
    case kDecoderCount:
        break;
    }
    return 0;
}
