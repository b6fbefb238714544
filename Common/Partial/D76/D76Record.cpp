#include "Partial/D76/D76Record.h"

#include "z/bytes.h"
#include "z/requests.h"

void EncodeD76Params(const D76Params& params, uint8_t* out)
{
    out[0] = params.ModulateState;
    out[1] = params.RefenceClock;
    out[2] = params.InputSelect;
    out[3] = params.RollOff;
    out[4] = params.ConvRate;
    out[5] = params.PilotInsert;
    out[6] = params.ModuCodeSel;
    out[7] = params.Reserved7;
    PutLe32(out + 8, params.SymbolRate);
    PutLe32(out + 12, params.RF);
    PutLe32(out + 16, params.RF_ATT);
    PutLe32(out + 20, params.I_FineAdj);
    PutLe32(out + 24, params.Q_FineAdj);
    out[28] = params.I_CoarseAdj;
    out[29] = params.Q_CoarseAdj;
    out[30] = params.I_SelAB;
    out[31] = params.Q_SelAB;
    PutLe32(out + 32, params.I_DACOffset);
    PutLe32(out + 36, params.Q_DACOffset);
    out[40] = params.ModulateOn;
    out[41] = params.SpecInvert;
    out[42] = params.Reserved42[0];
    out[43] = params.Reserved42[1];
}

bool DecodeD76Params(const uint8_t* in, int length, D76Params* params)
{
    if (!in || length < kD76ParamsSize)
        return false;
    D76Params p;
    p.ModulateState = in[0];
    p.RefenceClock = in[1];
    p.InputSelect = in[2];
    p.RollOff = in[3];
    p.ConvRate = in[4];
    p.PilotInsert = in[5];
    p.ModuCodeSel = in[6];
    p.Reserved7 = in[7];
    p.SymbolRate = GetLe32(in + 8);
    p.RF = GetLe32(in + 12);
    p.RF_ATT = GetLe32(in + 16);
    p.I_FineAdj = GetLe32(in + 20);
    p.Q_FineAdj = GetLe32(in + 24);
    p.I_CoarseAdj = in[28];
    p.Q_CoarseAdj = in[29];
    p.I_SelAB = in[30];
    p.Q_SelAB = in[31];
    p.I_DACOffset = GetLe32(in + 32);
    p.Q_DACOffset = GetLe32(in + 36);
    p.ModulateOn = in[40];
    p.SpecInvert = in[41];
    p.Reserved42[0] = in[42];
    p.Reserved42[1] = in[43];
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

bool D76ReadParams(const char* ip, int port, D76Params* params)
{
    const uint8_t request[] = { 0x47, uint8_t(kD76Type), kD76CmdGetParams };
    uint8_t record[kD76ParamsSize];
    if (!ReadAfterEcho(ip, port, request, int(sizeof request), record, kD76ParamsSize, kD76GetTimeoutMs))
        return false;
    return DecodeD76Params(record, kD76ParamsSize, params);
}

bool D76WriteParams(const char* ip, const D76Params& params)
{
    const uint8_t header[] = { 0x47, uint8_t(kD76Type), kD76CmdSetParams };
    uint8_t record[kD76ParamsSize];
    EncodeD76Params(params, record);
    return WriteWithEchoSelPort(ip, header, int(sizeof header), record, kD76ParamsSize);
}
