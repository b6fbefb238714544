/*
 * Turns the modulator's parameters into 44 wire bytes and back, and runs the two exchanges that
 * carry them. One field list drives both directions, so encoding and decoding cannot disagree on
 * order or width.
 */
#include "Partial/D76/D76Record.h"

#include "z/bytes.h"
#include "z/requests.h"

namespace {

// The record in wire order, for both directions (see FieldU8 in z/bytes.h).
constexpr auto D76Fields = [](auto& c, auto& p) {
    // The order here is the wire layout: eight bytes (offsets 0 to 7), five 32-bit values (8 to
    // 27), four bytes (28 to 31), two 32-bit values (32 to 39) and four bytes (40 to 43), 44 in
    // all. A field added or moved shifts those after it.
    FieldU8(c, p.ModulateState);
    FieldU8(c, p.RefenceClock);
    FieldU8(c, p.InputSelect);
    FieldU8(c, p.RollOff);
    FieldU8(c, p.ConvRate);
    FieldU8(c, p.PilotInsert);
    FieldU8(c, p.ModuCodeSel);
    FieldU8(c, p.Reserved7);
    FieldLe32(c, p.SymbolRate);
    FieldLe32(c, p.RF);
    FieldLe32(c, p.RF_ATT);
    FieldLe32(c, p.I_FineAdj);
    FieldLe32(c, p.Q_FineAdj);
    FieldU8(c, p.I_CoarseAdj);
    FieldU8(c, p.Q_CoarseAdj);
    FieldU8(c, p.I_SelAB);
    FieldU8(c, p.Q_SelAB);
    FieldLe32(c, p.I_DACOffset);
    FieldLe32(c, p.Q_DACOffset);
    FieldU8(c, p.ModulateOn);
    FieldU8(c, p.SpecInvert);
    FieldU8(c, p.Reserved42[0]);
    FieldU8(c, p.Reserved42[1]);
};

} // namespace

D76Bytes EncodeD76Params(const D76Params& params)
{
    return EncodeRecord<kD76ParamsSize>(params, D76Fields);
}

bool DecodeD76Params(std::span<const uint8_t> in, D76Params* params)
{
    return DecodeRecord(in, kD76ParamsSize, params, D76Fields);
}

D76Options D76ModCodOptions(int modeCode)
{
    switch (modeCode) {
    case kD76ModeDvbS2Qpsk: return kD76ModCodQpsk;
    case kD76ModeDvbS28Psk: return kD76ModCod8Psk;
    default: return {};
    }
}

bool D76SymbolRateMax(int modeCode, double* maxMsym)
{
    switch (modeCode) {
    case kD76ModeDvbS:
    case kD76ModeDvbS2Qpsk: *maxMsym = 45; return true;
    case kD76ModeDvbS28Psk: *maxMsym = 30; return true;
    default: return false;
    }
}

ExchangeResult D76ReadParams(const Peer& peer, D76Params* params)
{
    const uint8_t request[] = { 0x47, uint8_t(kD76Type), kD76CmdGetParams };
    D76Bytes record;
    const ExchangeResult result = ReadAfterEcho(peer, request, record, kD76GetTimeoutMs);
    // The record array has exactly kD76ParamsSize bytes, so the decode cannot come up short and
    // its result needs no check.
    if (result)
        DecodeD76Params(record, params);
    return result;
}

ExchangeResult D76WriteParams(const SelectedPeer& peer, const D76Params& params)
{
    const uint8_t header[] = { 0x47, uint8_t(kD76Type), kD76CmdSetParams };
    return WriteWithEcho(peer, header, EncodeD76Params(params));
}
