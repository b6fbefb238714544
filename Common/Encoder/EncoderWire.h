#pragma once
// The two oldest encoders, the single-channel encoder (tree type 1) and the 4-in-1 encoder
// (tree type 9), speak no 0x47 protocol: each keeps one parameter record that is read with
// a one-byte command and written back whole behind a command byte, never acknowledged.
// Both records are byte-packed, multi-byte numbers unsigned little-endian.
//
// Text blocks are a length byte (0 to 20) and 20 character bytes, blanks after the text.
#include "Encoder/HueRecord.h"
#include "z/requests.h"

#include <QString>

#include <array>
#include <cstdint>
#include <span>

constexpr int kEncoderParamsSize = 113;
constexpr int kEncoderReadReplySize = 113;
constexpr int kEncoder4in1ChannelSize = 96;
constexpr int kEncoder4in1Channels = 4;
constexpr int kEncoder4in1ParamsSize = 413;
// The 4-in-1 encoder's reply is received into this much room; its first 413 bytes count.
constexpr int kEncoder4in1ReplyRoom = 2048;
constexpr int kEncoderReplyTimeoutMs = 100;

constexpr uint8_t kEncoderReadCmd = 0x05;
constexpr uint8_t kEncoderWriteCmd = 0x06;
constexpr uint8_t kEncoder4in1ReadCmd = 0x01;
constexpr uint8_t kEncoder4in1WriteCmd = 0x02;

constexpr int kEncoderTextBlockSize = 21;
constexpr int kEncoderTextMax = 20;
using EncoderTextBlock = uint8_t[kEncoderTextBlockSize];

// PIDs the encoders take: 0x20 to 0x1FFD (the 4-in-1 audio PID up to 0x1FFE).
constexpr uint32_t kEncoderPidMin = 0x20;
constexpr uint32_t kEncoderPidMax = 0x1FFD;
constexpr uint32_t kEncoder4in1AudioPidMax = 0x1FFE;

// The single-channel encoder's record. Fields in wire order; the offsets are the record's.
struct EncoderParams {
    uint8_t Command = 0;          // 0   0x06 when sent, 1 in a configuration file
    uint32_t PmtPid = 0;          // 1
    uint32_t VideoPid = 0;        // 5
    uint32_t AudioPid = 0;        // 9
    uint32_t PcrPid = 0;          // 13
    uint32_t VideoFormat = 0;     // 17  0 Auto, 1 NTSC, 2 PAL
    uint32_t AudioMode = 0;       // 21  0 stereo, 1 enhanced stereo, 2 dual channel, 3 mono
    uint32_t Gop = 0;             // 25  0 I, 1 IP, 2 IBP, 3 IBBP
    uint32_t Reserved29 = 0;      // 29
    uint32_t Broadcast = 0;       // 33  1 video, 0 broadcast
    uint32_t SamplingFreq = 0;    // 37  Hz: 32000, 44100, 48000
    uint32_t AudioBitRate = 0;    // 41  kbit/s: 128, 256, 384
    uint32_t AudioLayer = 0;      // 45  3 layer 1, 2 layer 2
    uint32_t Resolution = 0;      // 49  0 D1, 1 HD1, 2 SIF, 5 2/3D1, 6 3/4D1
    uint32_t BitRate = 0;         // 53  kbit/s, 1000 to 15000
    uint8_t Reserved57 = 0;       // 57  always sent as 0
    uint8_t VideoInput = 0;       // 58  12 CVBS, 68 S-Video, 150 YPbPr
    uint8_t Picture[8] {};        // 59  brightness, contrast, saturation, hue (sign and
                                  //     magnitude), Y contrast, Pb, Pr saturation, Y brightness
    uint8_t Sdt = 0;              // 67  1 enabled
    EncoderTextBlock Provider {}; // 68
    EncoderTextBlock Program {};  // 89
    uint8_t AudioInterface = 0;   // 110 0 balanced, 1 unbalanced
    uint8_t RateControl = 0;      // 111 0 CBR, 1 VBR
    uint8_t Reserved112 = 0;      // 112
};

// The reply to the read command: the record's bytes 1 to 110 without the command byte,
// one byte the record does not keep, then its bytes 111 and 112. `Values.Command` is unused.
struct EncoderReadReply {
    EncoderParams Values;
    uint8_t Unused110 = 0;
};

struct Encoder4in1Channel {
    uint32_t PmtPid = 0;          // 0
    uint32_t VideoPid = 0;        // 4
    uint32_t AudioPid = 0;        // 8
    uint32_t PcrPid = 0;          // 12
    uint32_t VideoFormat = 0;     // 16  0 Auto, 1 NTSC, 2 PAL
    uint32_t AudioMode = 0;       // 20
    uint32_t Broadcast = 0;       // 24  1 video, 0 broadcast
    uint32_t SamplingFreq = 0;    // 28
    uint32_t AudioBitRate = 0;    // 32  kbit/s: 32, 64, 96, 128, 256, 384
    uint32_t AudioLayer = 0;      // 36  3 layer 1, 2 layer 2
    uint32_t Resolution = 0;      // 40
    uint32_t BitRate = 0;         // 44  kbit/s
    uint8_t Picture[4] {};        // 48  brightness, contrast, saturation, hue
    uint8_t Multiplexed = 0;      // 52  1 the channel enters the output
    uint8_t Sdt = 0;              // 53
    EncoderTextBlock Provider {}; // 54
    EncoderTextBlock Program {};  // 75
};

struct Encoder4in1Params {
    uint8_t Command = 0;                                     // 0   0x02 sent, 9 in a file
    std::array<Encoder4in1Channel, kEncoder4in1Channels> Ch; // 1, 97, 193, 289
    uint8_t Reserved385 = 0;                                 // 385 always sent as 0
    uint8_t InsertSdt = 0;                                   // 386
    uint8_t RateMbps = 0;                                    // 387 whole Mbit/s
    uint8_t Reserved388 = 0;                                 // 388
    uint16_t OriginalNetworkId = 0;                          // 389
    uint16_t TsId = 0;                                       // 391
    uint16_t ProgramNumber[kEncoder4in1Channels] {};         // 393
    uint8_t RateControl[kEncoder4in1Channels] {};            // 401 0 CBR, 1 VBR
    uint8_t Gop[kEncoder4in1Channels] {};                    // 405
    uint16_t RateThousandths = 0;                            // 409 thousandths of a Mbit/s
    uint8_t Reserved411[2] {};                               // 411
};

using EncoderBytes = std::array<uint8_t, kEncoderParamsSize>;
using Encoder4in1Bytes = std::array<uint8_t, kEncoder4in1ParamsSize>;

EncoderBytes EncodeEncoderParams(const EncoderParams& params);
// From the first 113 bytes; false, and *params untouched, when fewer came.
bool DecodeEncoderParams(std::span<const uint8_t> in, EncoderParams* params);
bool DecodeEncoderReadReply(std::span<const uint8_t> in, EncoderReadReply* reply);
Encoder4in1Bytes EncodeEncoder4in1Params(const Encoder4in1Params& params);
bool DecodeEncoder4in1Params(std::span<const uint8_t> in, Encoder4in1Params* params);

// The reply into the record: everything but the command byte; each text block is taken as
// a zero-ended text of at most 21 bytes, the block zero from its first zero byte on (an
// empty text, whose length byte is 0, leaves the whole block zero).
void EncoderToParams(const EncoderReadReply& reply, EncoderParams* params);

// The datagrams the writes send: the record behind its command byte, the reserved byte
// (57, 385) cleared.
EncoderBytes EncoderWriteDatagram(const EncoderParams& params);
Encoder4in1Bytes Encoder4in1WriteDatagram(const Encoder4in1Params& params);

// What a text block shows: as many characters as its length byte gives, at most 20.
QString EncoderBlockText(const EncoderTextBlock& block);
enum class EncoderTextFit { Fits, TooLong, NotRepresentable };
// A typed text into a block: the length byte and the text's bytes, blanks up to 20. An
// empty text sets the length 0 and leaves the characters. A text the block cannot hold
// leaves the block alone.
EncoderTextFit StoreEncoderBlockText(EncoderTextBlock& block, const QString& text);
// The blank block of the defaults: length 0, 20 blanks.
void ClearEncoderBlock(EncoderTextBlock& block);

// The exchanges, to the device selected in the tree. A read takes only a whole record: a
// shorter reply is no reply (ShortReply) and leaves the out alone. A write sends and awaits
// nothing; it fails only when the datagram could not leave.
ExchangeResult EncoderRead(const SelectedPeer& peer, EncoderReadReply* reply, int timeoutMs = kEncoderReplyTimeoutMs);
ExchangeResult EncoderWrite(const SelectedPeer& peer, const EncoderParams& params);
ExchangeResult Encoder4in1Read(const SelectedPeer& peer, Encoder4in1Params* params,
                               int timeoutMs = kEncoderReplyTimeoutMs);
ExchangeResult Encoder4in1Write(const SelectedPeer& peer, const Encoder4in1Params& params);

// The PID edits' rule: a value in 0x20..max is taken, another value gives the fallback;
// `keep` (a value the edit may not take, by the page's own comparison) leaves the field as
// it was. Label: whether the decimal label shows the typed value.
struct EncoderPidOutcome {
    bool Store = false;
    uint32_t Value = 0;
    bool Label = false;
};
EncoderPidOutcome CheckEncoderPid(uint32_t typed, uint32_t fallback, uint32_t max, bool keep, bool labelAlways);
