#pragma once
// The eight-input multiplexer's configuration file (Local Save / Local Load of tree type 2):
// one record of 557405 bytes, little-endian unless said otherwise.
//
//   0       4       signature 4D 55 4C 0A
//   4       4       0
//   8       8 x 60932  the program tables of channels 1 to 8 as the output read left them
//   487464  258     the output CA list
//   487722  8       output rate in Mbit/s (double)
//   487730  4       TS id: the decimal text of the TS id edit read as hexadecimal
//   487734  1       SDT on (1) or off (0)
//   487735  2       reserved
//   487737  8 x 516 PID tables: length L, 512 bytes of which the first L are the reply to
//                   47 13 ch from its byte 3 (count, pairs big-endian)
//   491865  4       length L of the device block
//   491869  65536   the device block: the reply to 47 43 11 00 from its byte 4
//
// The teletext multiplexer's file (Mul_TeleText/TeleTextConfigFile.h) is its sibling: the
// same tables, settings, PID slots and device block around fields of its own. The pieces
// both write and check alike are below the multiplexer's own.
//
// The file is replayed to a device, so a load takes it only when everything in it can be
// sent as the device expects it: DecodeMuxConfigFile checks it whole first.
#include "Multiplexer/MuxWire.h"
#include "z/program.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class ByteReader;
class ByteWriter;

// What both multiplexers' configuration files hold in the same form.
struct MuxConfigCommon {
    std::array<PrgTable, kMuxChannels> Tables {};
    double RateMbps = 0;
    int32_t TsId = 0;
    uint8_t Sdt = 0;
    std::array<std::vector<uint8_t>, kMuxChannels> PidSlots;  // count and pairs, as the device reads them back
    std::vector<uint8_t> Block;                                 // the device block, not interpreted
};

constexpr int kMuxConfigFileSize = 557405;
constexpr uint8_t kMuxConfigSignature[4] = { 0x4D, 0x55, 0x4C, 0x0A };
constexpr int kMuxConfigPidSlotRoom = 512;
// A PID table reply is at most 140 bytes: 137 behind its 3-byte echo.
constexpr int kMuxConfigPidSlotMax = kMuxPidTableSize - 3;
constexpr int kMuxConfigBlockRoom = 65536;
// The most a save takes of the device block.
constexpr int kMuxConfigBlockMax = 32768;
// The device block is read and written by both multiplexers with these headers.
constexpr uint8_t kMuxDeviceBlockRead[] = { 0x47, 0x43, 0x11, 0x00 };
constexpr uint8_t kMuxDeviceBlockWrite[] = { 0x47, 0x43, 0x11, 0x01 };

struct MuxConfig : MuxConfigCommon {
    CaEmmList OutCa {};
    uint8_t Reserved[2] {};
};

// The file image; empty when a slot or the block exceeds what a save takes.
QByteArray EncodeMuxConfigFile(const MuxConfig& config);
// The same into an image the caller keeps; false, and `file` emptied, when it cannot be made.
// A buffer that already has the file's size and is not shared is written over where it
// lies: one who encodes file after file makes no new half megabyte each time.
bool EncodeMuxConfigFile(const MuxConfig& config, QByteArray* file);

enum class MuxConfigStatus {
    Ok,
    WrongSize,      // shorter than the file's record
    WrongSignature, // another file (the other multiplexer's, for one)
    Damaged,        // counts or lengths the device cannot be sent as stored
};
// Checks everything before anything is used: table counts (at most 128), stream and ECM
// counts, channel and index of every record, CA entries (at most 12, what a program change
// carries), rate (a whole number of kbit/s within 24 bits), TS id (its hexadecimal digits
// read back as decimal), PID slots (at most 137 bytes holding their count's pairs) and the
// block's length. `config` is written only on Ok.
MuxConfigStatus DecodeMuxConfigFile(const QByteArray& file, MuxConfig* config);
// The same, read into `scratch` first (another record than `config`; what it held is lost):
// one who decodes file after file keeps one scratch instead of a new record each time.
MuxConfigStatus DecodeMuxConfigFile(const QByteArray& file, MuxConfig* config, MuxConfig* scratch);

// The TS id as a load writes it back into the edit: at least four hexadecimal digits.
QString MuxConfigTsIdText(int32_t tsId);

// --- the pieces both configuration files share ---------------------------------------------

// How long one file kind lets a stored PID slot and the device block be, and how many
// pairs a slot may carry.
struct MuxConfigLimits {
    int PidSlotMax = 0;
    int BlockMax = 0;
    int PidPairsMax = 0;
};
// A file of at least `size` bytes that begins with `signature`: Ok, with the cursor behind
// the signature and the reader ending at byte `size`; WrongSize or WrongSignature otherwise.
MuxConfigStatus OpenMuxConfigFile(const QByteArray& file, int size, const uint8_t (&signature)[4], ByteReader* r);
// The eight program tables, as they lie in memory.
void PutMuxConfigTables(ByteWriter& w, const MuxConfigCommon& config);
void GetMuxConfigTables(ByteReader& r, MuxConfigCommon* config);
// Rate (double), TS id (32 bits) and the SDT byte.
void PutMuxConfigSettings(ByteWriter& w, const MuxConfigCommon& config);
void GetMuxConfigSettings(ByteReader& r, MuxConfigCommon* config);
// Eight PID slots of 4 + 512 bytes, then the device block's 4 + 65536; what lies behind a
// length is written as zeros and not read.
void PutMuxConfigStore(ByteWriter& w, const MuxConfigCommon& config);
// Fails the cursor when a stored length exceeds its limit.
void GetMuxConfigStore(ByteReader& r, MuxConfigCommon* config, const MuxConfigLimits& limits);
// Whether a save may write the slots and the block: each within its limit.
bool MuxConfigStoreFits(const MuxConfigCommon& config, const MuxConfigLimits& limits);
// Whether the tables, the rate, the TS id and the PID slots can be sent as stored: counts
// within their tables, every record at its own channel and index, stream and ECM counts,
// a rate of whole kbit/s within 24 bits, a TS id whose text reads back as decimal, slots
// holding their count's pairs.
bool MuxConfigSendable(const MuxConfigCommon& config, const MuxConfigLimits& limits);
