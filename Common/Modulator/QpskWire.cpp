/*
 * Carries the QPSK modulator's parameters, output rate, NIT and PID filter. Parameters go through
 * one headed-record description for both directions, so encoding and decoding share the same field
 * order; the rate has its own decoder, run on an echoed reply. NIT and PID filter calls pass
 * straight to the shared functions, whose results come back unchanged.
 */
#include "Modulator/QpskWire.h"

#include "Modulator/EchoRead.h"
#include "Modulator/HeadedRecord.h"
#include "z/nit.h"
#include "z/pidfilter.h"
#include "z/bytes.h"

namespace {

// Wire order after the 3 head bytes: two 32-bit fields and six single bytes fill the 17 of
// kQpskParamsSize.
constexpr auto QpskRecordFields = [](auto& c, auto& p) {
    FieldLe32(c, p.Frequency);
    FieldLe32(c, p.SymbolRate);
    FieldU8(c, p.Reserved11);
    FieldU8(c, p.NitInsert);
    FieldU8(c, p.Fec);
    FieldU8(c, p.Reserved14);
    FieldU8(c, p.RfAttenuation);
    FieldU8(c, p.RollOff);
};

constexpr THeadedRecordWire<QpskParams, kQpskParamsSize, decltype(QpskRecordFields)> kQpskWire {
    kQpskGroup, kQpskReadCmd, kQpskWriteCmd, QpskRecordFields
};

} // namespace

QpskParamsBytes EncodeQpskParams(const QpskParams& params)
{
    return kQpskWire.Encode(params);
}

bool DecodeQpskReadReply(std::span<const uint8_t> reply, QpskParams* params)
{
    return kQpskWire.DecodeReadReply(reply, params);
}

ExchangeResult QpskReadParams(const SelectedPeer& peer, QpskParams* params, int timeoutMs)
{
    return kQpskWire.Read(peer, params, timeoutMs);
}

ExchangeResult QpskWriteParams(const SelectedPeer& peer, QpskParams params, int timeoutMs)
{
    return kQpskWire.Write(peer, params, timeoutMs);
}

bool DecodeQpskStatus(std::span<const uint8_t> reply, double* mbps)
{
    ByteReader r(reply);
    if (r.U8() != kQpskStatusCmd[0] || r.U8() != kQpskStatusCmd[1])
        return false;
    const uint32_t high = r.U8();
    const uint32_t low = r.Be16();
    // Checked before *mbps is written, so a reply cut short within the count leaves it untouched.
    if (!r.Ok())
        return false;
    // The multiplication binds before the shift: bytes 4C 4B 40 are 5000000, times 8 and >> 10 is
    // 39062, so 39.062 Mbit/s.
    const uint32_t v = ((high << 16) + low) * 8u >> 10;
    *mbps = v * 0.001;
    return true;
}

ExchangeResult QpskReadStatus(const SelectedPeer& peer, double* mbps, int timeoutMs)
{
    return ReadEchoed(peer, kQpskStatusCmd, kModulatorReplyRoom, timeoutMs,
                      [mbps](std::span<const uint8_t> reply) { return DecodeQpskStatus(reply, mbps); });
}

// The modulator takes its NIT and PID filter in the encoder-multiplexer's commands and
// time-outs.
ExchangeResult QpskSendNit(const SelectedPeer& peer, std::span<const uint8_t> packets)
{
    return SendNitDatagram(peer, packets);
}

ExchangeResult QpskReadPidFilter(const SelectedPeer& peer, std::vector<uint8_t>* block)
{
    return ReadPidFilterBlock(peer, block);
}

ExchangeResult QpskWritePidFilter(const SelectedPeer& peer, std::span<const uint8_t> block)
{
    return WritePidFilterBlock(peer, block);
}
