#pragma once
// The program data and device exchanges shared by the QAM remultiplexer pages: the
// QPSK-to-TS multiplexer (type 0x52), the two-tuner remultiplexer (0x85) and the DS3 QAM
// modulator (0x58). The three devices speak the same commands and differ only in their
// type byte and sizes (RemuxKind); a page passes its kind to every routine here. No
// widgets here: the pages and the program-multiplex handlers (RemuxPrograms) show what
// these routines read.
//
//   parameter record   47 t 03 -> echo + record          selected port, 3000 ms
//                      47 t 04 + record -> 47 t 04 ...   selected port, 3000 ms
//   input programs     47 t 07 ch 00 -> segmented list   selected port, list time-out
//   output programs    47 t 09 ch 00 -> segmented list   selected port, list time-out
//   apply selection    47 t 09 ch 01 -> segmented list   selected port, 100,000 ms
//   selection table    DevParam id 2 (get 47 t 01 02 00 -> its echo, format, length
//                      and the table: exactly 9 + table bytes; set 47 t 02 02 00 02 00
//                      size + table -> 47 t 02 02 00 ...), 1000 ms
//   modify program     47 t 08 ch len 00 index+1 TLV     selected port, 1000 ms
//   PID pass table     47 t 13 ch -> echo, n, n x {old, new}; 47 t 12 ch n entries
//   system values      DevParam ids 5 (SDT), 6 (TS id), 7 (original network id);
//                      47 t 0A 00 / 47 t 0A 01 v (PID re-mapping); 200 ms each,
//                      every reply echoing the command
//   NIT                47 t 0C segmented request of 188-byte packets, no reply
#include "z/bytes.h"
#include "z/nit.h"
#include "z/pidpass.h"
#include "z/program.h"
#include "z/requests.h"
#include "z/zeroed.h"

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

// What sets one remultiplexer apart from the others.
struct RemuxKind {
    uint8_t Type;          // request byte 2
    int Tables;            // program and PID pass tables kept (input channels the device may report)
    int SelectionRows;     // rows of 128 bytes in the selection table
    int InCount;           // program channels the page works with
    int ParamsSize;        // bytes of the parameter record
};

constexpr int kRemuxSelectionRowSize = 128;

// The QAM output block of the 0x52 and 0x85 parameter records (bytes 12-25 and 32-45), in
// wire order, for a record with these members: frequency (10 kHz) and symbol rate
// (ksymbol/s) little-endian, then NIT insertion, spectrum inversion, RF attenuation, QAM
// mode, encode mode and IF setting, one byte each.
template <typename Cursor, typename Record>
void RemuxQamOutputFields(Cursor& c, Record& p)
{
    FieldLe32(c, p.OutFreq);
    FieldLe32(c, p.OutSymbolRate);
    FieldU8(c, p.NitInsert);
    FieldU8(c, p.FreqReverse);
    FieldU8(c, p.RfAtt);
    FieldU8(c, p.QamMode);
    FieldU8(c, p.EncodeMode);
    FieldU8(c, p.CenterFreqMode);
}
inline constexpr RemuxKind kQpskToTransMuxKind { 0x52, 8, 4, 4, 32 };

constexpr int kRemuxParamsTimeoutMs = 3000;
constexpr int kRemuxApplyTimeoutMs = 100000;
constexpr int kRemuxSystemTimeoutMs = 200;
// A program list reply is received into this much room.
constexpr int kRemuxListBufferSize = 65536;
constexpr int kRemuxPidPassReadSpace = 1024;
constexpr int kRemuxNitChunk = 1000;

constexpr uint8_t kRemuxCmdInputList = 0x07;
constexpr uint8_t kRemuxCmdOutputList = 0x09;
constexpr uint8_t kRemuxCmdModify = 0x08;

// Selection byte of a program.
constexpr uint8_t kRemuxNotMultiplexed = 0;
constexpr uint8_t kRemuxMultiplexed = 1;

// The program data of one page, zero until read. Element ch - 1 of each per-channel table
// belongs to input channel ch.
struct RemuxModel {
    explicit RemuxModel(const RemuxKind& kind);

    const RemuxKind& Kind;
    ZeroedArray<PidPassTable> PidPass;
    ZeroedArray<PrgTable> InPrograms;
    ZeroedArray<PrgTable> OutPrograms;
    // Rows of 128 bytes, one per input channel: byte i for the program at index i of the
    // channel's input list (0 not multiplexed, 1 multiplexed).
    std::vector<uint8_t> PrgOnOff;
    ZeroedArray<CaEmmList> InCa;
    ZeroedArray<CaEmmList> OutCa;

    // Channel ch in 1..Kind.Tables; nullptr otherwise.
    PidPassTable* PidPassTableOf(int ch);
    // Every table and the selection zero again, as before any read.
    void Clear();
    int SelectionSize() const { return Kind.SelectionRows * kRemuxSelectionRowSize; }
};

// --- exchanges (run on a worker; none touches a widget) ---------------------------------

// The `record.size()` bytes after the echo of 47 t 03; record untouched unless they came.
ExchangeResult RemuxReadParams(const SelectedPeer& peer, const RemuxKind& kind, std::span<uint8_t> record);
// 47 t 04 + record; the reply must echo the header.
ExchangeResult RemuxWriteParams(const SelectedPeer& peer, const RemuxKind& kind, std::span<const uint8_t> record);

// One program list (command 07 input or 09 output) of channel ch, parsed (list format 2)
// into table and ca. A list that does not come, or does not parse, leaves both as they
// were (ShortReply for a list that does not parse).
ExchangeResult RemuxReadProgramList(const SelectedPeer& peer, const RemuxKind& kind, uint8_t command, int ch,
                                    int timeoutMs, PrgTable& table, CaEmmList& ca);
// 47 t 09 ch 01: the device takes the channel's selection into its output and answers
// with the new list, which is not kept.
ExchangeResult RemuxApplySelection(const SelectedPeer& peer, const RemuxKind& kind, int ch, int timeoutMs);

// The whole selection table (table.size() must be the kind's SelectionSize()). Both
// replies must begin with the DevParam head 47 t 0x 02 00; the read's must be exactly the
// 9 header bytes and the table.
ExchangeResult RemuxReadPrgOnOff(const SelectedPeer& peer, const RemuxKind& kind, std::span<uint8_t> table);
ExchangeResult RemuxWritePrgOnOff(const SelectedPeer& peer, const RemuxKind& kind, std::span<const uint8_t> table);
// Read, change byte `index` of row ch - 1 to value, write back. The table is written
// only as the device just gave it: a failed read writes nothing and is returned. On
// success `table` holds what was written. NotSent for ch or index out of range.
ExchangeResult RemuxSetPrgOnOff(const SelectedPeer& peer, const RemuxKind& kind, int ch, int index, uint8_t value,
                                std::vector<uint8_t>& table);

// The program's record, its Channel and Index telling where, as 47 t 08 (list format 2
// text with ECM PIDs and service). NotSent when the record does not make a program text.
ExchangeResult RemuxModifyProgram(const SelectedPeer& peer, const RemuxKind& kind, const PrgInfo& record);

// 47 t 13 ch: the table behind the echo (count at most 64, 4-byte entries) into table;
// the output masks stay. ShortReply, table untouched, when the list does not hold together.
ExchangeResult RemuxReadPidPass(const SelectedPeer& peer, const RemuxKind& kind, int ch, PidPassTable& table);
// 47 t 12 ch n + n entries {old, new}. NotSent for a table of more than 64 entries.
ExchangeResult RemuxWritePidPass(const SelectedPeer& peer, const RemuxKind& kind, int ch, const PidPassTable& table);

// --- system values (200 ms, 2048-byte reply room) --------------------------------------
//
// Every reply must give back the command: a read's reply begins with its whole request, a
// write's with 47 t 02 id (DevParam) or the whole 47 t 0A 01 header. Anything else is
// WrongEcho, a reply without the value read ShortReply; either way nothing of it is used.

constexpr uint16_t kRemuxParamSdt = 5;
constexpr uint16_t kRemuxParamTsId = 6;
constexpr uint16_t kRemuxParamOrgNetworkId = 7;

// The DevParam read 47 t 01 id (id little-endian).
std::vector<uint8_t> RemuxParamGetRequest(const RemuxKind& kind, uint16_t id);
// The DevParam write head 47 t 02 id format(1) length, little-endian.
std::vector<uint8_t> RemuxParamSetHeader(const RemuxKind& kind, uint16_t id, uint16_t length);

// request then a reply longer than it whose first byte after the request's length is 0:
// re-mapping on. *remap is set only when the reply came.
ExchangeResult GetPidMapping(const Peer& peer, std::span<const uint8_t> request, bool* remap);
// header then 0 (re-map) or 1 (do not).
ExchangeResult SetPidMapping(const Peer& peer, std::span<const uint8_t> header, bool on);
// The 32-bit little-endian value at reply bytes request length + 4 to + 7 (bytes 9 to 12
// behind a DevParam get); *value untouched unless they came.
ExchangeResult GetParamU32(const Peer& peer, std::span<const uint8_t> request, uint32_t* value);
// DevParam header then the value as 4 little-endian bytes.
ExchangeResult SetParamU32(const Peer& peer, std::span<const uint8_t> header, uint32_t value);
// The one byte at reply byte 9 behind a DevParam get (the SDT switch).
ExchangeResult GetParamU8(const Peer& peer, std::span<const uint8_t> request, uint8_t* value);
// DevParam header then one byte.
ExchangeResult SetParamU8(const Peer& peer, std::span<const uint8_t> header, uint8_t value);

// --- the NIT of the page's own variant ---------------------------------------------------

// The section with the network name inside every cable entry (after its cable delivery
// system descriptor) rather than in the network loop; the network loop holds only the
// private descriptor, when its tag is not 0. Its length, or -1 when it would exceed the
// 1024 bytes of a NIT section or `capacity`, or the private text is not pairs of
// hexadecimal digits (an odd text is completed with "0" by the caller first).
int BuildRemuxNitBytes(const NitContent& content, int version, uint8_t* out, int capacity);
// Packets as a segmented request 47 t 0C, 01, number, count, at most 1000 bytes each; no
// reply awaited. Sent when every datagram left.
ExchangeResult RemuxSendNitPackets(const SelectedPeer& peer, const RemuxKind& kind, std::span<const uint8_t> packets);

// --- small shared routines ---------------------------------------------------------------

// The key to pass on for the text an edit holds (0 discards it): digits and backspace
// always, a point only into a text that is not empty and has none yet.
char FilterFloatKey(const QString& text, char key);
int AbsInt(int value);
