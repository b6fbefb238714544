#pragma once
// Device-type tables: the display name of every type code (string resources 50000 + code)
// and DevTypeRegistry, the types the operator may choose when adding equipment, filtered
// by the enabled-type list "SOFT_SET" (type codes ended by 255; 255 first enables every
// type). Filled at start on the user-interface thread and read there.
#include <QString>
#include <cstdint>

constexpr int kDevTypeNameCount = 255;         // codes 0 to 254
constexpr int kDevTypeRegistryCapacity = 128;
constexpr int kSoftSetCapacity = 256;

// Display name of every type code, filled by LoadDevTypeNames.
extern QString DevTypeNameTable[kDevTypeNameCount];

void LoadDevTypeNames();
void FreeDevTypeNameTable();
void FreeDevTypeNames();
// The table's text for the code; empty for 255, which has no entry.
const QString& DevTypeNameEntry(uint8_t code);
// As DevTypeNameEntry; empty for a code outside 0..254.
QString DevTypeName(int code);

// True when the first byte of the enabled-type list is 255, otherwise when the code is one
// of the bytes before the first 255 (or before the end of a list without one).
bool IsDevTypeEnabled(int code);

// Appends {DevTypeName(code), code} to DevTypeRegistry when the type is enabled; the text
// is not used. False when nothing was added (disabled type or full registry).
bool RegisterDevType(int code, const QString& text);
// Appends {DevTypeName(code), code} whatever the enabled-type list says: the registry
// always shows the resource names, not the name given. False when the registry is full.
bool RegisterDevTypeNamed(const QString& name, int code);

// Takes the enabled-type list delivered with the program, empties the registry and offers
// the enabled older types 1 to 6, 8 to 13, 15 to 17.
void InitDevTypes();
// InitDevTypes with another enabled-type list (at most kSoftSetCapacity bytes are kept).
void InitDevTypesFrom(const uint8_t* softSet, int length);

int GetDevCount();
// Callers pass an index below GetDevCount(); any other index gives "" and 0.
QString GetDevName(int index);
int GetDevType(int index);
void FreeDevTypes();
