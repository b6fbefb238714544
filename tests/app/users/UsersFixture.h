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

// admin/root (Admin), op1/one and op2/two (Operators); `selected` is the current user.
inline UserInfoRecord ThreeUsers(int selected)
{
    UserInfoRecord r;
    std::memset(&r, 0, sizeof r);
    const char* names[] = { "admin", "op1", "op2" };
    const char* passwords[] = { "root", "one", "two" };
    for (int i = 0; i < 3; ++i) {
        SetSlotText(r.Names[i], names[i]);
        SetSlotText(r.Passwords[i], passwords[i]);
    }
    r.Levels[0] = kLevelAdmin;
    r.Count = 3;
    r.Selected = uint8_t(selected);
    return r;
}
