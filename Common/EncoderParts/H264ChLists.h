#pragma once
// The lists every channel of the H.264 (0x66, 0x87) and SPTS (0x71, 0x73) 4-in-1 encoders
// shows alike, whichever twin: the text shown and the code on the wire. The lists that
// differ between the twins are their records' (D66Record.h, D71Record.h). Plain data: a
// record or a frame may include it.
#include "z/namevalue.h"

inline constexpr TNameValue kH264BitrateCtrlModes[] = { { "CBR", 0 }, { "VBR", 1 } };
inline constexpr TNameValue kH264AudioLayers[] = { { "layer1", 0 }, { "layer2", 1 } };
inline constexpr TNameValue kH264AudioEsModes[] = {
    { "Stereo", 0 }, { "Joint Stereo", 1 }, { "Dual Channel", 2 }, { "Single Channel", 3 } };
