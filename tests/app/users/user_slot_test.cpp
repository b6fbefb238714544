// User names and passwords in their 20-byte slots: a typed text is stored whole or
// refused, and a shorter text clears the rest of its slot.
#include "UsersFixture.h"

#include <gtest/gtest.h>

TEST(UserSlots, ATypedTextIsStoredWholeOrNotAtAll)
{
    UserSlot slot;
    PutSlot(slot, "administrator", "junk");
    const QByteArray kept = SlotRaw(slot);
    struct Case {
        const char* what;
        QString text;
        TextCodec codec;
        SlotStore result;
    } refused[] = {
        { "21 bytes", QString(21, QChar('a')), TextCodec::Utf8, SlotStore::TooLong },
        { "11 two-byte characters", QString(11, QChar(0xE9)), TextCodec::Utf8, SlotStore::TooLong },
        { "a character Latin-1 lacks", QString::fromUtf8("\u20ac"), TextCodec::Latin1, SlotStore::NotInCodec },
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StoreSlotText(slot, c.text, c.codec), c.result);
        EXPECT_EQ(SlotRaw(slot), kept);
    }

    // A shorter text clears the rest of its slot.
    EXPECT_EQ(StoreSlotText(slot, QString(10, QChar(0xE9)), TextCodec::Utf8), SlotStore::Stored);
    EXPECT_EQ(SlotRaw(slot), QString(10, QChar(0xE9)).toUtf8() + "\x14");
    EXPECT_EQ(StoreSlotText(slot, QString::fromUtf8("b\u00f6b"), TextCodec::Latin1), SlotStore::Stored);
    EXPECT_EQ(SlotRaw(slot), QByteArray("b\xF6" "b") + QByteArray(17, '\0') + "\x03");
    EXPECT_TRUE(SlotMatches(slot, QString::fromUtf8("b\u00f6b")));
}
