#pragma once
// Reply time-outs of the long program-list reads, in milliseconds: one value each for the
// whole process. The settings code fills them once at start from the settings store; the
// multiplexer tabs change some of them for the running program when the operator edits
// their time-out boxes; pages and editors read them from here, also from a worker thread
// that runs a page's exchange.
enum class DeviceTimeout {
    Out2Mux,         // "g_2outmux_timeout": the multiplexer's (tree type 2) input programs
    Out2TextMux,     // "g_2outtextmux_timeout": the teletext multiplexer's (type 12)
    ScramblerParse,  // "g_ScramblerParseTimeout": the stand-alone scrambler's parse
    Out4Mux,         // "g_4outmux_timeout": the four-output and 12-in-2-out multiplexers
    TransMux,        // "g_TransMux_Timeout": QPSK-to-TS multiplexer and DS3 QAM refresh
};

inline constexpr DeviceTimeout kAllDeviceTimeouts[] = {
    DeviceTimeout::Out2Mux, DeviceTimeout::Out2TextMux, DeviceTimeout::ScramblerParse,
    DeviceTimeout::Out4Mux, DeviceTimeout::TransMux,
};

// What every one of them is until the settings say otherwise.
inline constexpr int kDefaultDeviceTimeoutMs = 10000;

int DeviceTimeoutMs(DeviceTimeout which);
void SetDeviceTimeoutMs(DeviceTimeout which, int ms);

// The name under which the settings store keeps the value.
const char* DeviceTimeoutSettingName(DeviceTimeout which);
