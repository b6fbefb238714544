/*
 * Converts the 92-byte parameter record to and from its wire bytes, and its settings to and from
 * INI text. D75Fields fixes the wire layout for both directions, and the two key tables do the
 * same for the file, so writer and parser use the same names and fields. ParseD75Config looks up
 * each key with Value, converts it, and hands over the result only when all of them passed.
 */
#include "Partial/D75/D75Record.h"

#include "z/program.h"
#include "z/udp.h"

#include <QList>

#include <arpa/inet.h>
#include <optional>

namespace {

// The order of these lines is the wire layout. Two words, two half words and nineteen minus one
// further words make 8 + 4 + 72 = 84 bytes, and the eight reserved bytes bring it to 92, which
// must stay equal to kD75ParamsSize.
constexpr auto D75Fields = [](auto& c, auto& p) {
    FieldLe32(c, p.Pid);
    FieldLe32(c, p.PowSet);
    FieldLe16(c, p.Streng);
    FieldLe16(c, p.Quality);
    FieldLe32(c, p.IpAddr);
    FieldLe32(c, p.IpMask);
    FieldLe32(c, p.IpGateAddr);
    FieldLe32(c, p.UserServiceCtrl);
    FieldLe32(c, p.BandRateCtrl);
    FieldLe32(c, p.RxFrames);
    FieldLe32(c, p.TxFrames);
    FieldLe32(c, p.RxOctets);
    FieldLe32(c, p.TxOctets);
    FieldLe32(c, p.RxErrorFrames);
    FieldLe32(c, p.TxErrorFrames);
    FieldLe32(c, p.RxErrorOctets);
    FieldLe32(c, p.TxErrorOctets);
    FieldLe32(c, p.ClearCnt);
    FieldLe32(c, p.TxRefch);
    FieldLe32(c, p.TxRefdata);
    FieldLe32(c, p.RxRefch);
    FieldLe32(c, p.RxRefdata);
    FieldBytes(c, p.Reserved84);
};

constexpr char kSection[] = "Params";

// The integer keys of the file and the fields they hold, in the file's order.
struct TIntKey {
    // The member pointer lets one loop write the keys and another parse them, so a new integer
    // setting needs just one row in the table.
    const char* Key;
    uint32_t D75Params::*Field;
};
constexpr TIntKey kIntKeys[] = {
    { "powSet", &D75Params::PowSet },
    { "refch0", &D75Params::TxRefch },
    { "refch1", &D75Params::RxRefch },
    { "bandRateCtrl", &D75Params::BandRateCtrl },
    { "userServiceCtrl", &D75Params::UserServiceCtrl },
    { "clearCnt", &D75Params::ClearCnt },
};
constexpr TIntKey kAddressKeys[] = {
    { "ipaddr", &D75Params::IpAddr },
    { "ipmask", &D75Params::IpMask },
    { "ipgateaddr", &D75Params::IpGateAddr },
};

QByteArray DottedText(uint32_t address)
{
    return QByteArray::number(address >> 24) + '.' + QByteArray::number((address >> 16) & 0xFF) + '.'
        + QByteArray::number((address >> 8) & 0xFF) + '.' + QByteArray::number(address & 0xFF);
}

// The value of a key of section "Params" (the first one, as the profile routines take it).
std::optional<QByteArray> Value(QByteArrayView text, const char* key)
{
    // Nothing counts before the section header has been seen; keys above it are skipped.
    bool inSection = false;
    for (const QByteArray& raw : QByteArray(text.data(), text.size()).split('\n')) {
        // Trimming also removes the carriage return that splitting a CRLF file at '\n' leaves
        // behind.
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.startsWith('[')) {
            // Every header line sets the flag anew, so another section ends the search area. "[
            // params ]" matches; "[Params" without its bracket does not.
            inSection = line.endsWith(']') && line.mid(1, line.size() - 2).trimmed().compare(kSection, Qt::CaseInsensitive) == 0;
            continue;
        }
        // The first '=' divides the line, so a value may contain more of them, and eq > 0 drops
        // lines without a name. "pid=" yields an empty value, which differs from the nullopt of an
        // absent key.
        const qsizetype eq = line.indexOf('=');
        if (inSection && eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return std::nullopt;
}

// Decimal with an optional sign within 32 signed bits, or hexadecimal behind "0x" within
// 32 bits.
std::optional<uint32_t> IntValue(const QByteArray& text)
{
    bool ok = false;
    if (text.startsWith("0x") || text.startsWith("0X")) {
        const QByteArray digits = text.mid(2);
        // toUInt would accept a sign, so signed or missing digits are turned away first; ok then
        // stays false.
        const uint v = digits.isEmpty() || digits.startsWith('+') || digits.startsWith('-') ? 0 : digits.toUInt(&ok, 16);
        return ok ? std::optional<uint32_t>(v) : std::nullopt;
    }
    const int v = text.toInt(&ok, 10);
    // Matches the signed form D75ConfigText writes: 0xFFFFFFFF is saved as "-1" and comes back as
    // 0xFFFFFFFF.
    return ok ? std::optional<uint32_t>(uint32_t(v)) : std::nullopt;
}

} // namespace

D75Bytes EncodeD75Params(const D75Params& params)
{
    return EncodeRecord<kD75ParamsSize>(params, D75Fields);
}

bool DecodeD75Params(std::span<const uint8_t> in, D75Params* params)
{
    return DecodeRecord(in, kD75ParamsSize, params, D75Fields);
}

QByteArray D75ConfigText(const D75Params& params)
{
    // CRLF: the file is a Windows profile and is read there too.
    QByteArray text = QByteArray("[") + kSection + "]\r\n";
    // Written without a prefix: 0x1FFF becomes "1FFF".
    text += "pid=" + QByteArray::number(params.Pid, 16).toUpper() + "\r\n";
    for (const TIntKey& k : kIntKeys)
        text += QByteArray(k.Key) + '=' + QByteArray::number(int32_t(params.*k.Field)) + "\r\n";
    for (const TIntKey& k : kAddressKeys)
        text += QByteArray(k.Key) + '=' + DottedText(params.*k.Field) + "\r\n";
    return text;
}

bool ParseD75Config(QByteArrayView text, D75Params* params)
{
    // All values collect in this copy, so a failure at the last key still leaves *params
    // untouched.
    D75Params read = *params;
    const std::optional<QByteArray> pid = Value(text, "pid");
    if (!pid || pid->isEmpty())
        return false;
    try {
        // HexStrToInt reports bad text by throwing; the handler turns that into the same false as
        // a missing key.
        read.Pid = uint32_t(HexStrToInt(std::string_view(pid->constData(), size_t(pid->size()))));
    } catch (const EConvertError&) {
        return false;
    }
    for (const TIntKey& k : kIntKeys) {
        const std::optional<QByteArray> value = Value(text, k.Key);
        const std::optional<uint32_t> number = value ? IntValue(*value) : std::nullopt;
        if (!number)
            return false;
        read.*k.Field = *number;
    }
    for (const TIntKey& k : kAddressKeys) {
        const std::optional<QByteArray> value = Value(text, k.Key);
        in_addr address {};
        if (!value || !ParseIpv4(value->constData(), &address))
            return false;
        // in_addr is in network order. ntohl brings the first octet to the most significant byte,
        // the form the record keeps.
        read.*k.Field = ntohl(address.s_addr);
    }
    *params = read;
    return true;
}
