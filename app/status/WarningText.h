#pragma once
// The texts of the devices' alarm codes. English in both interface languages: the
// devices' manuals and the operators' logs use these words.
#include <cstdint>

struct WarningTextRow {
    int32_t Code;
    const char* Text;
};

constexpr int kWarningTextCount = 28;
extern const WarningTextRow WarningTextTable[kWarningTextCount];

// The text of the first row with the code, or null.
const char* GetWarningText(int32_t code);
