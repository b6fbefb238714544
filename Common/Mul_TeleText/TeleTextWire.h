#pragma once
// The teletext multiplexer's requests and replies (tree type 12): 0x47, the group 0x43,
// the command, the operands. Plain bytes only: the tab makes the exchanges, these build
// and read what travels. Every reader is bounded by the bytes that came; a count that runs
// past them is a failed read.
#include "Multiplexer/MuxNit.h"
#include "z/program.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

constexpr int kTeleChannels = 8;
constexpr uint8_t kTeleGroup = 0x43;

// --- Remote Setting: rate, TS id, SDT ------------------------------------------------------

constexpr uint8_t kTeleTextSettingsCmd[] = { 0x47, 0x43, 0x01 };  // reply: echo, rate (24 bits), TS id
// The rate (kbit/s, bytes 3-5) and the TS id (bytes 6-7) of a reply that echoes 47 43 01;
// false when the echo or the field's bytes are missing.
bool DecodeTeleTextRate(std::span<const uint8_t> reply, uint32_t* kbps);
bool DecodeTeleTextTsId(std::span<const uint8_t> reply, uint16_t* tsId);
std::array<uint8_t, 6> TeleTextRateSetCmd(uint32_t kbps);  // 47 43 02 rate (low 24 bits)
std::array<uint8_t, 5> TeleTextTsIdSetCmd(uint16_t tsId);  // 47 43 05 TS id
constexpr uint8_t kTeleTextSdtRead[] = { 0x47, 0x43, 0x09, 0x00 };
constexpr int kTeleTextSdtReplySize = 5;
std::array<uint8_t, 6> TeleTextSdtSetCmd(bool enabled);    // 47 43 09 01 v 00

// Two-state settings: 47 43 cmd 00 reads (echoed, byte 4 the value), 47 43 cmd 01 v sets.
constexpr uint8_t kTelePidMapping = 0x0A;
constexpr uint8_t kTeleForceVideo = 0x0B;
constexpr uint8_t kTeleOrgNetworkId = 0x0D;
constexpr uint8_t kTeleDataPorts = 0x15;
constexpr uint8_t kTeleIntervals = 0x18;
constexpr uint8_t kTeleSparePrograms = 0x19;
std::array<uint8_t, 4> TeleReadCmd(uint8_t command);           // 47 43 cmd 00
std::array<uint8_t, 4> TeleWriteHeader(uint8_t command);       // 47 43 cmd 01
std::array<uint8_t, 5> TeleSwitchWriteCmd(uint8_t command, uint8_t value);  // 47 43 cmd 01 v
// The spare-program write: 47 43 19 01 and the 1028-byte table.
constexpr int kTeleSpareTableSize = 1028;
// The bytes of a request that name its command: 47 43 cmd and, where the command has one,
// its sub-command (00 read, 01 write; the channel and flag of 08; the layout of a format 1
// or 2 selection). A program change (07) is named by 47 43 07 and its channel.
size_t TeleCommandSize(std::span<const uint8_t> request);
// What a reply to `request` must begin with: all of its command bytes.
std::span<const uint8_t> TeleEcho(std::span<const uint8_t> request);

// --- program lists -------------------------------------------------------------------------

// 47 43 03 ch: a channel's input list in format 0 (formats 1 and 2 read it segmented as
// 47 43 03 ch 00); 47 43 08 ch 00: its output list; 47 43 08 ch 01: apply the channel's
// selection; 47 43 23 ch 00: the input list of the page refresh (always format 2). A list
// in one datagram begins with the request's first kTeleListEcho bytes (47 43 cmd ch): its
// byte 4 is the list's length, not the request's flag.
constexpr uint8_t kTeleInputList = 0x03;
constexpr uint8_t kTeleOutputList = 0x08;
constexpr uint8_t kTeleRefreshList = 0x23;
std::array<uint8_t, 4> TeleInputListCmd(int channel);
std::array<uint8_t, 5> TeleOutputListCmd(int channel, bool apply);
constexpr size_t kTeleListEcho = 4;
// Room for any list reply, one datagram or reassembled.
constexpr int kTeleListRoom = 65536;
// Reads a list reply of the given format into table and ca; false (both as they were) for
// a list that does not hold together or a format without a parser.
bool DecodeTeleProgramList(uint32_t format, std::span<const uint8_t> reply, PrgTable* table, CaEmmList* ca);

// --- selection and program changes ---------------------------------------------------------

// Programs per channel row of the selection: 32 in format 0, 128 in formats 1 and 2; 0 for
// a format that has no selection table.
int TeleSelectionRecords(uint32_t format);
// The selection write: 47 43 06 and 8 x 32 bytes (format 0), or 47 43 06 08 80 and 8 x 128
// (formats 1, 2); row r from the selected bytes of tables[r], a record past its table's
// count not selected; then byte [channel-1][index] := selected. Nothing for another format,
// a channel outside 1..8 or an index without a place in the row.
std::optional<std::vector<uint8_t>> TeleSelectionWriteCmd(uint32_t format,
                                                          std::span<const PrgTable* const, kTeleChannels> tables,
                                                          int channel, int index, bool selected);
// The same write as the tables stand, without a change (a configuration file's load).
std::optional<std::vector<uint8_t>> TeleSelectionWriteCmd(uint32_t format,
                                                          std::span<const PrgTable* const, kTeleChannels> tables);
// 43 1A ch idx (select) or 43 1B ch idx (delete), the index as 16 bits big-endian.
std::array<uint8_t, 5> TelePrgSelectNotice(bool selected, int channel, int index);
// The program change: 47 43 07 ch, L (16 bits big-endian), 00, index + 1, the record's
// program text (format 2: with the service block, else with the ECM PIDs); L = text + 2.
// Nothing for another format, an index that has no place in its byte, or a record whose
// text cannot be built.
std::optional<std::vector<uint8_t>> TeleProgramModifyCmd(uint32_t format, const PrgInfo& record);

// --- PID pass ------------------------------------------------------------------------------

struct TelePidPair {
    uint16_t OldPid = 0;
    uint16_t NewPid = 0;
    friend bool operator==(const TelePidPair&, const TelePidPair&) = default;
};
// 47 43 13 ch: one channel's pairs; at most 141 bytes come back.
std::array<uint8_t, 4> TelePidPassReadCmd(int channel);
constexpr int kTelePidPassReplyRoom = 141;
// The reply to 47 43 13 ch (held to its echo by the exchange): the 4 request bytes, n, n
// pairs big-endian. False when n pairs run past the bytes received.
bool DecodeTelePidPass(std::span<const uint8_t> reply, std::vector<TelePidPair>* pairs);
// 47 43 12 ch n and the pairs in a 1500-byte datagram, the rest 0; nothing above 255 pairs.
constexpr int kTelePidPassDatagramSize = 1500;
constexpr int kTelePidPassMaxPairs = 255;
std::optional<std::vector<uint8_t>> TelePidPassDatagram(int channel, std::span<const TelePidPair> pairs);

// --- NIT ----------------------------------------------------------------------------------

constexpr uint8_t kTeleNitSendCmd[] = { 0x47, 0x43, 0x04 };
// The NIT list file of the tab: the multiplexer's records in bytes 0..4106, then the NIT
// parameters as texts of at most 64 bytes, zero-padded.
constexpr int kTeleNitListFileSize = 4364;
struct TeleNitList {
    QList<MuxNitRow> Rows;
    QByteArray NetId;        // Edit119
    QByteArray Name;         // Edit120
    bool Private = false;    // "Add private description"
    QByteArray PrivateData;  // Edit121
    QByteArray PrivateTag;   // Edit122
    friend bool operator==(const TeleNitList&, const TeleNitList&) = default;
};
// Nothing when the rows do not fit (EncodeMuxNitListFile). Texts longer than 64 bytes are
// cut to 64.
std::optional<QByteArray> EncodeTeleNitListFile(const TeleNitList& list);
// TooShort under 4364 bytes; the parameters are read also when the records are NotList
// (the page shows them in either case). `list` is written for Ok and NotList.
MuxNitListStatus DecodeTeleNitListFile(std::span<const uint8_t> file, TeleNitList* list);
