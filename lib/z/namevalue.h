#pragma once
// One row of a code table: the text a list shows and the code that travels on the wire.
#include <cstdint>

struct TNameValue {
    const char* Name;
    int32_t Value;
};
