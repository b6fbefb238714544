/*
 * Builds the serial frames sent to an analog modulator, checks and decodes its replies, and
 * converts between field units and shown values. A frame is DLE SOH, address, command, payload,
 * DLE ETX and a CRC, with its sizes looked up in kAnalogModCommands. AnalogModWrite and
 * AnalogModRead do one exchange each on a SerialLine; the bytes of a read then go to the decoder
 * of that command, which checks them again. Address and CRC travel low byte first, but the numbers
 * inside reply data high byte first.
 */
#include "Partial/AnalogModulator/AnalogModRecord.h"

#include "z/bytes.h"
#include "z/requests.h"
#include "z/scale.h"
#include "z/storedtext.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint8_t kDle = 0x10;
constexpr uint8_t kSoh = 0x01;
constexpr uint8_t kEtx = 0x03;
constexpr uint8_t kAck = 0x06;
// Data follows two start bytes, two address bytes and the command, which stands at index 4.
constexpr std::size_t kDataStart = 5;
constexpr double kFrequencyUnitsPerMhz = 100;
constexpr double kAttenuationUnitsPerDb = 2;
constexpr double kAvRatioBaseDb = 8;
constexpr double kVideoDepthUnitsPerPercent = 10;

// The data bytes 5..k of a reply that counts; empty otherwise.
std::span<const uint8_t> ReplyData(std::span<const uint8_t> received, uint8_t command)
{
    if (!AnalogModReplyAccepted(received, command))
        return {};
    // Needs no null check: a reply is accepted only when its command is in the table. LastByte is
    // then at least 5, so the span returned holds at least one byte and an empty one can only mean
    // refusal.
    const AnalogModCommand* c = FindAnalogModCommand(command);
    return received.subspan(kDataStart, c->LastByte + 1 - kDataStart);
}

// Runs the reader over a reply's data; *out changes only when the whole layout was there.
template <typename Record, typename Read>
bool DecodeReply(std::span<const uint8_t> received, uint8_t command, Record* out, Read read)
{
    const std::span<const uint8_t> data = ReplyData(received, command);
    if (data.empty())
        return false;
    ByteReader r(data);
    Record record {};
    read(r, record);
    // A reply with a good CRC can still be too short for the layout being read; the local record
    // keeps such a partial result from reaching the caller.
    if (!r.Ok())
        return false;
    *out = record;
    return true;
}

// Replies whose data is one leading byte the page does not examine, then characters.
template <std::size_t N>
bool DecodeCharacters(std::span<const uint8_t> received, uint8_t command, std::array<uint8_t, N>* out)
{
    return DecodeReply(received, command, out, [](ByteReader& r, std::array<uint8_t, N>& chars) {
        r.Skip(1);
        r.Bytes(std::span<uint8_t>(chars));
    });
}

// Below 0x80 each character becomes exactly one byte in toLatin1, so text lengths checked by the
// payload functions are byte lengths too. Empty text passes.
bool IsAscii(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

// Gives a pointer into the table, or null for a code it does not list; callers must test for null.
const AnalogModCommand* FindAnalogModCommand(uint8_t code)
{
    for (const AnalogModCommand& c : kAnalogModCommands)
        if (c.Code == code)
            return &c;
    return nullptr;
}

// CRC-16 with the reflected polynomial 0xA001, start value 0, lowest bit first. Empty input gives
// 0, and the single byte 0x01 gives 0xC0C1. Both directions use it, so a change here alters the
// frames sent as well as the replies accepted.
uint16_t Crc16Arc(std::span<const uint8_t> bytes)
{
    uint16_t crc = 0;
    for (uint8_t byte : bytes) {
        for (int bit = 0; bit < 8; ++bit) {
            // Byte and CRC are shifted right in step, so comparing their lowest bits handles one
            // message bit per turn: for 0x01 the first turn gives 0xA001, the second 0x5000 ^
            // 0xA001 = 0xF001.
            const bool low = ((byte ^ crc) & 1) != 0;
            crc = uint16_t(crc >> 1);
            if (low)
                crc ^= 0xA001;
            byte = uint8_t(byte >> 1);
        }
    }
    return crc;
}

AnalogModSerialFrame MakeAnalogModFrame(uint16_t address, uint8_t command, std::span<const uint8_t> payload)
{
    AnalogModSerialFrame frame;
    const AnalogModCommand* c = FindAnalogModCommand(command);
    // An unknown command or a payload of the wrong size returns the frame as constructed, with
    // nothing written to it.
    if (!c || payload.size() != c->PayloadSize)
        return frame;
    // kAmFrameOverhead has to cover the nine bytes written around the payload: two start, two
    // address, one command, two end and two CRC bytes.
    const std::size_t size = kAmFrameOverhead + payload.size();
    ByteWriter w(frame.Bytes.data(), size);
    w.U8(kDle);
    w.U8(kSoh);
    w.Le16(address);
    w.U8(command);
    w.Bytes(payload);
    w.U8(kDle);
    w.U8(kEtx);
    // The CRC runs from index 2 over address, command and payload, leaving out both DLE pairs. It
    // reads what the writer has already put into frame.Bytes, so it must come after those writes.
    w.Le16(Crc16Arc(std::span<const uint8_t>(frame.Bytes).subspan(2, 3 + payload.size())));
    frame.Size = size;
    return frame;
}

// Tells the full length of a request frame from its first bytes: 0 while the command at index 4
// has not arrived, and the size given so far when the command is unknown. It goes by PayloadSize,
// so it does not give the length of a reply.
std::size_t AnalogModFrameSize(std::span<const uint8_t> begin)
{
    if (begin.size() <= 4)
        return 0;
    const AnalogModCommand* c = FindAnalogModCommand(begin[4]);
    return c ? kAmFrameOverhead + c->PayloadSize : begin.size();
}

bool AnalogModReplyAccepted(std::span<const uint8_t> received, uint8_t command)
{
    const AnalogModCommand* c = FindAnalogModCommand(command);
    // The size test must precede the look at received[4]. A LastByte below 5 marks a command whose
    // reply carries no data, which is never accepted here.
    if (!c || c->LastByte < kDataStart || received.size() < std::size_t(c->LastByte) + 5 || received[4] != command)
        return false;
    const std::size_t k = c->LastByte;
    // With k = 14 the reply needs 19 bytes: the CRC covers the 13 bytes 2 to 14 and is compared
    // with bytes 17 and 18, low byte first. Bytes after those are ignored.
    const uint16_t crc = Crc16Arc(received.subspan(2, k - 1));
    return received[k + 3] == uint8_t(crc) && received[k + 4] == uint8_t(crc >> 8);
}

bool AnalogModReplyAccepted(std::span<const uint8_t> received, uint16_t address, uint8_t command)
{
    // The other overload goes first because it also establishes that bytes 2 and 3 exist.
    return AnalogModReplyAccepted(received, command) && received[2] == uint8_t(address)
        && received[3] == uint8_t(address >> 8);
}

bool DecodeAnalogModChannel(std::span<const uint8_t> received, AnalogModChannel* out)
{
    // The fields take ten bytes in this order, so the command's LastByte must be at least 14 for
    // the decoding to succeed.
    return DecodeReply(received, kAmReadChannel, out, [](ByteReader& r, AnalogModChannel& p) {
        p.Frequency = r.Be32();
        p.Attenuation = r.U8();
        p.OutputLevel = r.U8();
        p.AvRatio = r.U8();
        p.AudioDeviation = r.U8();
        p.VideoDepth = r.Be16();
    });
}

bool DecodeAnalogModDevice(std::span<const uint8_t> received, AnalogModDevice* out)
{
    return DecodeReply(received, kAmReadDevice, out, [](ByteReader& r, AnalogModDevice& p) {
        r.Skip(6);
        r.Bytes(std::span<uint8_t>(p.IntermediateFrequency));
        p.VideoCarrier = r.Be32();
        p.AudioCarrier = r.Be32();
    });
}

bool DecodeAnalogModVersion(std::span<const uint8_t> received, AnalogModVersion* out)
{
    return DecodeCharacters(received, kAmReadVersion, out);
}

bool DecodeAnalogModEquipment(std::span<const uint8_t> received, AnalogModEquipment* out)
{
    return DecodeCharacters(received, kAmReadEquipment, out);
}

bool DecodeAnalogModSmcType(std::span<const uint8_t> received, uint8_t* out)
{
    return DecodeReply(received, kAmReadSmcType, out, [](ByteReader& r, uint8_t& type) {
        // The type is the third data byte, index 7 of the whole reply.
        r.Skip(2);
        type = r.U8();
    });
}

bool DecodeAnalogModSerial(std::span<const uint8_t> received, AnalogModSerial* out)
{
    return DecodeCharacters(received, kAmReadSerial, out);
}

bool DecodeAnalogModDate(std::span<const uint8_t> received, AnalogModDate* out)
{
    return DecodeCharacters(received, kAmReadDate, out);
}

bool AnalogModFrequencyUnits(double mhz, uint32_t* units)
{
    const double exact = mhz * kFrequencyUnitsPerMhz;
    // Written as a negated comparison so that NaN is refused along with negative values. *units
    // stays unchanged on every refusal.
    if (!(exact >= 0))
        return false;
    const uint32_t scaled = ScaleToUnits(mhz, kFrequencyUnitsPerMhz);
    // Past 32 bits the field would keep only the low bits: far below the value.
    if (double(scaled) < exact - 1)
        return false;
    *units = scaled;
    return true;
}

uint8_t AnalogModAttenuationUnits(double dB)
{
    // Half-decibel steps: 10.5 dB is 21 units, and the byte reaches up to 127.5 dB.
    return uint8_t(ScaleToUnits(dB, kAttenuationUnitsPerDb));
}

uint8_t AnalogModAvRatioUnits(double magnitudeDb)
{
    // The ratio is passed without its minus sign and counted in half decibels above 8: 12.5 gives
    // (12.5 - 8) * 2 = 9, and AnalogModAvRatioDb turns 9 back into -12.5. Values between steps are
    // cut, so 12.7 gives 9 as well. The byte holds magnitudes from 8 to 135.5.
    return uint8_t(int(std::trunc((float(magnitudeDb) - float(kAvRatioBaseDb)) * 2.0f)));
}

double AnalogModAvRatioDb(uint8_t units)
{
    return -(units * 0.5 + kAvRatioBaseDb);
}

double AnalogModFrequencyMhz(uint32_t units)
{
    return UnitsToShown(units, TUnitScale { kFrequencyUnitsPerMhz });
}

double AnalogModAttenuationDb(uint8_t units)
{
    return UnitsToShown(units, TUnitScale { kAttenuationUnitsPerDb });
}

double AnalogModVideoDepthPercent(uint16_t units)
{
    return UnitsToShown(units, TUnitScale { kVideoDepthUnitsPerPercent });
}

bool AnalogModSerialPayload(const QString& text, AnalogModSerial* out)
{
    if (text.size() > int(kAmSerialLength) || !IsAscii(text))
        return false;
    // Short text is filled at its end with the character '0', not with zero bytes; empty text
    // becomes all '0'. Longer text was refused above rather than cut.
    const QByteArray bytes = text.toLatin1().leftJustified(int(kAmSerialLength), '0');
    if (out)
        std::copy(bytes.begin(), bytes.end(), out->begin());
    return true;
}

bool AnalogModDatePayload(const QString& text, AnalogModDate* out)
{
    // Unlike the serial number, a date that is too short is refused and a longer one is cut. The
    // ASCII test covers the whole text, including the part cut off.
    if (text.size() < int(kAmDateLength) || !IsAscii(text))
        return false;
    const QByteArray bytes = text.left(int(kAmDateLength)).toLatin1();
    // With a null out the call only tells whether the text would be accepted;
    // AnalogModSerialPayload works the same way.
    if (out)
        std::copy(bytes.begin(), bytes.end(), out->begin());
    return true;
}

QString AnalogModText(std::span<const uint8_t> bytes)
{
    // The text ends at the first zero byte, or takes the whole span when there is none.
    const auto end = std::find(bytes.begin(), bytes.end(), uint8_t(0));
    return StoredText(QByteArray(reinterpret_cast<const char*>(bytes.data()), int(end - bytes.begin())));
}

QString AnalogModDigitsText(std::span<const uint8_t> bytes)
{
    QString text;
    for (uint8_t b : bytes)
        text += QString::number(int(b) - '0');
    return text;
}

QString AnalogModDateText(std::span<const uint8_t> bytes)
{
    QString text;
    // Any byte below '0' is shown as a slash, so '-' (45) and '.' (46) both become one, while '7'
    // (55) is shown as 7.
    for (uint8_t b : bytes)
        text += b < '0' ? QStringLiteral("/") : QString::number(int(b) - '0');
    return text;
}

AmOutcome AnalogModWrite(SerialLine& line, const AnalogModSerialFrame& frame, std::size_t room)
{
    // Bytes left from an earlier exchange would otherwise be taken for this answer.
    line.PurgeReceive();
    line.Write(frame.View());
    // More bytes waiting than the caller has room for cannot be the expected answer; they are
    // dropped so that the next exchange starts with an empty queue.
    if (line.QueueCount() > room) {
        line.PurgeReceive();
        return AmOutcome::QueueOverfull;
    }
    std::array<uint8_t, kAmMaxRoom> reply {};
    // The limit guards the array, since first() must not be asked for more than the span holds.
    const std::size_t count = line.Read(std::span<uint8_t>(reply).first(std::min(room, reply.size())));
    // The device acknowledges every write alike, whatever its command.
    static constexpr uint8_t kAcknowledged[] = { kDle, kAck };
    return CheckAnswer(std::span<const uint8_t>(reply).first(count), kAcknowledged) == ExchangeStatus::Sent
               ? AmOutcome::Done
               : AmOutcome::Failed;
}

AnalogModReply AnalogModRead(SerialLine& line, uint16_t address, uint8_t command, std::size_t room,
                             const SerialTimeouts* shortTimeouts)
{
    AnalogModReply reply;
    line.PurgeReceive();
    line.Write(MakeAnalogModFrame(address, command).View());
    if (line.QueueCount() > room) {
        line.PurgeReceive();
        reply.Outcome = AmOutcome::QueueOverfull;
        return reply;
    }
    // Set only now, just before the read they are meant for. They stay on the line after the
    // return, so a caller needing other timeouts must set them again.
    if (shortTimeouts)
        line.SetReadTimeouts(*shortTimeouts);
    reply.Count = line.Read(std::span<uint8_t>(reply.Bytes).first(std::min(room, reply.Bytes.size())));
    // The address is compared too, so an answer from another device on the line counts as Failed.
    // Count and the bytes read are kept even then.
    reply.Outcome = AnalogModReplyAccepted(reply.View(), address, command) ? AmOutcome::Done : AmOutcome::Failed;
    return reply;
}
