/*
 * Turns the gateway's settings into request bytes and its replies back into values. Each read goes
 * through ReadDecoded, which adds a decoding step to Exchange; a write calls Exchange itself and
 * is judged by the echoed head alone. Decoding starts only after Exchange has accepted the reply,
 * so a timeout or a wrong echo never reaches the caller's output. ProbeTsOverIp stands apart: its
 * head is 2 bytes and it calls Ask directly. No state is kept between calls.
 */
#include "Partial/TsOverIp/TsOverIpRecord.h"

#include "z/bytes.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint8_t kLead = 0x47;
constexpr uint8_t kCmdReadParams = 0x03;
constexpr uint8_t kCmdWriteParams = 0x04;
constexpr uint8_t kCmdReadRates = 0x05;
constexpr uint8_t kCmdReadEncrypt = 0x13;
constexpr uint8_t kCmdWriteEncrypt = 0x14;
constexpr uint8_t kCmdReadPassword = 0x15;
constexpr uint8_t kCmdWritePassword = 0x16;
constexpr int kDefaultTimeoutMs = 500;
constexpr int kSwitchTimeoutMs = 300;
constexpr int kReplyRoom = 1024;
constexpr int kRatesSize = 8;

// One field list for both directions: EncodeRecord and DecodeRecord walk it alike, so their order
// and widths cannot drift apart. The widths 4 + 2 + 1 + 1 make up the 8 of kTsOverIpParamsSize; a
// field added here needs that constant raised too.
constexpr auto ParamFields = [](auto& c, auto& p) {
    FieldBytes(c, p.DestIp);
    FieldLe16(c, p.DestPort);
    FieldU8(c, p.Direction);
    FieldU8(c, p.Protocol);
};

// One exchange whose reply must repeat the 3-byte head and hold `length` bytes; the reply
// in *reply.
ExchangeResult Exchange(const SelectedPeer& peer, std::span<const uint8_t> request, int timeoutMs,
                        std::vector<uint8_t>* reply, std::size_t length = kTsOverIpHead)
{
    std::vector<uint8_t> room(kReplyRoom);
    // Only the first 3 bytes are expected back, so a write's payload need not be echoed. The
    // request must hold at least those 3 bytes, or first() is undefined.
    const ExchangeResult r = Ask(peer, request, request.first(kTsOverIpHead), room, timeoutMs, length);
    if (!r)
        return r;
    // Cut to what arrived, so that the decoders' size checks count received bytes and not the
    // buffer's zero filling.
    room.resize(std::size_t(r.length));
    *reply = std::move(room);
    return r;
}

// One read whose reply must repeat the command, hold `length` bytes and decode.
template <class Decode>
ExchangeResult ReadDecoded(const SelectedPeer& peer, uint8_t command, int timeoutMs, std::size_t length,
                           Decode decode)
{
    const uint8_t request[] = { kLead, kTsOverIpGroup, command };
    std::vector<uint8_t> reply;
    const ExchangeResult r = Exchange(peer, request, timeoutMs, &reply, length);
    if (!r)
        return r;
    // A reply that passed the echo and length check but does not decode is reported as ShortReply,
    // with its real length kept.
    if (!decode(std::span<const uint8_t>(reply)))
        return { ExchangeStatus::ShortReply, r.length };
    return r;
}

} // namespace

TsOverIpBytes EncodeTsOverIpParams(const TsOverIpParams& params)
{
    return EncodeRecord<kTsOverIpParamsSize>(params, ParamFields);
}

bool DecodeTsOverIpParams(std::span<const uint8_t> in, TsOverIpParams* params)
{
    return DecodeRecord(in, kTsOverIpParamsSize, params, ParamFields);
}

bool DecodeTsOverIpRates(std::span<const uint8_t> reply, TsOverIpRates* rates)
{
    const uint8_t head[] = { kLead, kTsOverIpGroup, kCmdReadRates };
    // Checked here as well because this decoder can be called with any bytes. It must come before
    // subspan, which needs the head to be there: 3 + 8 = 11 bytes in all.
    if (CheckAnswer(reply, head, kTsOverIpHead + kRatesSize) != ExchangeStatus::Sent)
        return false;
    ByteReader r = RecordReader(reply.subspan(kTsOverIpHead), kRatesSize);
    TsOverIpRates read;
    // Integer division drops the remainder: bytes 00 00 30 39 are 12345 and give 12.
    read.Ip2Asi = r.Be32() / 1000u;
    read.Asi2Ip = r.Be32() / 1000u;
    if (!r.AtEnd())
        return false;
    *rates = read;
    return true;
}

ExchangeResult ReadTsOverIpParams(const SelectedPeer& peer, TsOverIpParams* params)
{
    // The length asked for is 3 + 8 = 11, so the part after the head holds a whole record when the
    // lambda runs.
    return ReadDecoded(peer, kCmdReadParams, kDefaultTimeoutMs, kTsOverIpHead + kTsOverIpParamsSize, [params](std::span<const uint8_t> reply) {
        return DecodeTsOverIpParams(reply.subspan(kTsOverIpHead), params);
    });
}

ExchangeResult WriteTsOverIpParams(const SelectedPeer& peer, const TsOverIpParams& params)
{
    // The three values fill the head and the other 8 bytes start as zero until the record is
    // copied over them.
    std::array<uint8_t, kTsOverIpHead + kTsOverIpParamsSize> request { kLead, kTsOverIpGroup, kCmdWriteParams };
    const TsOverIpBytes record = EncodeTsOverIpParams(params);
    std::copy(record.begin(), record.end(), request.begin() + kTsOverIpHead);
    std::vector<uint8_t> reply;
    return Exchange(peer, request, kDefaultTimeoutMs, &reply);
}

ExchangeResult ReadTsOverIpRates(const SelectedPeer& peer, TsOverIpRates* rates)
{
    return ReadDecoded(peer, kCmdReadRates, kDefaultTimeoutMs, kTsOverIpHead + kRatesSize,
                       [rates](std::span<const uint8_t> reply) { return DecodeTsOverIpRates(reply, rates); });
}

ExchangeResult ReadTsOverIpEncrypt(const SelectedPeer& peer, bool* on)
{
    return ReadDecoded(peer, kCmdReadEncrypt, kSwitchTimeoutMs, kTsOverIpHead + 1, [on](std::span<const uint8_t> reply) {
        ByteReader r(reply.subspan(kTsOverIpHead));
        const bool set = r.U8() != 0;
        // The byte is read first and judged afterwards: *on changes only if the reader did not run
        // past the end.
        if (r.Ok())
            *on = set;
        return r.Ok();
    });
}

ExchangeResult WriteTsOverIpEncrypt(const SelectedPeer& peer, bool on)
{
    const uint8_t request[] = { kLead, kTsOverIpGroup, kCmdWriteEncrypt, uint8_t(on ? 1 : 0) };
    std::vector<uint8_t> reply;
    return Exchange(peer, request, kSwitchTimeoutMs, &reply);
}

ExchangeResult ReadTsOverIpPassword(const SelectedPeer& peer, std::string* password)
{
    // The least length is the bare head, so a reply with nothing after it is accepted and gives an
    // empty password.
    return ReadDecoded(peer, kCmdReadPassword, kSwitchTimeoutMs, kTsOverIpHead, [password](std::span<const uint8_t> reply) {
        const auto field = reply.subspan(kTsOverIpHead);
        const auto text = field.first(std::min<std::size_t>(field.size(), kTsOverIpPasswordField));
        // Stops at the first zero: 61 62 00 63 gives "ab". Without a zero, find returns the end
        // and the whole capped field is taken.
        password->assign(text.begin(), std::find(text.begin(), text.end(), uint8_t(0)));
        return true;
    });
}

ExchangeResult WriteTsOverIpPassword(const SelectedPeer& peer, const std::string& password)
{
    // Must precede the copy below, which would otherwise run past the request. Exactly 255 bytes
    // still fit, and the field then has no closing zero.
    if (password.size() > std::size_t(kTsOverIpPasswordField))
        return { ExchangeStatus::NotSent, 0 };
    std::vector<uint8_t> request(kTsOverIpHead + kTsOverIpPasswordField, 0);
    request[0] = kLead;
    request[1] = kTsOverIpGroup;
    request[2] = kCmdWritePassword;
    std::copy(password.begin(), password.end(), request.begin() + kTsOverIpHead);
    std::vector<uint8_t> reply;
    return Exchange(peer, request, kSwitchTimeoutMs, &reply);
}

bool ProbeTsOverIp(const Peer& peer)
{
    const uint8_t request[] = { kLead, 0x0F };
    std::vector<uint8_t> reply(kReplyRoom);
    // Asks for 2 + 1 = 3 bytes, so that reply[2], the group code, has really been received when it
    // is compared.
    const ExchangeResult r = Ask(peer, request, request, reply, kDefaultTimeoutMs, sizeof request + 1);
    return r && reply[sizeof request] == kTsOverIpGroup;
}
