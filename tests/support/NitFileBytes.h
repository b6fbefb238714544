#pragma once
// A NIT editor file written out by hand: network 1 "DTV", private descriptor 0x5F "ABC",
// one cable entry (474 MHz) and one satellite entry, the 8-byte numbers at natural
// alignment. Shared by the codec tests and the editor frame tests.
#include "devsim/FakeDevice.h"

inline const devsim::Bytes kOneOfEachFile = devsim::Hex(
    "41 01 00 03 44 54 56 5F 03 41 42 43"
    " 01 00 00 00"
    "   01 00 01 00 00 00 00 00  00 00 00 00 00 A0 7D 40  00 03 00 00 00 00 00 00"
    "   00 00 00 00 00 80 1B 40  00 00 00 00 00 00 00 00"
    " 01 00 00 00"
    "   01 00 01 00 00 00 00 00  1F 85 EB 51 B8 7E 27 40  00 00 00 00 00 00 00 00"
    "   00 01 01 00 00 00 00 00  00 00 00 00 00 80 3B 40  00 00 00 00 00 00 00 00");
