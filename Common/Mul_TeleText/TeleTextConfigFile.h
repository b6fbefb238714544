#pragma once
// The teletext multiplexer's configuration file (Local Save / Local Load of tree type 12):
// one record of 557147 bytes, little-endian unless said otherwise; a sibling of the
// multiplexer's file (Multiplexer/MuxConfigFile.h), whose pieces it shares.
//
//   0       4       signature 4D 55 4C 09
//   4       4       the list format (0, 1 or 2) the selection is written in
//   8       8 x 60932  the output tables of channels 1 to 8
//   487464  8       output rate in Mbit/s (double)
//   487472  4       TS id: the decimal text of the TS id edit read as hexadecimal
//   487476  1       SDT on (1) or off (0)
//   487477  1       PID mapping on (1, "Yes") or off (0)
//   487478  1       reserved
//   487479  8 x 516 PID pass tables: length L, 512 bytes of which the first L are the reply
//                   to 47 43 13 ch from its byte 4 (count, pairs big-endian)
//   491607  4       length L of the device block
//   491611  65536   the device block: the reply to 47 43 11 00 from its byte 4
//
// The file is replayed to a device, so a load takes it only when everything in it can be
// sent as the device expects it: DecodeTeleTextMuxConfigFile checks it whole first.
#include "Mul_TeleText/TeleTextWire.h"
#include "Multiplexer/MuxConfigFile.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

constexpr int kTeleTextMuxConfigFileSize = 557147;
constexpr uint8_t kTeleTextMuxConfigSignature[4] = { 0x4D, 0x55, 0x4C, 0x09 };
// A slot holds at most 512 bytes: the count and 127 pairs.
constexpr int kTeleConfigPidSlotMax = 512;
// The device block goes back behind a 4-byte header within 32768 bytes.
constexpr int kTeleConfigBlockMax = 32764;

struct TeleTextMuxConfig : MuxConfigCommon {
    int32_t ListFormat = 0;
    uint8_t PidMap = 0;
    uint8_t Reserved = 0;
};

// The file image; empty when a slot or the block exceeds what the file holds.
QByteArray EncodeTeleTextMuxConfigFile(const TeleTextMuxConfig& config);
// The same into an image the caller keeps; false, and `file` emptied, when it cannot be made.
// A buffer that already has the file's size and is not shared is written over where it
// lies: one who encodes file after file makes no new half megabyte each time.
bool EncodeTeleTextMuxConfigFile(const TeleTextMuxConfig& config, QByteArray* file);

// Checks everything before anything is used: the size and signature, a list format that
// has a selection (0, 1, 2), the tables (counts, every record at its own channel and index,
// each one a program change can carry), rate, TS id, the PID slots (at most 512 bytes
// holding their count's pairs) and the block's length (at most 32764). `config` is written
// only on Ok.
MuxConfigStatus DecodeTeleTextMuxConfigFile(const QByteArray& file, TeleTextMuxConfig* config);
// The same, read into `scratch` first (another record than `config`; what it held is lost):
// one who decodes file after file keeps one scratch instead of a new record each time.
MuxConfigStatus DecodeTeleTextMuxConfigFile(const QByteArray& file, TeleTextMuxConfig* config,
                                            TeleTextMuxConfig* scratch);

// What a load writes from the file: the selection of the stored tables in the stored list
// format, and a program change for every stored program in table and record order (in the
// form with the ECM PIDs, whatever the list format). Nothing when any cannot be built.
std::optional<std::vector<uint8_t>> TeleConfigSelectionCmd(const TeleTextMuxConfig& config);
std::optional<std::vector<std::vector<uint8_t>>> TeleConfigProgramModifies(const TeleTextMuxConfig& config);
