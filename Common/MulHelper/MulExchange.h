#pragma once
// The program multiplex exchanges of the 4-in-1 encoders, one set for every encoder of
// the family: the 4-in-1 encoder (0x57) and the H.264 4-in-1 encoders (0x66, 0x87) speak
// the same conversation with their own type byte and command bytes. Every exchange goes
// to the encoder page's own address and port. Plain functions: they run on a worker.
//
//   input list        47 t IN ch                -> 47 t IN ch + program list     30000 ms
//   output list       47 t OUT ch 00            -> 47 t OUT ch + program list    30000 ms
//   apply output      47 t OUT ch 01            -> a reply beginning 47 t OUT ch  9000 ms
//   selection get     47 t GET 02 00            -> the 5 bytes echoed, format, length,
//                                                  the table from byte 9           500 ms
//   selection set     47 t SET 02 00 01 00 A0 00 + table
//                                                -> a reply beginning 47 t SET 02 00 9000 ms
//   modify program    47 t MOD ch, length (BE16), 00, index + 1, program text, FF FF FF FF
//                                                -> a reply beginning 47 t MOD ch  3000 ms
#include "z/program.h"
#include "z/requests.h"

#include <cstdint>
#include <span>
#include <vector>

struct TMulCommands {
    uint8_t Type;
    uint8_t InputList;
    uint8_t OutputList;
    uint8_t SelectionGet;
    uint8_t SelectionSet;
    uint8_t Modify;
};

// The commands of an encoder type: 0x57 its own; 0x66, 0x87 and any other type the
// H.264 encoders' set.
TMulCommands MulCommandsOf(uint8_t type);

constexpr int kMulChannels = 5;
constexpr int kMulProgramsPerChannel = 32;
// The selection table travels as DevParam id 2, format 1; its header always announces
// the 160 bytes of 5 channels x 32 programs.
constexpr uint16_t kMulSelectionId = 2;
constexpr uint16_t kMulSelectionFormat = 1;
constexpr uint16_t kMulSelectionAnnounced = kMulChannels * kMulProgramsPerChannel;
constexpr int kMulSelectionHeaderSize = 9;
// The set datagram is built in 1024 bytes.
constexpr int kMulSelectionMaxTable = 1024 - kMulSelectionHeaderSize;

constexpr int kMulListTimeoutMs = 30000;
constexpr int kMulApplyTimeoutMs = 9000;
constexpr int kMulApplyReplyRoom = 4096;
constexpr int kMulSelectionReadTimeoutMs = 500;
constexpr int kMulSelectionWriteTimeoutMs = 9000;
constexpr int kMulModifyTimeoutMs = 3000;
constexpr int kMulReplyRoom = 2048;

// A channel's input (or output) program list into reply, which must hold the whole
// datagram (a longer one counts as none). The reply must begin 47 t cmd ch. length: the
// bytes received.
ExchangeResult MulReadProgramList(const Peer& peer, const TMulCommands& commands, bool input, uint8_t channel,
                                  std::span<uint8_t> reply, int timeoutMs = kMulListTimeoutMs);
ExchangeResult MulApplyOutput(const Peer& peer, const TMulCommands& commands, uint8_t channel);
// The selection table into table: the bytes behind the reply's 9-byte header. The reply
// must echo the 5-byte request and carry at least one table byte, and the table must fit
// table; otherwise table is untouched. length: the table's bytes.
ExchangeResult MulReadSelection(const Peer& peer, const TMulCommands& commands, std::span<uint8_t> table);
// The table behind the set header; a table longer than kMulSelectionMaxTable is not sent.
ExchangeResult MulWriteSelection(const Peer& peer, const TMulCommands& commands, std::span<const uint8_t> table);
// The modify datagram of a program (its channel and table index from the record); empty
// when the record's program text cannot be built.
std::vector<uint8_t> MulModifyDatagram(const TMulCommands& commands, const PrgInfo& record);
ExchangeResult MulModifyProgram(const Peer& peer, const TMulCommands& commands, const PrgInfo& record);
