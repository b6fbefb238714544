#pragma once
// The device pages that the main window creates itself rather than through the page
// registry: each is built by its page unit's factory, on a sheet named after its enabled
// type code. The program entry installs the factories of the pages that exist; a page
// whose factory is null gets no sheet, and its devices show no page.
#include "DEVFRAME/DevRegistry.h"

struct TInlinePageFactories {
    TDevFrameFactory AnalogModulator = nullptr;        // TfmAnalogModulator, enabled code 10
    TDevFrameFactory TsOverIp = nullptr;               // TfmTsOverIp, 14
    TDevFrameFactory E1Adapter = nullptr;              // TfmE1Adapter, 17 (held by the window)
    TDevFrameFactory QpskToTransMux = nullptr;         // TfmQpskToTransMux, 16 (held by the window)
    TDevFrameFactory DvbtEuro = nullptr;               // TfmDvb_t_euro, 83, tree type 18
    TDevFrameFactory DvbtChina = nullptr;              // TfmDvb_t_china, 84, tree type 19
    TDevFrameFactory SfnAdapter = nullptr;             // TfmSFN_AdapterFrame, 85, tree type 20
    TDevFrameFactory IpEncoder = nullptr;              // TfmIp_Encoder, 21
    TDevFrameFactory New4In1Encoder = nullptr;         // TfmNew4In1Encoder, 87
    TDevFrameFactory Ds3QamModulator = nullptr;        // TfmDs3QamModulator, 23
    TDevFrameFactory IpDecoder = nullptr;              // TfmIpDecoder, 89
    TDevFrameFactory Mul12In2Out = nullptr;            // TfmMul12In2Out, 96
    TDevFrameFactory HighDefinitionEncoder = nullptr;  // TfmHigh_definition_encoder, 97
};

// The factories the main window's creation uses.
TInlinePageFactories& InlinePageFactories();
// Installs the factories of the pages the program has (called by the program entry).
void InstallInlinePages();
