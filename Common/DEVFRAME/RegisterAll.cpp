// The registration of every self-registering device page, in the order in which the pages
// appear (the order of their tab sheets and of the registry). Each page's own unit
// defines its routine; a page joins by enabling its one line in kPageRegistrations.
#include "DEVFRAME/DevRegistry.h"

#include "z/devtypes.h"

#include <vector>

// Each page's unit defines its routine.
void RegisterAtsc_t_modulatorFrame();  // 0x63 ATSC-T Modulator
void RegisterSDI_EncoderFrame();       // 0x62 Transcoder
void RegisterD66EncoderFrame();        // 0x66 H.264 Encoder 4In1
void RegisterD67Frame();               // 0x67 IP GateWay Rx
void RegisterD68Frame();               // 0x68 DTMB_T
void RegisterD69Frame();               // 0x69 IP GateWay Mux
void RegisterD70Frame();               // 0x70 ScramblerV2
void RegisterD71Frame();               // 0x71 H.264 Encoder 4In1 (SPTS)
void RegisterD72Frame();               // 0x72 IP GateWay Tx
void RegisterD51Frame();               // 0x51 COFDM Modulator
void RegisterD73Frame();               // 0x73 New 4in1 Encoder(SPTS)
void RegisterD75Frame();               // 0x75 Communications Machine
void RegisterD76Frame();               // 0x76 DVB S2 Modulator
void RegisterD77Frame();               // 0x77 HE-77 High Definition Encoder
void RegisterD79Frame();               // 0x79 MX-1279 IP Multiplexer
void RegisterD85Frame();               // 0x85 Dev English Name
void RegisterD86Frame();               // 0x86 IPQAM
void RegisterD83Frame();               // 0x83 ISDB
void RegisterD78Frame();               // 0x78 高清H264解码器
void RegisterD87Frame();               // 0x87 HE-87
void RegisterD88Frame();               // 0x88 4IN1 QAM Modulator

namespace {

struct TPageRegistration {
    int Type;              // the type code the routine registers, checked by the tests
    void (*Register)();
};

// One line per page, in the fixed order of registration.
const TPageRegistration kPageRegistrations[] = {
    { 0x63, RegisterAtsc_t_modulatorFrame },
    { 0x62, RegisterSDI_EncoderFrame },
    { 0x66, RegisterD66EncoderFrame },
    { 0x67, RegisterD67Frame },
    { 0x68, RegisterD68Frame },
    { 0x69, RegisterD69Frame },
    { 0x70, RegisterD70Frame },
    { 0x71, RegisterD71Frame },
    { 0x72, RegisterD72Frame },
    { 0x51, RegisterD51Frame },
    { 0x73, RegisterD73Frame },
    { 0x75, RegisterD75Frame },
    { 0x76, RegisterD76Frame },
    { 0x77, RegisterD77Frame },
    { 0x79, RegisterD79Frame },
    { 0x85, RegisterD85Frame },
    { 0x86, RegisterD86Frame },
    { 0x83, RegisterD83Frame },
    { 0x78, RegisterD78Frame },
    { 0x87, RegisterD87Frame },
    { 0x88, RegisterD88Frame },
};

} // namespace

std::vector<int> EnabledDeviceFrameTypes()
{
    std::vector<int> types;
    for (const TPageRegistration& page : kPageRegistrations)
        types.push_back(page.Type);
    return types;
}

void RegisterAllDeviceFrames()
{
    LoadDevTypeNames();
    for (const TPageRegistration& page : kPageRegistrations)
        page.Register();
}
