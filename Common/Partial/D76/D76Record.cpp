#include "Partial/D76/D76Record.h"

#include "z/bytes.h"
#include "z/requests.h"

#include <algorithm>
#include <type_traits>

namespace {

// One field list for both directions, so the two can never disagree on the order.
template <typename Cursor, typename Params>
void D76Fields(Cursor& c, Params& p)
{
    auto u8 = [&c](auto& field) {
        if constexpr (std::is_const_v<std::remove_reference_t<decltype(field)>>)
            c.U8(field);
        else
            field = c.U8();
    };
    auto le32 = [&c](auto& field) {
        if constexpr (std::is_const_v<std::remove_reference_t<decltype(field)>>)
            c.Le32(field);
        else
            field = c.Le32();
    };
    u8(p.ModulateState);
    u8(p.RefenceClock);
    u8(p.InputSelect);
    u8(p.RollOff);
    u8(p.ConvRate);
    u8(p.PilotInsert);
    u8(p.ModuCodeSel);
    u8(p.Reserved7);
    le32(p.SymbolRate);
    le32(p.RF);
    le32(p.RF_ATT);
    le32(p.I_FineAdj);
    le32(p.Q_FineAdj);
    u8(p.I_CoarseAdj);
    u8(p.Q_CoarseAdj);
    u8(p.I_SelAB);
    u8(p.Q_SelAB);
    le32(p.I_DACOffset);
    le32(p.Q_DACOffset);
    u8(p.ModulateOn);
    u8(p.SpecInvert);
    u8(p.Reserved42[0]);
    u8(p.Reserved42[1]);
}

} // namespace

D76Bytes EncodeD76Params(const D76Params& params)
{
    D76Bytes out {};
    ByteWriter w(out);
    D76Fields(w, params);
    return out;
}

bool DecodeD76Params(std::span<const uint8_t> in, D76Params* params)
{
    ByteReader r(in.first(std::min(in.size(), std::size_t(kD76ParamsSize))));
    D76Params p;
    D76Fields(r, p);
    if (!r.AtEnd())
        return false;
    *params = p;
    return true;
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
    if (result)
        DecodeD76Params(record, params);
    return result;
}

ExchangeResult D76WriteParams(const SelectedPeer& peer, const D76Params& params)
{
    const uint8_t header[] = { 0x47, uint8_t(kD76Type), kD76CmdSetParams };
    return WriteWithEcho(peer, header, EncodeD76Params(params));
}
