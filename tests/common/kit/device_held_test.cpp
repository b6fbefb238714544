// A value a page keeps for the device it shows goes back to its value as made whenever the
// page forgets its device: a small one, a list, and tables large enough to be kept apart, made
// empty or with a value of their own, changed by Edit or by Set, forgotten once or again.
#include "DEVFRAME/RecordExchange.h"

#include <QObject>
#include <QStringList>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Program tables for a few channels: large and plain, so kept apart from the page.
struct Tables {
    int32_t count[4];
    uint8_t rows[4][8 * 1024];
};
static_assert(held_detail::kLargePlain<Tables>);

Tables TablesWith(int32_t count, uint8_t fill)
{
    Tables t {};
    for (int32_t& c : t.count)
        c = count;
    std::memset(t.rows, fill, sizeof t.rows);
    return t;
}

bool Same(const Tables& a, const Tables& b) { return std::memcmp(&a, &b, sizeof(Tables)) == 0; }

// Tables whose rows start with a value of their own: a value-initialised one is not all zero.
struct MarkedTables {
    int32_t count = 0;
    uint8_t first[8 * 1024];
    uint8_t marker = 0x7E;
    uint8_t rest[16 * 1024];
};
static_assert(held_detail::kLargePlain<MarkedTables>);
bool AsMade(const MarkedTables& t)
{
    const MarkedTables made {};
    return std::memcmp(&t, &made, sizeof(MarkedTables)) == 0 && t.marker == 0x7E;
}

// Each held value: how it changes (by Edit or by Set) and whether it shows its value as made.
struct Case {
    std::string name;
    std::function<void(QObject*)> make;
    std::function<void(bool bySet)> change;
    std::function<bool()> asMade;
};

// The values of one page, made as the page is made; `holders` keeps them alive.
struct Held {
    QObject page;
    std::unique_ptr<DeviceHeld<int>> rate;
    std::unique_ptr<DeviceHeld<QStringList>> names;
    std::unique_ptr<DeviceHeld<Tables>> empty;
    std::unique_ptr<DeviceHeld<Tables>> preset;
    std::unique_ptr<DeviceHeld<MarkedTables>> marked;
};

std::vector<Case> Cases(Held& held)
{
    const Tables preset = TablesWith(3, 0x5A);
    return {
        { "a number",
          [&held](QObject* page) { held.rate = std::make_unique<DeviceHeld<int>>(page, 7); },
          [&held](bool bySet) { bySet ? held.rate->Set(40) : void(held.rate->Edit() = 41); },
          [&held] { return held.rate->Get() == 7 && **held.rate == 7; } },
        { "a list",
          [&held](QObject* page) {
              held.names = std::make_unique<DeviceHeld<QStringList>>(page, QStringList { QStringLiteral("CH1") });
          },
          [&held](bool bySet) {
              bySet ? held.names->Set({ QStringLiteral("CCTV-1") }) : held.names->Edit().append(QStringLiteral("CCTV-2"));
          },
          [&held] { return held.names->Get() == QStringList { QStringLiteral("CH1") }; } },
        { "tables made empty",
          [&held](QObject* page) { held.empty = std::make_unique<DeviceHeld<Tables>>(page); },
          [&held](bool bySet) {
              if (bySet)
                  held.empty->Set(TablesWith(128, 0xFF));
              else
                  held.empty->Edit().rows[2][100] = 1;
          },
          [&held] { return Same(held.empty->Get(), Tables {}) && held.empty->operator->()->count[0] == 0; } },
        { "tables made with programs",
          [&held, preset](QObject* page) { held.preset = std::make_unique<DeviceHeld<Tables>>(page, preset); },
          [&held](bool bySet) {
              if (bySet)
                  held.preset->Set(Tables {});
              else
                  held.preset->Edit().count[1] = 0;
          },
          [&held, preset] { return Same(**held.preset, preset); } },
        { "tables with a mark of their own",
          [&held](QObject* page) { held.marked = std::make_unique<DeviceHeld<MarkedTables>>(page); },
          [&held](bool bySet) {
              if (bySet)
                  held.marked->Set(MarkedTables { .count = 2, .first = {}, .marker = 0, .rest = {} });
              else
                  held.marked->Edit().marker = 0;
          },
          [&held] { return AsMade(held.marked->Get()); } },
    };
}

TEST(DeviceHeld, EveryValueGoesBackToItsValueAsMadeWhenThePageForgetsItsDevice)
{
    for (const bool bySet : { false, true }) {
        SCOPED_TRACE(bySet ? "changed by Set" : "changed through Edit");
        Held held;
        const std::vector<Case> cases = Cases(held);
        for (const Case& c : cases)
            c.make(&held.page);
        for (const Case& c : cases)
            EXPECT_TRUE(c.asMade()) << c.name << ": as made";

        // Forgotten with nothing changed, then changed and forgotten, twice over: each
        // showing starts from the value as made, however the one before ended.
        ForgetHeldValues(&held.page);
        for (const Case& c : cases)
            EXPECT_TRUE(c.asMade()) << c.name << ": forgotten unchanged";
        for (int showing = 1; showing <= 2; ++showing) {
            for (const Case& c : cases) {
                c.change(bySet);
                EXPECT_FALSE(c.asMade()) << c.name << ": changed in showing " << showing;
            }
            ForgetHeldValues(&held.page);
            for (const Case& c : cases)
                EXPECT_TRUE(c.asMade()) << c.name << ": forgotten after showing " << showing;
        }
    }
}

} // namespace
