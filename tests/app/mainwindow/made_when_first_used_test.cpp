// The holder of an object made the first time it is used (the window's dialogs): what makes
// it, what only asks, and a factory that fails or uses the object while making it.
#include "mainwindow/MadeWhenFirstUsed.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

struct Base {
    virtual ~Base() = default;
};
struct Thing : Base {
    explicit Thing(int v)
        : value(v)
    {
    }
    int value;
};

// Takes what a window's member would be handed to (ExecModal and the like).
const Base* AsBase(const Base* b) { return b; }

class MadeWhenFirstUsedTest : public ::testing::Test {
protected:
    // A factory that keeps what it made and counts its calls.
    std::function<Thing*()> Counting(int value)
    {
        return [this, value] {
            ++made;
            things.push_back(std::make_unique<Thing>(value));
            return things.back().get();
        };
    }
    int made = 0;
    std::vector<std::unique_ptr<Thing>> things;
};

TEST_F(MadeWhenFirstUsedTest, AskingMakesNothingEveryUseMakesTheOneObject)
{
    MadeWhenFirstUsed<Thing> holder;
    holder.MakeWith(Counting(7));
    EXPECT_TRUE(static_cast<bool>(holder)) << "there is one to be made";
    if (!holder)
        ADD_FAILURE() << "negation asks the same";
    EXPECT_FALSE(holder.IsMade());
    EXPECT_EQ(holder.IfMade(), nullptr);
    EXPECT_EQ(made, 0);

    EXPECT_EQ(holder->value, 7);  // made here
    EXPECT_EQ(made, 1);
    ASSERT_TRUE(holder.IsMade());
    Thing* first = holder.IfMade();
    ASSERT_NE(first, nullptr);
    // Every way of using it gives the same object and makes no other.
    EXPECT_EQ(holder.get(), first);
    EXPECT_EQ(&*holder, first);
    Thing* converted = holder;
    EXPECT_EQ(converted, first);
    EXPECT_EQ(AsBase(holder), static_cast<const Base*>(first));
    EXPECT_EQ(static_cast<Base*>(holder), first);
    EXPECT_EQ(made, 1);
    // A factory handed later does not replace what was made.
    holder.MakeWith(Counting(8));
    EXPECT_EQ(holder->value, 7);
    EXPECT_EQ(made, 1);
}

TEST_F(MadeWhenFirstUsedTest, TheConversionMakesTheObjectWhenNotYetMade)
{
    MadeWhenFirstUsed<Thing> holder;
    holder.MakeWith(Counting(3));
    const Base* b = AsBase(holder);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(b, static_cast<const Base*>(holder.IfMade()));
}

TEST_F(MadeWhenFirstUsedTest, WithoutAFactoryThereIsNone)
{
    MadeWhenFirstUsed<Thing> none;
    EXPECT_FALSE(static_cast<bool>(none));
    EXPECT_EQ(none.get(), nullptr);
    const Thing* p = none;
    EXPECT_EQ(p, nullptr);
    EXPECT_FALSE(none.IsMade());

    MadeWhenFirstUsed<Thing> emptied;
    emptied.MakeWith({});
    EXPECT_FALSE(static_cast<bool>(emptied));
    EXPECT_EQ(emptied.get(), nullptr);

    // A factory that gives none: afterwards there is none, and it is not asked again.
    int calls = 0;
    MadeWhenFirstUsed<Thing> refused;
    refused.MakeWith([&calls]() -> Thing* {
        ++calls;
        return nullptr;
    });
    EXPECT_TRUE(static_cast<bool>(refused));
    EXPECT_EQ(refused.get(), nullptr);
    EXPECT_FALSE(static_cast<bool>(refused));
    EXPECT_EQ(refused.get(), nullptr);
    EXPECT_EQ(calls, 1);
}

TEST_F(MadeWhenFirstUsedTest, AFactoryThatRaisesLeavesNothingMadeAndIsAskedAgain)
{
    MadeWhenFirstUsed<Thing> holder;
    bool fail = true;
    auto make = Counting(5);
    holder.MakeWith([&] {
        if (fail)
            throw std::runtime_error("not now");
        return make();
    });
    EXPECT_THROW(holder.get(), std::runtime_error);
    EXPECT_FALSE(holder.IsMade());
    EXPECT_TRUE(static_cast<bool>(holder));
    fail = false;
    EXPECT_EQ(holder->value, 5);
    EXPECT_EQ(made, 1);
}

TEST_F(MadeWhenFirstUsedTest, AFactoryUsingTheObjectWhileMakingItGetsNone)
{
    MadeWhenFirstUsed<Thing> holder;
    bool asked = false;
    Thing* seenInside = nullptr;
    auto make = Counting(9);
    holder.MakeWith([&] {
        asked = true;
        seenInside = holder.get();
        return make();
    });
    EXPECT_EQ(holder->value, 9);
    EXPECT_TRUE(asked);
    EXPECT_EQ(seenInside, nullptr);
    EXPECT_EQ(made, 1);
}

} // namespace
