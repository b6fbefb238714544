// The QAM and QPSK modulator tabs' replies and the QAM parameter file: parameter records,
// rate replies, the PID list. The first input byte chooses the decoder.
#include "fuzz/FuzzSupport.h"
#include "Modulator/QamWire.h"
#include "Modulator/QpskWire.h"

// These decoders live beside the tabs' widgets, outside the page records that the fuzz
// build compiles by pattern; their plain-byte sources are compiled into this target.
#include "../../Common/Modulator/QamWire.cpp"
#include "../../Common/Modulator/QpskWire.cpp"

#include <algorithm>

namespace {

void QamReply(const Bytes& input)
{
    QamParams params;
    params.Spare = 0x77;
    if (!DecodeQamReadReply(input, &params)) {
        FUZZ_REQUIRE(params.Spare == 0x77);
        return;
    }
    // What was read is the record as it came.
    const QamParamsBytes again = EncodeQamParams(params);
    FUZZ_REQUIRE(input.size() >= kQamParamsSize && std::equal(again.begin(), again.end(), input.begin()));
}

void QamFile(const Bytes& input)
{
    QamParams params;
    params.Frequency = 12345;
    if (!DecodeQamConfigFile(input, &params)) {
        FUZZ_REQUIRE(params.Frequency == 12345);
        return;
    }
    // A file that loads is saved again byte for byte.
    const auto again = EncodeQamConfigFile(params);
    FUZZ_REQUIRE(Bytes(again.begin(), again.end()) == input);
}

void QamStatus(const Bytes& input)
{
    double mbps = -1;
    if (!DecodeQamStatus(input, &mbps)) {
        FUZZ_REQUIRE(mbps == -1);
        return;
    }
    FUZZ_REQUIRE(mbps >= 0 && mbps <= 65535 * 1504.0 / 1024 * 125 / 128 / 1000);
}

void QamPidList(const Bytes& input)
{
    std::vector<uint16_t> pids { 9999 };
    if (!DecodeQamPidList(input, &pids)) {
        FUZZ_REQUIRE(pids.size() == 1 && pids[0] == 9999);
        return;
    }
    FUZZ_REQUIRE(std::is_sorted(pids.begin(), pids.end()));
    for (const uint16_t pid : pids)
        FUZZ_REQUIRE(pid < kQamPidCount && 3u + pid < input.size() && input[3u + pid] == 1);
    // The PIDs read make the filter that passes exactly them.
    const std::vector<uint8_t> filter = EncodeQamPidFilter(pids);
    if (pids.size() > size_t(kQamPidFilterMax)) {
        FUZZ_REQUIRE(filter.empty());
        return;
    }
    FUZZ_REQUIRE(filter.size() == 3u + kQamPidCount);
    const auto passing = std::count(filter.begin() + 3, filter.end(), uint8_t(1));
    FUZZ_REQUIRE(size_t(passing) == pids.size());
    for (const uint16_t pid : pids)
        FUZZ_REQUIRE(filter[3u + pid] == 1);
}

void QpskReply(const Bytes& input)
{
    QpskParams params;
    params.RfAttenuation = 0x77;
    if (!DecodeQpskReadReply(input, &params)) {
        FUZZ_REQUIRE(params.RfAttenuation == 0x77);
        return;
    }
    const QpskParamsBytes again = EncodeQpskParams(params);
    FUZZ_REQUIRE(input.size() >= kQpskParamsSize && std::equal(again.begin(), again.end(), input.begin()));
}

void QpskStatus(const Bytes& input)
{
    double mbps = -1;
    if (!DecodeQpskStatus(input, &mbps)) {
        FUZZ_REQUIRE(mbps == -1);
        return;
    }
    FUZZ_REQUIRE(mbps >= 0 && mbps <= 0xFFFFFF * 8.0 / 1024 / 1000);
}

} // namespace

std::vector<Bytes> FuzzSeeds()
{
    Bytes pidList = Hex("47 44 05");
    pidList.resize(3 + kQamPidCount, 0);
    pidList[3] = pidList[3 + 17] = pidList[3 + 8191] = 1;
    return {
        WithSelector(0, Hex("47 44 03 46 B9 00 00 DB 1A 00 00 01 01 01 02 23 02 01 5A 01 00 01")),
        WithSelector(1, Hex("03 4D 41 51 47 44 04 46 B9 00 00 DB 1A 00 00 01 01 01 02 23 02 01 5A 01 00 01")),
        WithSelector(2, Hex("47 96 E8 03")),
        WithSelector(3, pidList),
        WithSelector(4, Hex("47 49 03 78 B9 00 00 DB 1A 00 00 00 01 02 00 50 01")),
        WithSelector(5, Hex("47 96 00 10 00")),
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DispatchBySelector(data, size, { QamReply, QamFile, QamStatus, QamPidList, QpskReply, QpskStatus });
    return 0;
}
