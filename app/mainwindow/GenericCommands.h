#pragma once
// The generic device commands of the main window's toolbar (load, save, factory reset,
// restart, version) as the datagrams the devices expect, and the version reply as the
// window shows it.
#include "z/requests.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

inline constexpr uint8_t RemoteLoadCmd[2] = { 0x47, 0x0A };
inline constexpr uint8_t RemoteSaveCmd[2] = { 0x47, 0x09 };
inline constexpr uint8_t FactorySettingCmd[2] = { 0x47, 0x0B };
inline constexpr uint8_t RestartCmd[2] = { 0x47, 0x15 };
inline constexpr uint8_t VersionQueryCmd[2] = { 0x47, 0x97 };

constexpr int kRemoteLoadTimeoutMs = 500;
constexpr int kRestartTimeoutMs = 500;
// The device acknowledges that it stored its parameters by echoing the command.
constexpr int kRemoteSaveTimeoutMs = 500;
constexpr int kVersionTimeoutMs = 200;
constexpr int kVersionReplySize = 9;
// The device restarts after a factory reset and after storing its parameters; the
// follow-up reads wait for it.
constexpr int kFactoryResetPauseMs = 5000;
constexpr int kRemoteSavePauseMs = 1000;

// The exchanges below touch no widget and no tree: they run on the worker of a
// DeviceCall with a peer made on the user-interface thread. All but the factory reset
// travel outside the datagram trace.

// Sends a two-byte command and waits for its acknowledgement: true when a reply came
// within the time-out and begins with the command. A command that only changes the device
// is never taken as done without that echo.
bool GenericCommandEchoed(const Peer& peer, const uint8_t (&command)[2], int timeoutMs);

// Remote Save: the command, then, once the device took it, the pause in which it stores
// its parameters. True when the device took it.
bool RemoteSaveAndWait(const Peer& peer, const std::function<void(int ms)>& pause);

// 47 0B, written to the datagram trace; the device restarts without answering, so only
// the sending can fail. When it was sent, the pause in which the device restarts follows.
bool SendFactoryResetAndWait(const Peer& peer, const std::function<void(int ms)>& pause);

// 47 97: a reply that begins with 47 97 and carries at least the hardware byte, as it came,
// within the 9 bytes of the layout. Anything else (nothing, another command's reply, the
// echo alone, a longer datagram): Length 0, and nothing of it is kept.
struct VersionReplyBytes {
    std::array<uint8_t, kVersionReplySize> Bytes {};
    int Length = 0;
};
VersionReplyBytes QueryVersionReply(const Peer& peer);

// The texts of a version reply (47 97, hardware, software major, software minor, date as
// signed 32 bits little-endian): "1.2" for hardware 0x12, "1.23" for 0x01 0x23, and
// "  VersionDate  513".
struct VersionTexts {
    QString Hardware;
    QString Software;
    QString Date;
};
VersionTexts FormatVersionReply(const uint8_t (&reply)[kVersionReplySize]);
