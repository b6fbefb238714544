#pragma once
// Records and exchanges the scramblers share: the type 0x70 page and the stand-alone
// scrambler's tab. Each speaks them in its own command group (47 group cmd); the records
// are the same. The channel record differs only in its number of programs.
//
//   01 parse input / 02 program list / 05 AC table   runs of datagrams, own socket
//   07 status, own socket
#include "z/bytes.h"
#include "z/packetrun.h"
#include "z/requests.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

constexpr int kD70Channels = 4;
constexpr int kD70Programs = 256;
constexpr int kD70ProgramRecordSize = 46;
constexpr int kD70MaxStreams = 8;
constexpr int kD70NameChars = 15;
constexpr int kD70StatusReplySize = 6;
// The data a device may send in one list reply: the program list and the AC table.
constexpr int kD70ProgramListCapacity = 65536;
constexpr int kD70AcReadCapacity = 8008;

constexpr uint8_t kD70CmdParse = 0x01;
constexpr uint8_t kD70CmdProgramList = 0x02;
constexpr uint8_t kD70CmdReadAcTable = 0x05;
constexpr int kD70ProgramListTimeoutMs = 500;   // per datagram
constexpr int kD70AcReadTimeoutMs = 100;        // per datagram

// The channel record of the scramblers (type 0x70 with 256 programs, the stand-alone one
// with 32), in wire order; Tail is the last two bytes, not ours to change: written back
// as read.
template <int Programs>
struct ScramblerChannelRecord {
    uint8_t EcmgIp[4] {};          // first octet first
    uint32_t SuperCasId = 0;
    uint16_t EcmgPort = 0;
    uint16_t EcmChId = 0;
    uint16_t EmmPid = 0;
    uint16_t EmmgPort = 0;         // TCP or UDP, by EmmgMode
    uint8_t Kept16[4] {};          // not ours to change: written back as read
    uint8_t EmmgMode = 0;          // 0 TCP, 1 UDP
    uint8_t Enabled = 0;
    uint16_t EcmPid[Programs] {};
    uint8_t AcIndex[Programs] {};  // position in the AC table, 0xFF = none
    uint8_t Tail[2] {};
};

// The channel record for both directions (z/bytes.h).
template <class Cursor, class Channel>
void ScramblerChannelFields(Cursor& c, Channel& ch)
{
    FieldBytes(c, ch.EcmgIp);
    FieldLe32(c, ch.SuperCasId);
    FieldLe16(c, ch.EcmgPort);
    FieldLe16(c, ch.EcmChId);
    FieldLe16(c, ch.EmmPid);
    FieldLe16(c, ch.EmmgPort);
    FieldBytes(c, ch.Kept16);
    FieldU8(c, ch.EmmgMode);
    FieldU8(c, ch.Enabled);
    FieldsLe16(c, ch.EcmPid);
    FieldBytes(c, ch.AcIndex);
    FieldBytes(c, ch.Tail);
}

// One program of the program list (46 bytes on the wire).
struct D70ProgramRecord {
    uint16_t ProgramNumber = 0;
    uint16_t PmtPid = 0;
    uint16_t PcrPid = 0;
    int StreamCount = 0;                     // streams before the first type 0
    uint8_t StreamType[kD70MaxStreams] {};
    uint16_t StreamPid[kD70MaxStreams] {};   // low 13 bits
    std::string Name;                        // at most 15 characters
};
// From the first kD70ProgramRecordSize bytes of in; false, and *record untouched, when
// fewer are given.
bool DecodeD70ProgramRecord(std::span<const uint8_t> in, D70ProgramRecord* record);
// Every complete record of the list data, in order; a shorter remainder is ignored. The
// per-program tables hold 256 programs, so a longer list is cut there.
std::vector<D70ProgramRecord> ParseD70ProgramList(std::span<const uint8_t> data);

// Status reply: the input rate word and the link fault bits.
struct D70Status {
    uint16_t RateWord = 0;
    uint8_t Faults = 0;
};
// From the first 6 bytes of the reply; false, and *status untouched, when fewer came.
bool DecodeD70Status(std::span<const uint8_t> reply, D70Status* status);
// The input rate in kbit/s as the device's counter gives it (integer steps of its clock).
int D70RateKbit(uint16_t rateWord);
// "50.201", "0.716", "0": Mbit/s with at most three decimals.
std::string D70RateText(uint16_t rateWord);
// Link fault of a channel (1..4), a set bit meaning the connection is down.
bool D70EmmgFault(uint8_t faults, int channel);
bool D70EcmgFault(uint8_t faults, int channel);

// The rules of the program list (02), the parse (01, its time-out given) and the AC table
// (05) reads.
PacketRunRule D70ProgramListRule(int timeoutMs = kD70ProgramListTimeoutMs);
PacketRunRule D70AcTableRule();

// The status of a scrambler's group (47 group 07), the time-out given. *status changes
// only on Sent.
ExchangeResult ReadScramblerStatusReply(const SelectedPeer& peer, uint8_t group, D70Status* status, int timeoutMs);

// The ECMG address bytes from dotted text, FF FF FF FF when it is none.
void SetEcmgIpBytes(uint8_t (&ip)[4], const char* text);
