// The records of the DVB-T, DMB-TH, SFN, COFDM, DTMB, ATSC-T and communications-machine
// pages, the ATSC-T file and the communications machine's settings file. Every byte of a
// record is a field or a kept reserved byte, so a record that decodes encodes to exactly
// the bytes it came from; a refused one leaves the record as it was. A settings file that
// is taken, written again, reads back to the same settings.
#include "fuzz/FuzzSupport.h"
#include "Partial/D51/D51Record.h"
#include "Partial/D63/Atsc_t_modulatorRecord.h"
#include "Partial/D68/D68Record.h"
#include "Partial/D75/D75Record.h"
#include "Partial/DvbtChina/DvbtChinaRecord.h"
#include "Partial/DvbtEuro/DvbtEuroRecord.h"
#include "Partial/SfnAdapter/SfnAdapterRecord.h"

#include <algorithm>

namespace {

enum Selector { kDvbt, kDmbth, kSfn, kD51, kD68, kAtsc, kD75, kAtscFile, kD75File };

template <typename Record, std::size_t N>
void RecordRoundTrip(const TParamCodec<Record, N>& codec, const Bytes& input)
{
    // A record that is not all zero, so that a refused decode that touched it shows.
    Record record {};
    const Bytes marker(N, 0x5A);
    FUZZ_REQUIRE(codec.Decode(marker, &record));
    if (!codec.Decode(input, &record)) {
        const auto kept = codec.Encode(record);
        FUZZ_REQUIRE(input.size() < N && std::equal(kept.begin(), kept.end(), marker.begin()));
        return;
    }
    const auto again = codec.Encode(record);
    FUZZ_REQUIRE(std::equal(again.begin(), again.end(), input.begin()));
}

void Dvbt(const Bytes& input) { RecordRoundTrip(kDvbtCodec, input); }
void Dmbth(const Bytes& input) { RecordRoundTrip(kDmbthCodec, input); }
void Sfn(const Bytes& input) { RecordRoundTrip(kSfnCodec, input); }
void D51(const Bytes& input) { RecordRoundTrip(kD51Codec, input); }
void D68(const Bytes& input) { RecordRoundTrip(kD68Codec, input); }
void Atsc(const Bytes& input) { RecordRoundTrip(kAtscCodec, input); }
void D75(const Bytes& input) { RecordRoundTrip(kD75Codec, input); }

void AtscFile(const Bytes& input)
{
    AtscParams params {};
    params.RfAtt = 0x77;
    if (!DecodeAtscFile(input, &params)) {
        FUZZ_REQUIRE(params.RfAtt == 0x77);
        return;
    }
    FUZZ_REQUIRE(input.size() == size_t(kAtscFileSize));
    const AtscFileBytes again = EncodeAtscFile(params);
    FUZZ_REQUIRE(std::equal(again.begin(), again.end(), input.begin()));
}

void D75File(const Bytes& input)
{
    D75Params params {};
    params.PowSet = 0x77;
    params.Reserved84[0] = 0x99;
    const QByteArray text(reinterpret_cast<const char*>(input.data()), qsizetype(input.size()));
    if (!ParseD75Config(text, &params)) {
        FUZZ_REQUIRE(params.PowSet == 0x77 && params.Reserved84[0] == 0x99);
        return;
    }
    FUZZ_REQUIRE(params.Reserved84[0] == 0x99);
    const QByteArray written = D75ConfigText(params);
    D75Params again {};
    FUZZ_REQUIRE(ParseD75Config(written, &again));
    FUZZ_REQUIRE(D75ConfigText(again) == written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DispatchBySelector(data, size, { Dvbt, Dmbth, Sfn, D51, D68, Atsc, D75, AtscFile, D75File });
    return 0;
}

std::vector<Bytes> FuzzSeeds()
{
    const std::string config = "[Params]\r\npid=1FFF\r\npowSet=3\r\nrefch0=48\r\nrefch1=36\r\nbandRateCtrl=1024\r\n"
                               "userServiceCtrl=1\r\nclearCnt=0\r\nipaddr=10.0.0.1\r\nipmask=255.255.255.0\r\n"
                               "ipgateaddr=10.0.0.254\r\n";
    return {
        WithSelector(kDvbt, Hex("40 42 0F 00 80 AA 40 1C 36 01 00 00 01 00 03 02 01 02 04 03 02 A0 01 01"
                                "AA BB CC 01 00 DD EE FF")),
        WithSelector(kDmbth, Hex("5A 01 06 01 02 01 80 AA 40 1C 40 42 0F 00 A0 78 00 00 00 01 00 01 01")),
        WithSelector(kSfn, Hex("7F 96 98 00 FF FF FF 00 D0 02 FF FF 01 0A 04 02")),
        WithSelector(kD51, Hex("00 02 03 01 02 04 00 01 9B 01 00 02 01 11 22 01 01 00 33 44"
                               "F0 D8 FF FF BC 1A 55 66 18 FC FF FF E8 03 00 00 36 01 00 00")),
        WithSelector(kD68, Hex("00 0A 01 04 02 FF 01 01 02 01 11 22 01 00 02 33 10 27 00 00 34 12 44 55"
                               "80 AA 40 1C 40 42 0F 00 FA 00 00 00")),
        WithSelector(kAtsc, Hex("01 02 80 AA 40 1C 69 01 00")),
        WithSelector(kD75, Bytes(kD75ParamsSize, 0xA5)),
        WithSelector(kAtscFile, Hex("45 4E 43 35 01 02 80 AA 40 1C 69 01 00")),
        WithSelector(kD75File, Bytes(config.begin(), config.end())),
    };
}
