/*
 * Keeps a table of display names by type code and a registry of the types offered for new
 * equipment. An init call stores the enabled-type list, empties the registry and refills it from a
 * fixed set of codes that pass the list. Registry entries copy their name from the table at that
 * moment, so LoadDevTypeNames has to run before InitDevTypes or the entries get empty names.
 */
#include "z/devtypes.h"

#include "z/uitext.h"

#include <algorithm>
#include <vector>

QString DevTypeNameTable[kDevTypeNameCount];

namespace {

constexpr int kTypeNameResourceBase = 50000;
constexpr int kMaxResourceTextLength = 1023;
constexpr uint8_t kSoftSetEnd = 255;

// The enabled-type list as delivered: every type enabled.
constexpr uint8_t kSoftSetResource[] = { 0xFF, 0xFF };

// The program's copy of the enabled-type list; empty (nothing enabled) until InitDevTypes.
std::vector<uint8_t> g_softSet;

struct DevTypeRegistryEntry {
    QString Name;
    int Type;
};
std::vector<DevTypeRegistryEntry> DevTypeRegistry;

bool AppendDevType(int code)
{
    if (int(DevTypeRegistry.size()) >= kDevTypeRegistryCapacity)
        return false;
    DevTypeRegistry.push_back({ DevTypeName(code), code });
    return true;
}

const QString kNoName;

} // namespace

void LoadDevTypeNames()
{
    for (int code = 0; code < kDevTypeNameCount; ++code)
        DevTypeNameTable[code] = LoadResString(kTypeNameResourceBase + code).left(kMaxResourceTextLength);
}

void FreeDevTypeNameTable()
{
    for (QString& name : DevTypeNameTable)
        name.clear();
}

void FreeDevTypeNames() { FreeDevTypeNameTable(); }

const QString& DevTypeNameEntry(uint8_t code)
{
    return code < kDevTypeNameCount ? DevTypeNameTable[code] : kNoName;
}

QString DevTypeName(int code)
{
    return code >= 0 && code < kDevTypeNameCount ? DevTypeNameTable[code] : QString();
}

bool IsDevTypeEnabled(int code)
{
    if (!g_softSet.empty() && g_softSet.front() == kSoftSetEnd)
        return true;
    // With the list 2, 12, 255, 5 the codes 2 and 12 are enabled; 5 lies behind the end mark and
    // is not.
    for (uint8_t b : g_softSet) {
        if (b == kSoftSetEnd)
            break;
        if (b == code)
            return true;
    }
    return false;
}

bool RegisterDevType(int code, const QString& /*text*/)
{
    return IsDevTypeEnabled(code) && AppendDevType(code);
}

bool RegisterDevTypeNamed(const QString& /*name*/, int code) { return AppendDevType(code); }

void InitDevTypesFrom(const uint8_t* softSet, int length)
{
    // A negative length becomes 0, which leaves the list empty and therefore every type disabled.
    length = std::clamp(length, 0, kSoftSetCapacity);
    // The list must be stored before the loop below, because RegisterDevType tests each code
    // against it.
    g_softSet.assign(softSet, softSet + length);
    DevTypeRegistry.clear();
    for (int code : { 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 15, 16, 17 })
        RegisterDevType(code, QString());
}

void InitDevTypes() { InitDevTypesFrom(kSoftSetResource, int(sizeof kSoftSetResource)); }

int GetDevCount() { return int(DevTypeRegistry.size()); }

QString GetDevName(int index)
{
    return index >= 0 && index < GetDevCount() ? DevTypeRegistry[index].Name : QString();
}

int GetDevType(int index)
{
    return index >= 0 && index < GetDevCount() ? DevTypeRegistry[index].Type : 0;
}

void FreeDevTypes() { DevTypeRegistry.clear(); }
