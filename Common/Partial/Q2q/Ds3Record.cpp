/*
 * Turns the DS3 adaptor's status datagram into a Ds3Status, its packet counts into rate texts, and
 * a pair of modes into a set command. Ds3ReadStatus asks and then decodes, Ds3RateText formats
 * what Ds3RateKbps computes, and no state is kept between calls.
 */
#include "Partial/Q2q/Ds3Record.h"

#include "z/bytes.h"

#include <array>
#include <cstdlib>

namespace {

constexpr auto Ds3StatusFields = [](auto& c, auto& s) {
    FieldBytes(c, s.Header);
    FieldU8(c, s.Ds3ToAsiMode);
    FieldU8(c, s.AsiToDs3Mode);
    FieldU8(c, s.Ds3ToAsiLock);
    FieldU8(c, s.AsiToDs3Lock);
};

} // namespace

bool DecodeDs3Status(std::span<const uint8_t> in, Ds3Status* status)
{
    ByteReader r = RecordReader(in, kDs3StatusSize);
    Ds3Status decoded;
    Ds3StatusFields(r, decoded);
    decoded.Ds3ToAsiCount = int16_t(r.Le16());
    decoded.AsiToDs3Count = int16_t(r.Le16());
    // The fields take 3 + 4 + 2 * 2 = 11 bytes, exactly kDs3StatusSize; a field added without
    // changing that size would make this check fail.
    if (!r.AtEnd())
        return false;
    *status = decoded;
    return true;
}

QString Ds3LockText(uint8_t lock)
{
    return lock == 1 ? QStringLiteral("Lock") : QStringLiteral("Un Lock");
}

int Ds3RateKbps(int16_t count)
{
    // The shift floors (toward minus infinity), the division truncates (toward zero).
    const int x = (int(count) * 1504) >> 10;
    // A count of 1000 gives 1468, then 1433; -1000 gives -1469, then -1434.
    return x * 125 / 128;
}

QString Ds3RateText(int16_t count)
{
    const int r = Ds3RateKbps(count);
    if (r == 0)
        return QStringLiteral("0.0");
    const int whole = std::abs(r) / 1000;
    // Padding keeps the place value: 1050 leaves "050", trimmed to "05", so the text is 1.05 and
    // not 1.5.
    QString fraction = QString::number(std::abs(r) % 1000).rightJustified(3, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString text = r < 0 ? QStringLiteral("-") : QString();
    if (whole != 0)
        text += QString::number(whole);
    if (!fraction.isEmpty())
        text += QLatin1Char('.') + fraction;
    return text;
}

ExchangeResult Ds3ReadStatus(const Peer& peer, Ds3Status* status, int timeoutMs)
{
    std::array<uint8_t, 64> reply {};
    const ExchangeResult result = Ask(peer, kDs3StatusCmd, kDs3StatusCmd, reply, timeoutMs, kDs3StatusSize);
    // Ask was given kDs3StatusSize as the least length, so the decoder's own result is not needed
    // here.
    if (result)
        DecodeDs3Status(std::span<const uint8_t>(reply).first(std::size_t(result.length)), status);
    return result;
}

ExchangeResult Ds3SetModes(const Peer& peer, uint8_t ds3ToAsi, uint8_t asiToDs3, int timeoutMs)
{
    const uint8_t request[] = { kDs3ModeSetCmd[0], kDs3ModeSetCmd[1], kDs3ModeSetCmd[2], ds3ToAsi, asiToDs3 };
    std::array<uint8_t, 64> reply {};
    return Ask(peer, request, kDs3ModeSetCmd, reply, timeoutMs);
}
