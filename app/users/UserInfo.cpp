/*
 * Converts the user table between its in-memory record and a fixed-size byte image on disk, and
 * judges whether a table read back can be believed. Reading decodes the file's bytes into the
 * record, looks for a fault in it, then brings the count and the selection into range; writing
 * encodes the record and hands the bytes to a replacing file. Names and passwords sit in fixed
 * slots whose length byte may be damaged, so their text is taken through SlotBytes, which caps it.
 * The put and take helpers must name the fields in the same order, or files already written would
 * be misread.
 */
#include "users/UserInfo.h"

#include "platform/core/ReplaceFile.h"
#include "z/bytes.h"

#include <QFile>
#include <QList>
#include <algorithm>
#include <array>
#include <cstring>

QByteArray SlotBytes(const UserSlot& slot)
{
    // Length comes from the file and can be anything up to 255; capped, a length of 200 yields
    // kUserTextMax bytes instead of reading past Text.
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

// Takes the bytes whole or not at all: when they are too long the slot keeps its old content.
bool SetSlotBytes(UserSlot& slot, const QByteArray& bytes)
{
    if (bytes.size() > kUserTextMax)
        return false;
    // The whole of Text goes into the file, so without clearing it the tail of a longer, replaced
    // password would be written behind the new one.
    std::memset(slot.Text, 0, sizeof slot.Text);
    std::memcpy(slot.Text, bytes.constData(), size_t(bytes.size()));
    slot.Length = uint8_t(bytes.size());
    return true;
}

// The slot changes only when the result is Stored; either failure leaves it as it was.
SlotStore StoreSlotText(UserSlot& slot, const QString& text, TextCodec codec)
{
    QByteArray bytes;
    if (!EncodeText(text, codec, &bytes))
        return SlotStore::NotInCodec;
    return SetSlotBytes(slot, bytes) ? SlotStore::Stored : SlotStore::TooLong;
}

// A level byte that is neither of the two known values reads as Operator, never as Admin.
QString LevelText(uint8_t level)
{
    return level == kLevelAdmin ? QStringLiteral("Admin") : QStringLiteral("Operator");
}

// Gives the first fault found, or an empty text for a plausible user. The lengths are tested
// before the name is read, since SlotText would silently cap an overlong one. An empty password is
// no fault.
QString UserFault(const UserInfoRecord& record, int index)
{
    if (index < 0 || index >= kMaxUsers)
        return QStringLiteral("user %1 is outside its %2 places").arg(index + 1).arg(kMaxUsers);
    const int number = index + 1;
    const UserSlot& name = record.Names[index];
    if (name.Length == 0)
        return QStringLiteral("user %1 has no name").arg(number);
    if (name.Length > kUserTextMax)
        return QStringLiteral("the name of user %1 is longer than its %2 bytes").arg(number).arg(kUserTextMax);
    if (record.Passwords[index].Length > kUserTextMax)
        return QStringLiteral("the password of user %1 is longer than its %2 bytes").arg(number).arg(kUserTextMax);
    if (record.Levels[index] != kLevelAdmin && record.Levels[index] != kLevelOperator)
        return QStringLiteral("user %1 has a level other than Admin or Operator").arg(number);
    // Printable as the form shows it: no control character, whichever way the bytes read.
    const QList<uint> shown = SlotText(name).toUcs4();
    // Whole code points are tested, because half of a surrogate pair is not printable by itself.
    if (!std::all_of(shown.begin(), shown.end(), [](uint c) { return QChar::isPrint(char32_t(c)); }))
        return QStringLiteral("the name of user %1 is not printable").arg(number);
    return QString();
}

bool UserPlausible(const UserInfoRecord& record, int index) { return UserFault(record, index).isEmpty(); }

QString UserTableFault(const UserInfoRecord& record)
{
    // Must come first: the loop below relies on the count staying within the arrays.
    if (record.Count > kMaxUsers)
        return QStringLiteral("it counts %1 users, more than its %2 places").arg(record.Count).arg(kMaxUsers);
    if (record.Count == 0 ? record.Selected != 0 : record.Selected >= record.Count) {
        // The byte that gives the user signed in last points past the users counted.
        const QString counted = record.Count == 0 ? QStringLiteral("no users")
            : record.Count == 1                  ? QStringLiteral("1 user")
                                                 : QStringLiteral("%1 users").arg(record.Count);
        return QStringLiteral("it counts %1 but names user %2 as the one signed in last")
            .arg(counted)
            .arg(int(record.Selected) + 1);
    }
    for (int i = 0; i < record.Count; ++i) {
        const QString fault = UserFault(record, i);
        if (!fault.isEmpty())
            return fault;
    }
    return QString();
}

bool UserTablePlausible(const UserInfoRecord& record) { return UserTableFault(record).isEmpty(); }

// Moves the plausible users to the front in their old order and returns how many were dropped.
// With three users, the second implausible and the third selected, the third lands in slot 1,
// Selected becomes 1 and the result is 1. If the selected user is dropped, Selected falls to 0.
int DropImplausibleUsers(UserInfoRecord& record)
{
    const int counted = std::min<int>(record.Count, kMaxUsers);
    const int selected = record.Selected < counted ? record.Selected : -1;
    UserInfoRecord kept = record;
    int n = 0;
    int newSelected = 0;
    for (int i = 0; i < counted; ++i) {
        if (!UserPlausible(record, i))
            continue;
        if (i == selected)
            newSelected = n;
        kept.Names[n] = record.Names[i];
        kept.Passwords[n] = record.Passwords[i];
        kept.Levels[n] = record.Levels[i];
        ++n;
    }
    // The slots left behind are cleared, as a table of n users is written.
    for (int i = n; i < kMaxUsers; ++i) {
        kept.Names[i] = UserSlot {};
        kept.Passwords[i] = UserSlot {};
        kept.Levels[i] = 0;
    }
    kept.Count = uint8_t(n);
    kept.Selected = uint8_t(newSelected);
    record = kept;
    return counted - n;
}

namespace {

using RecordBytes = std::array<uint8_t, kUserRecordSize>;

void PutSlots(ByteWriter& w, const UserSlot (&table)[kMaxUsers])
{
    for (const UserSlot& slot : table) {
        w.Bytes(slot.Text);
        w.U8(slot.Length);
    }
}

void TakeSlots(ByteReader& r, UserSlot (&table)[kMaxUsers])
{
    for (UserSlot& slot : table) {
        r.Bytes(slot.Text);
        slot.Length = r.U8();
    }
}

bool PutRecord(const UserInfoRecord& record, RecordBytes& bytes)
{
    ByteWriter w(bytes);
    PutSlots(w, record.Names);
    PutSlots(w, record.Passwords);
    w.Bytes(record.Levels);
    w.U8(record.AutoSignIn);
    w.U8(record.Count);
    w.U8(record.Selected);
    // The fields must fill the array exactly; otherwise EncodeUserFile returns no bytes and
    // WriteUserFile refuses.
    return w.AtEnd();
}

bool TakeRecord(const RecordBytes& bytes, UserInfoRecord& out)
{
    ByteReader r(bytes);
    TakeSlots(r, out.Names);
    TakeSlots(r, out.Passwords);
    r.Bytes(out.Levels);
    out.AutoSignIn = r.U8();
    out.Count = r.U8();
    out.Selected = r.U8();
    return r.AtEnd();
}

} // namespace

QByteArray EncodeUserFile(const UserInfoRecord& record)
{
    RecordBytes bytes {};
    if (!PutRecord(record, bytes))
        return QByteArray();
    QByteArray out;
    out.reserve(kUserRecordSize * 2);
    for (uint8_t b : bytes) {
        // Line feeds are stored as a CR LF pair, so a slot length of 10 takes two bytes in the
        // file.
        if (b == '\n')
            out += '\r';
        out += char(b);
    }
    return out;
}

// Returns how many record bytes the file supplied; fewer than kUserRecordSize means it was cut
// short. Bytes after a full record are ignored.
int DecodeUserFile(const QByteArray& fileBytes, UserInfoRecord& out)
{
    // What the file lacks stays zero: a short file fills only the record's beginning.
    RecordBytes bytes {};
    int n = 0;
    for (qsizetype i = 0; i < fileBytes.size() && n < kUserRecordSize; ++i) {
        // Only a CR directly before an LF is dropped. Record bytes 0D 0A are written as 0D 0D 0A:
        // the first CR stays, the second goes, and 0D 0A comes back.
        if (fileBytes[i] == '\r' && i + 1 < fileBytes.size() && fileBytes[i + 1] == '\n')
            ++i;
        bytes[size_t(n++)] = uint8_t(fileBytes[i]);
    }
    if (!TakeRecord(bytes, out)) {
        out = UserInfoRecord {};
        return 0;
    }
    return n;
}

// False means only that the file could not be opened. A short or implausible file still returns
// true, with `whole` false; `fault` stays empty for a short one.
bool ReadUserFile(const QString& path, UserInfoRecord& out, bool* whole, QString* fault)
{
    out = UserInfoRecord {};
    if (whole)
        *whole = false;
    if (fault)
        fault->clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Each record byte takes at most two file bytes; one more shows whether the last
    // 0x0D belongs to a pair.
    const int got = DecodeUserFile(f.read(qint64(kUserRecordSize) * 2 + 1), out);
    // Judged before the count and selection are corrected below, which would hide those faults.
    const QString notAsWritten = got == kUserRecordSize ? UserTableFault(out) : QString();
    if (whole)
        *whole = got == kUserRecordSize && notAsWritten.isEmpty();
    if (fault)
        *fault = notAsWritten;
    // Callers index the arrays with these two even when the table is not whole. A selection of 5
    // among 3 users becomes 0.
    out.Count = std::min<uint8_t>(out.Count, kMaxUsers);
    if (out.Selected >= out.Count)
        out.Selected = 0;
    return true;
}

bool WriteUserFile(const QString& path, const UserInfoRecord& record, QString* reason)
{
    const QByteArray bytes = EncodeUserFile(record);
    TReplacingFile file(path);
    // Tested before Open, so a record that cannot be encoded never starts replacing the file.
    if (bytes.isEmpty()) {
        if (reason)
            *reason = QStringLiteral("the user table does not fit its file");
        return false;
    }
    if (file.Open(QFileDevice::ReadOwner | QFileDevice::WriteOwner) && file.Commit(bytes.constData(), bytes.size()))
        return true;
    if (reason)
        *reason = file.ErrorString();
    return false;
}
