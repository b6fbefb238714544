#pragma once
// The NIT of the multiplexer tabs (the eight-input and the teletext multiplexer): a list of
// cable (or satellite) transport streams that the operator keeps in a list file and sends
// as one NIT section in one datagram. Both tabs share the version counter, the list file's
// records, the section and the datagram; each tab puts its own command in front.
#include "z/nit.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The version of the next NIT either tab sends; 0 at start.
extern int MuxNitVersionCounter;
// Advances MuxNitVersionCounter modulo 32 and returns it: the first send carries 1.
int NextMuxNitVersion();

// One row of a NIT list as the tabs show it: the TS id as caption and the lines original
// network id, frequency (MHz), symbol rate (Msymbol/s), modulation name.
struct MuxNitRow {
    QString Caption;
    QStringList Lines;
    friend bool operator==(const MuxNitRow&, const MuxNitRow&) = default;
};
// The modulation names of the NIT Operate dialog, in its order.
inline const char* const kMuxNitModulations[] = { "QPSK", "16QAM", "32QAM", "64QAM", "128QAM", "256QAM" };

// The list file of the multiplexer tab (the teletext tab's file begins the same way):
// bytes 12 on hold the records (caption, 'd', each line and CR LF, 'd'), then 'r'; byte 11
// is the terminator's offset - 11 (mod 256); the rest is 0.
constexpr int kMuxNitListFileSize = 4107;
// The records laid out in a file image of `size` bytes (at least kMuxNitListFileSize).
// Nothing when a text holds 'd', 'r', CR or LF, is not 8-bit, or the records and the
// terminator do not fit bytes 12 to 4106.
std::optional<QByteArray> EncodeMuxNitListFile(const QList<MuxNitRow>& rows, int size = kMuxNitListFileSize);
enum class MuxNitListStatus { Ok, TooShort, NotList };
// Reads the records of a file image. TooShort: under 4107 bytes. NotList: byte 12 is 0 or
// the first record has no end within the records' bytes. A list without its terminator
// keeps the whole records before the end. `rows` changes only on Ok.
MuxNitListStatus DecodeMuxNitListFile(std::span<const uint8_t> file, QList<MuxNitRow>* rows);

// The section's content from the rows: every row's TS id, frequency and symbol rate
// converted as the class library converts them (EConvertError for a text that is no
// number, also for a missing line); the original network id of every row is networkId.
// A QPSK row becomes a satellite entry (GHz), the others cable entries whose modulation
// code follows the name's first characters.
NitContent MuxNitContentOfRows(uint16_t networkId, const QString& networkName, const QList<MuxNitRow>& rows);
// The modulation code of a cable row's name (16QAM 1 ... 256QAM 5; 0 for none).
int MuxNitCableModulation(const QString& name);

// What one datagram carries after its command: the pointer field and at most 999 section
// bytes, as the first 1024 bytes of the packets on PID 0x0010.
constexpr int kMuxNitDatagramSize = 2048;
constexpr int kMuxNitPacketRoom = 1024;
constexpr int kMuxNitMaxSectionBytes = 999;
// The command, the packets of the section (version as given), 0xFF up to 2048 bytes.
// Nothing when the section would exceed 999 bytes or the name 255 characters.
std::optional<std::vector<uint8_t>> BuildMuxNitDatagram(std::span<const uint8_t> command, const NitContent& content,
                                                        int version);
