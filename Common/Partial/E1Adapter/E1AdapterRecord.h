#pragma once
// The E1 adapter (group 0x50): four E1 lines carried to and from an ASI port. What travels
// is four channel switches per direction and five lock bytes; the page (E1AdapterFrame)
// shows them, and the status thread's probe asks the same lock query.
//
//   read   47 50 02 (ASI -> E1) / 47 50 03 (E1 -> ASI)  -> echo + 4 switches
//   write  47 50 00 (ASI -> E1) / 47 50 01 (E1 -> ASI) + 4 switches  -> echo
//   lock   47 50 04  -> echo + ASI lock + lock of lines 1..4
// The page's exchanges go to the selected device's port and wait 500 ms each.
#include "z/requests.h"

#include <array>
#include <cstdint>
#include <span>

constexpr uint8_t kE1Group = 0x50;
constexpr uint8_t kE1CmdWriteAsiToE1 = 0x00;
constexpr uint8_t kE1CmdWriteE1ToAsi = 0x01;
constexpr uint8_t kE1CmdReadAsiToE1 = 0x02;
constexpr uint8_t kE1CmdReadE1ToAsi = 0x03;
constexpr uint8_t kE1CmdLockStatus = 0x04;
constexpr int kE1Channels = 4;
constexpr int kE1TimeoutMs = 500;

// The lock query, also the status thread's probe of an adapter.
inline constexpr uint8_t kE1LockRequest[3] = { 0x47, kE1Group, kE1CmdLockStatus };
// The probe's answer: the lock query echoed with something behind it.
inline constexpr std::size_t kE1ProbeAnswerLength = sizeof kE1LockRequest + 1;

// Channel n (index n - 1) on.
using E1Switches = std::array<bool, kE1Channels>;

// Every lock byte that is not 0 lights its lamp.
struct E1LockStatus {
    bool Asi = false;
    std::array<bool, kE1Channels> Lines {};
};

// The four switch bytes of a read reply behind its echo (any byte but 0 is on); false,
// and *switches untouched, when fewer than four are given. Further bytes are not read.
bool DecodeE1Switches(std::span<const uint8_t> in, E1Switches* switches);
// The switch bytes of a write: 1 on, 0 off.
std::array<uint8_t, kE1Channels> EncodeE1Switches(const E1Switches& switches);
// The five lock bytes behind the echo; false, and *status untouched, when fewer are given.
bool DecodeE1LockStatus(std::span<const uint8_t> in, E1LockStatus* status);

// A read of one direction's switches: the reply must echo the request and carry all four.
ExchangeResult E1ReadSwitches(const SelectedPeer& peer, uint8_t readCommand, E1Switches* switches);
// A write of one direction's switches (1 on, 0 off): the reply must echo the header.
ExchangeResult E1WriteSwitches(const SelectedPeer& peer, uint8_t writeCommand, const E1Switches& switches);
// The lock query: the reply must echo it and carry all five lock bytes.
ExchangeResult E1ReadLockStatus(const SelectedPeer& peer, E1LockStatus* status);
