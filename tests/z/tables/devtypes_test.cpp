/*
 * Checks which device type codes a soft-set list enables, which types are then offered, and how
 * codes map to names. The list, the registry of offered types and the name table are global state
 * behind free functions, so the fixture loads the names before each test and sets up the delivered
 * types again afterwards. Enabling and offering are separate: a code can be enabled without having
 * an entry in the registry.
 */
#include "z/devtypes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

class DevTypes : public ::testing::Test {
protected:
    void SetUp() override { LoadDevTypeNames(); }
    void TearDown() override { InitDevTypes(); }
    // Replaces the current list and registry, so cases can follow each other without a reset.
    static void Offer(const Bytes& softSet) { InitDevTypesFrom(softSet.data(), int(softSet.size())); }
    static std::vector<int> OfferedTypes()
    {
        std::vector<int> types;
        for (int i = 0; i < GetDevCount(); ++i)
            types.push_back(GetDevType(i));
        return types;
    }
};

struct SoftSetCase {
    const char* what;
    Bytes list;
    int code;
    bool enabled;
};

// The first kSoftSetCapacity bytes hold no terminator, so the list ends at the capacity and 0x11
// falls just outside it.
Bytes LongList()
{
    Bytes list(kSoftSetCapacity, 0x10);
    list.push_back(0x11);  // beyond what the program keeps
    return list;
}

TEST_F(DevTypes, EnabledTypesFollowTheSoftSetList)
{
    // 255 has two meanings: in first place it enables every code and the rest of the list no
    // longer matters; further on it ends the list, so the 3 in 01 FF 03 is not enabled.
    const SoftSetCase cases[] = {
        { "255 first enables every code", { 0xFF, 0xFF }, 0, true },
        { "255 first enables every code", { 0xFF, 0xFF }, 254, true },
        { "255 first enables every code", { 0xFF, 0x01 }, 0x70, true },
        { "listed code", { 0x01, 0x02, 0xFF }, 1, true },
        { "listed code", { 0x01, 0x02, 0xFF }, 2, true },
        { "code not listed", { 0x01, 0x02, 0xFF }, 0x70, false },
        { "code after the terminator", { 0x01, 0xFF, 0x03 }, 3, false },
        { "code 0 can be listed", { 0x00, 0xFF }, 0, true },
        { "list without terminator ends with its bytes", { 0x05, 0x06 }, 6, true },
        { "list without terminator ends with its bytes", { 0x05, 0x06 }, 7, false },
        { "empty list enables nothing", {}, 1, false },
        { "255 is never a listed code", { 0x01, 0xFF }, 255, false },
        { "long list kept up to its capacity", LongList(), 0x10, true },
        { "long list kept up to its capacity", LongList(), 0x11, false },
    };
    for (const SoftSetCase& c : cases) {
        Offer(c.list);
        EXPECT_EQ(IsDevTypeEnabled(c.code), c.enabled) << c.what << ", code " << c.code;
    }
}

TEST_F(DevTypes, DeliveredListOffersTheOlderTypesInOrder)
{
    InitDevTypes();
    EXPECT_TRUE(IsDevTypeEnabled(0));
    EXPECT_TRUE(IsDevTypeEnabled(254));
    EXPECT_EQ(OfferedTypes(), (std::vector<int> { 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 15, 16, 17 }));
    // Names are read by position, not by code: position 0 holds type 1 and position 14 holds type
    // 17, because 7 and 14 are left out.
    EXPECT_EQ(GetDevName(0), "Single Channel MPEG-2 Encoder");
    EXPECT_EQ(GetDevName(14), "4 Channels E1 Bidirectional Adapter");
}

TEST_F(DevTypes, ShortListOffersOnlyItsTypes)
{
    Offer({ 0x01, 0x02, 0xFF });
    EXPECT_EQ(OfferedTypes(), (std::vector<int> { 1, 2 }));
    EXPECT_FALSE(RegisterDevType(0x70, "ScramblerV2"));
    EXPECT_EQ(GetDevCount(), 2);
    // The main window's pages are offered whatever the list says.
    EXPECT_TRUE(RegisterDevTypeNamed("IP GateWay Mux", 0x69));
    EXPECT_EQ(GetDevType(2), 0x69);
    // The entry reads back under the name table's text for 0x69, not the text passed in.
    EXPECT_EQ(GetDevName(2), "IP GateWay mul");
}

TEST_F(DevTypes, RegistryRefusesEntriesBeyondItsCapacity)
{
    InitDevTypes();
    // The assertion also ends the loop: if an entry were refused too early, the count would stop
    // growing and the loop would never finish.
    while (GetDevCount() < kDevTypeRegistryCapacity)
        ASSERT_TRUE(RegisterDevTypeNamed(QString(), 0x70));
    EXPECT_FALSE(RegisterDevTypeNamed(QString(), 0x71));
    // The delivered list enables 0x71, so only the full registry can be the reason for this
    // refusal.
    EXPECT_FALSE(RegisterDevType(0x71, QString()));
    EXPECT_EQ(GetDevCount(), kDevTypeRegistryCapacity);
    // The capacity is one past the last valid position. Positions out of range give an empty name
    // or type 0.
    EXPECT_EQ(GetDevName(kDevTypeRegistryCapacity), "");
    EXPECT_EQ(GetDevType(-1), 0);
    FreeDevTypes();
    EXPECT_EQ(GetDevCount(), 0);
}

TEST_F(DevTypes, EveryCodeHasAName)
{
    const struct {
        int code;
        const char* name;
    } cases[] = {
        { 0x00, "Unknown" }, { 0x07, "Unknown" }, { 0x74, "Unname" }, { 0xFE, "Unknown" },
        { 0x02, "Single Output Multiplexer" }, { 0x64, "Freq Point" }, { 0x69, "IP GateWay mul" },
        { 0x70, "ScramblerV2" }, { 0x88, "4IN1 QAM Modulator" },
        { 0x12, "DVB-T Modulator" }, { 0x51, "ZMT-51 DVB-T Modulator" }, { 0x0C, "ZMT-0C Single Output Multiplexer" },
        { 0x85, "QAM Modulator With Two Channels DVB-S/S2 Demodulator and TS Multiplexing" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DevTypeName(c.code), c.name) << c.code;
        EXPECT_EQ(DevTypeNameEntry(uint8_t(c.code)), c.name) << c.code;
    }
    EXPECT_EQ(DevTypeName(255), "");
    EXPECT_EQ(DevTypeName(-1), "");
    EXPECT_EQ(DevTypeNameEntry(255), "");
    // Once the table is freed, even a known code gives an empty name; SetUp loads the table again
    // for the next test.
    FreeDevTypeNames();
    EXPECT_EQ(DevTypeName(0x70), "");
}

} // namespace
