#pragma once
// The record of the communications machine (type 0x75): transmit and receive settings,
// its addresses, signal and link counters; its codec, the option tables of its lists and
// its configuration file (an INI file, section "Params"). No widgets here.
//
//   Get  47 75 01            -> 47 75 01 + record (92 bytes)  page's own port
//   Set  47 75 02 + record   -> a datagram beginning 47 75 02 selected device's port
#include "Terrestrial/TerrestrialRecord.h"
#include "z/namevalue.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <cstdint>
#include <span>

constexpr int kD75Type = 0x75;
constexpr int kD75ParamsSize = 92;

// Little-endian. The three addresses are held as the address edit gives them (the first
// octet in the most significant byte), so 192.168.1.2 travels as 02 01 A8 C0. Status,
// counters and the last eight bytes are the device's: they go back as last read.
struct D75Params {
    uint32_t Pid = 0;
    uint32_t PowSet = 0;
    uint16_t Streng = 0;          // percent
    uint16_t Quality = 0;         // percent
    uint32_t IpAddr = 0;
    uint32_t IpMask = 0;
    uint32_t IpGateAddr = 0;
    uint32_t UserServiceCtrl = 0; // not 0: on
    uint32_t BandRateCtrl = 0;
    uint32_t RxFrames = 0;
    uint32_t TxFrames = 0;
    uint32_t RxOctets = 0;
    uint32_t TxOctets = 0;
    uint32_t RxErrorFrames = 0;
    uint32_t TxErrorFrames = 0;
    uint32_t RxErrorOctets = 0;
    uint32_t TxErrorOctets = 0;
    uint32_t ClearCnt = 0;        // not 0: on
    uint32_t TxRefch = 0;         // channel number in BCD
    uint32_t TxRefdata = 0;
    uint32_t RxRefch = 0;         // channel number in BCD
    uint32_t RxRefdata = 0;       // kHz
    uint8_t Reserved84[8] = {};
};

using D75Bytes = std::array<uint8_t, kD75ParamsSize>;
D75Bytes EncodeD75Params(const D75Params& params);
// From the first kD75ParamsSize bytes; false, and *params untouched, when fewer came.
bool DecodeD75Params(std::span<const uint8_t> in, D75Params* params);

inline constexpr TParamCodec<D75Params, kD75ParamsSize> kD75Codec { { kD75Type, 0x01, 0x02 }, EncodeD75Params,
                                                                    DecodeD75Params };

// --- lists: text shown, code on the wire ------------------------------------------------

inline constexpr TNameValue kD75PowSets[] = {
    { "1", 1 }, { "2", 2 }, { "3", 3 }, { "4", 4 }, { "5", 5 }, { "6", 6 }, { "7", 7 }, { "8", 8 } };
inline constexpr TNameValue kD75BandRates[] = {
    { "  256Kbps", 256 }, { "  512Kbps", 512 }, { "1024Kbps", 1024 }, { "2048Kbps", 2048 }, { "4096Kbps", 4096 } };
// The channels 24 to 36 in binary-coded decimal: "30" is 0x30.
inline constexpr TNameValue kD75RefChannels[] = {
    { "24", 0x24 }, { "25", 0x25 }, { "26", 0x26 }, { "27", 0x27 }, { "28", 0x28 }, { "29", 0x29 }, { "30", 0x30 },
    { "31", 0x31 }, { "32", 0x32 }, { "33", 0x33 }, { "34", 0x34 }, { "35", 0x35 }, { "36", 0x36 } };

// --- the configuration file --------------------------------------------------------------

// The settings as the file keeps them: section "Params", keys pid (hexadecimal), powSet,
// refch0, refch1, bandRateCtrl, userServiceCtrl, clearCnt (decimal), ipaddr, ipmask,
// ipgateaddr (dotted, first octet first), in that order. Status and counters stay out.
QByteArray D75ConfigText(const D75Params& params);
// The settings of such a file into *params. The file is checked whole first: every key
// present in section "Params" (names in any case), pid hexadecimal, the integers decimal
// or hexadecimal behind "0x" within 32 bits, the addresses strict dotted quads. False, and
// *params untouched, when anything fails; the other fields of *params are never touched.
bool ParseD75Config(QByteArrayView text, D75Params* params);
