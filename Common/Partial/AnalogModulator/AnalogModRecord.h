#pragma once
// The analog TV modulator's serial protocol: its frames, their CRC, the command set, the
// replies and the two kinds of exchange on an open serial line. No widgets here: the page
// (AnalogModulatorFrame) decides when to open the line and what to show.
//
// A request on the line (no byte stuffing; every length is fixed by the command):
//   10 01  address (low, high)  command  payload(n)  10 03  CRC (low, high)
// with Crc16Arc over address, command and payload. A read reply carries its data from
// byte 5 to a last byte k fixed by the command, then 10 03 and Crc16Arc over bytes 2..k.
// A write is acknowledged by a reply that begins 10 06.
#include "platform/core/SerialLine.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// Reads
inline constexpr uint8_t kAmReadChannel = 0x04;    // channel parameters
inline constexpr uint8_t kAmReadDevice = 0x9F;     // intermediate frequency, carriers
inline constexpr uint8_t kAmReadVersion = 0x17;
inline constexpr uint8_t kAmReadEquipment = 0x9E;  // equipment information
inline constexpr uint8_t kAmReadSmcType = 0x1E;
inline constexpr uint8_t kAmReadSerial = 0x18;     // production serial number
inline constexpr uint8_t kAmReadDate = 0x1A;       // date code
// Writes
inline constexpr uint8_t kAmWriteAddress = 0x48;
inline constexpr uint8_t kAmWriteFrequency = 0x91;
inline constexpr uint8_t kAmWriteAttenuation = 0x92;
inline constexpr uint8_t kAmWriteVideo = 0x93;
inline constexpr uint8_t kAmWriteAudio = 0x94;
inline constexpr uint8_t kAmWriteAvRatio = 0x95;
inline constexpr uint8_t kAmWriteSerial = 0x19;
inline constexpr uint8_t kAmWriteDate = 0x1B;

struct AnalogModCommand {
    uint8_t Code;
    uint8_t PayloadSize;  // bytes from offset 5 of the request
    uint8_t Room;         // N: the most reply bytes read, and the receive-queue limit
    uint8_t LastByte;     // k of a read reply (its last data byte); 0 for a write
};

// The version reply's layout is the device's; it is read on the pattern of every other
// reply: 8 characters at 6..13, 10 03, the CRC over 2..13 at 16 and 17.
inline constexpr AnalogModCommand kAnalogModCommands[] = {
    { kAmReadChannel, 0, 35, 14 },   { kAmReadDevice, 0, 35, 23 },    { kAmReadVersion, 0, 35, 13 },
    { kAmReadEquipment, 0, 35, 21 }, { kAmReadSmcType, 0, 35, 7 },    { kAmReadSerial, 0, 35, 21 },
    { kAmReadDate, 0, 35, 15 },      { kAmWriteAddress, 2, 11, 0 },   { kAmWriteFrequency, 4, 15, 0 },
    { kAmWriteAttenuation, 1, 12, 0 }, { kAmWriteVideo, 1, 15, 0 },   { kAmWriteAudio, 1, 10, 0 },
    { kAmWriteAvRatio, 1, 10, 0 },   { kAmWriteSerial, 16, 30, 0 },   { kAmWriteDate, 10, 30, 0 },
};
// Null for a code that is not in the set.
const AnalogModCommand* FindAnalogModCommand(uint8_t code);

// The reads right after a set take at most this many bytes instead of 35.
inline constexpr std::size_t kAmReadBackRoom = 30;
inline constexpr std::size_t kAmMaxRoom = 35;
inline constexpr std::size_t kAmFrameOverhead = 9;
inline constexpr std::size_t kAmMaxFrame = kAmFrameOverhead + 16;
inline constexpr std::size_t kAmSerialLength = 16;
inline constexpr std::size_t kAmDateLength = 10;

// Read time-outs of the line (interval, per byte, total constant); the short ones serve the
// periodic read and the probe.
inline constexpr SerialTimeouts kAmReadTimeouts { 30, 30, 30 };
inline constexpr SerialTimeouts kAmShortReadTimeouts { 20, 20, 20 };

// CRC-16/ARC: reflected polynomial 0xA001, initial value 0, no final XOR
// ("123456789" gives 0xBB3D).
uint16_t Crc16Arc(std::span<const uint8_t> bytes);

// A request as it goes on the line.
struct AnalogModSerialFrame {
    std::array<uint8_t, kAmMaxFrame> Bytes {};
    std::size_t Size = 0;
    std::span<const uint8_t> View() const { return { Bytes.data(), Size }; }
};
// The request for the command to that address; an empty frame (Size 0) when the command
// is not in the set or the payload is not the command's size.
AnalogModSerialFrame MakeAnalogModFrame(uint16_t address, uint8_t command, std::span<const uint8_t> payload = {});
// The length of a request that begins with these bytes; 0 while that is not known.
std::size_t AnalogModFrameSize(std::span<const uint8_t> begin);

// --- replies ----------------------------------------------------------------------------

// A read reply counts when the bytes received reach its CRC, its command byte is the
// request's and its CRC matches.
bool AnalogModReplyAccepted(std::span<const uint8_t> received, uint8_t command);
// ... and it carries the address asked: several modulators share the line, and a late
// reply of one is no answer of another.
bool AnalogModReplyAccepted(std::span<const uint8_t> received, uint16_t address, uint8_t command);

struct AnalogModChannel {
    uint32_t Frequency = 0;       // 0.01 MHz
    uint8_t Attenuation = 0;      // 0.5 dB
    uint8_t OutputLevel = 0;      // 1 low, any other value normal
    uint8_t AvRatio = 0;          // v: -(v x 0.5 + 8) dB
    uint8_t AudioDeviation = 0;   // kHz
    uint16_t VideoDepth = 0;      // 0.1 %; 0: no video signal comes in
};
struct AnalogModDevice {
    std::array<uint8_t, 5> IntermediateFrequency {};  // MHz as ASCII characters
    uint32_t VideoCarrier = 0;                       // 0.01 MHz
    uint32_t AudioCarrier = 0;                       // 0.01 MHz
};
using AnalogModVersion = std::array<uint8_t, 8>;
using AnalogModEquipment = std::array<uint8_t, 15>;
using AnalogModSerial = std::array<uint8_t, kAmSerialLength>;
using AnalogModDate = std::array<uint8_t, kAmDateLength>;

// Each takes the bytes received; false, and the record untouched, when the reply does not
// count (AnalogModReplyAccepted).
bool DecodeAnalogModChannel(std::span<const uint8_t> received, AnalogModChannel* out);
bool DecodeAnalogModDevice(std::span<const uint8_t> received, AnalogModDevice* out);
bool DecodeAnalogModVersion(std::span<const uint8_t> received, AnalogModVersion* out);
bool DecodeAnalogModEquipment(std::span<const uint8_t> received, AnalogModEquipment* out);
bool DecodeAnalogModSmcType(std::span<const uint8_t> received, uint8_t* out);
bool DecodeAnalogModSerial(std::span<const uint8_t> received, AnalogModSerial* out);
bool DecodeAnalogModDate(std::span<const uint8_t> received, AnalogModDate* out);

// --- values -----------------------------------------------------------------------------

// MHz to 0.01 MHz, truncated; false when the value is negative or does not fit 32 bits.
bool AnalogModFrequencyUnits(double mhz, uint32_t* units);
// dB to 0.5 dB, truncated (the entry is 0..16 dB).
uint8_t AnalogModAttenuationUnits(double dB);
// The A/V ratio's magnitude in dB (8..22) to 0.5 dB steps below -8 dB, truncated, in single
// precision as the device's tools compute it.
uint8_t AnalogModAvRatioUnits(double magnitudeDb);
double AnalogModAvRatioDb(uint8_t units);
double AnalogModFrequencyMhz(uint32_t units);
double AnalogModAttenuationDb(uint8_t units);
// 0.1 % to %.
double AnalogModVideoDepthPercent(uint16_t units);
// The serial number's 16 characters: the text filled up with "0" on the right. False for
// a text longer than 16 characters or one that is not ASCII. A null *out only checks.
bool AnalogModSerialPayload(const QString& text, AnalogModSerial* out);
// The date code: the text's first 10 characters. False for a shorter text or one that is
// not ASCII. A null *out only checks.
bool AnalogModDatePayload(const QString& text, AnalogModDate* out);
// Texts of the replies as the page shows them: characters up to the first zero byte; the
// serial number as (byte - 48) per byte; the date code with "/" for every byte below "0".
QString AnalogModText(std::span<const uint8_t> bytes);
QString AnalogModDigitsText(std::span<const uint8_t> bytes);
QString AnalogModDateText(std::span<const uint8_t> bytes);

// --- exchanges on an open line ----------------------------------------------------------

enum class AmOutcome {
    Done,           // acknowledged, or a reply that counts
    Failed,         // no acknowledgement, no reply, or one that does not count
    QueueOverfull,  // more than N bytes waited after the request: purged, nothing read
};

// Both exchanges first drop whatever waits on the line: bytes that came before the request
// (the late reply of a read called off, of another address) are not its answer.
//
// Writes the frame and reads at most `room` bytes for its acknowledgement.
AmOutcome AnalogModWrite(SerialLine& line, const AnalogModSerialFrame& frame, std::size_t room);

struct AnalogModReply {
    AmOutcome Outcome = AmOutcome::Failed;
    std::array<uint8_t, kAmMaxRoom> Bytes {};
    std::size_t Count = 0;
    std::span<const uint8_t> View() const { return { Bytes.data(), Count }; }
};
// Sends the read request for the command to that address and reads at most `room` bytes;
// done only when the reply counts and comes from that address.
// Short time-outs, when given, replace the line's read time-outs before the read and stay.
AnalogModReply AnalogModRead(SerialLine& line, uint16_t address, uint8_t command, std::size_t room,
                             const SerialTimeouts* shortTimeouts = nullptr);
