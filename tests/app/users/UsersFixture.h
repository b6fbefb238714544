#pragma once
// The user file of the users' tests and the small table most of them start from.
#include "users/UserInfo.h"

#include <QDir>
#include <cstring>

// The test's own folder is made current when the test process starts.
inline QString UserFile()
{
    return QDir::current().filePath("Info1.bin");
}

// Puts bytes into a slot as a file would hold them: the text, its length, and whatever
// `tail` leaves behind in the rest of the slot.
inline void PutSlot(UserSlot& slot, const QByteArray& text, const QByteArray& tail = QByteArray())
{
    std::memset(slot.Text, 0, sizeof slot.Text);
    const QByteArray bytes = (text + tail).left(kUserTextMax);
    std::memcpy(slot.Text, bytes.constData(), size_t(bytes.size()));
    slot.Length = uint8_t(text.size());
}

// The bytes of a slot as the file holds them (all 21).
inline QByteArray SlotRaw(const UserSlot& slot)
{
    return QByteArray(reinterpret_cast<const char*>(&slot), sizeof slot);
}

// admin/root (Admin), op1/one and op2/two (Operators); `selected` is the current user.
inline UserInfoRecord ThreeUsers(int selected)
{
    UserInfoRecord r;
    std::memset(&r, 0, sizeof r);
    const char* names[] = { "admin", "op1", "op2" };
    const char* passwords[] = { "root", "one", "two" };
    for (int i = 0; i < 3; ++i) {
        PutSlot(r.Names[i], names[i]);
        PutSlot(r.Passwords[i], passwords[i]);
    }
    r.Levels[0] = kLevelAdmin;
    r.Count = 3;
    r.Selected = uint8_t(selected);
    return r;
}

// An operator of the older program, whose texts are Latin-1 bytes: "Jörg" / "päss".
inline const QByteArray kOldName = QByteArray("J\xF6rg");
inline const QByteArray kOldPassword = QByteArray("p\xE4ss");
