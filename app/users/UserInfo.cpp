#include "users/UserInfo.h"

#include "platform/core/ReplaceFile.h"

#include <QFile>
#include <algorithm>
#include <cstring>

QByteArray SlotBytes(const UserSlot& slot)
{
    return QByteArray(slot.Text, std::min<int>(slot.Length, kUserTextMax));
}

QString SlotText(const UserSlot& slot)
{
    return StoredText(SlotBytes(slot));
}

bool SlotMatches(const UserSlot& slot, const QString& typed)
{
    return SameStoredText(SlotBytes(slot), typed);
}

bool SetSlotBytes(UserSlot& slot, const QByteArray& bytes)
{
    if (bytes.size() > kUserTextMax)
        return false;
    std::memset(slot.Text, 0, sizeof slot.Text);
    std::memcpy(slot.Text, bytes.constData(), size_t(bytes.size()));
    slot.Length = uint8_t(bytes.size());
    return true;
}

SlotStore StoreSlotText(UserSlot& slot, const QString& text, TextCodec codec)
{
    QByteArray bytes;
    if (!EncodeText(text, codec, &bytes))
        return SlotStore::NotInCodec;
    return SetSlotBytes(slot, bytes) ? SlotStore::Stored : SlotStore::TooLong;
}

QString LevelText(uint8_t level)
{
    return level == kLevelAdmin ? QStringLiteral("Admin") : QStringLiteral("Operator");
}

QByteArray EncodeUserFile(const UserInfoRecord& record)
{
    const auto* p = reinterpret_cast<const char*>(&record);
    QByteArray out;
    out.reserve(int(sizeof record) * 2);
    for (size_t i = 0; i < sizeof record; ++i) {
        if (p[i] == '\n')
            out += '\r';
        out += p[i];
    }
    return out;
}

int DecodeUserFile(const QByteArray& fileBytes, UserInfoRecord& out)
{
    std::memset(&out, 0, sizeof out);
    auto* p = reinterpret_cast<char*>(&out);
    int n = 0;
    for (qsizetype i = 0; i < fileBytes.size() && n < int(sizeof out); ++i) {
        if (fileBytes[i] == '\r' && i + 1 < fileBytes.size() && fileBytes[i + 1] == '\n')
            ++i;
        p[n++] = fileBytes[i];
    }
    return n;
}

bool ReadUserFile(const QString& path, UserInfoRecord& out)
{
    std::memset(&out, 0, sizeof out);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Each record byte takes at most two file bytes; one more shows whether the last
    // 0x0D belongs to a pair.
    DecodeUserFile(f.read(qint64(sizeof out) * 2 + 1), out);
    out.Count = std::min<uint8_t>(out.Count, kMaxUsers);
    if (out.Selected >= out.Count)
        out.Selected = 0;
    return true;
}

bool WriteUserFile(const QString& path, const UserInfoRecord& record)
{
    return WriteFileReplacing(path, EncodeUserFile(record), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
