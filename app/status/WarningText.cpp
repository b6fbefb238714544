/*
 * Turns a device's alarm code into the English text that the status reports show, by walking a
 * constant table from the top and stopping at the first match.
 */
#include "status/WarningText.h"

// Too many rows would not compile, but too few would leave zeroed rows at the end; a lookup of 0
// would still stop at "OK" first.
const WarningTextRow WarningTextTable[kWarningTextCount] = {
    { 0x00, "OK" },
    { 0x01, "0 Bit Rate" },
    { 0x02, "TS Overflow" },
    { 0x03, "No Video Input" },
    { 0x04, "Channel 1 No Video Input" },
    { 0x05, "Channel 2 No Video Input" },
    { 0x06, "Channel 3 No Video Input" },
    { 0x07, "Channel 4 No Video Input" },
    { 0x08, "Save Failed" },
    { 0x09, "All Channels Unused" },
    { 0x0A, "Channel 1 ECMG Connection Failed" },
    { 0x0B, "Channel 2 ECMG Connection Failed" },
    { 0x0C, "Channel 1 EMMG Unconnected" },
    { 0x0D, "Channel 2 EMMG Unconnected" },
    { 0x0E, "saving data" },
    { 0x0F, "parsing input signal" },
    { 0x11, "Channel 1 Out of sync" },
    { 0x18, "Channel 8 Out of sync" },
    { 0x30, "Channel 32 Out of sync" },
    { 0x91, "No Input TS" },
    { 0x92, "No Reference Clock" },
    { 0x93, "RF LO Lock" },
    { 0x94, "Device Internal Error" },
    { 0x101, "A Output 0 Bit Rate" },
    { 0x102, "B Output 0 Bit Rate" },
    { 0x103, "A Output EIT Lose" },
    { 0x104, "B Output EIT Lose" },
    { 0x105, "DEV79 CRC error" },
};

const char* GetWarningText(int32_t code)
{
    for (const WarningTextRow& row : WarningTextTable)
        if (row.Code == code)
            return row.Text;
    // 0x10 has no row, for example, and ApplyDeviceAlarms then reports "unknown error Code:16".
    return nullptr;
}
