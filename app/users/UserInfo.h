#pragma once
// The user table and its file "Info1.bin": up to 50 operators with name, password and
// level, the automatic sign-in flag, the user count and the selected (current) user.
//
// The file holds the record in the C library's text form of the desktop program: every
// byte 0x0A of the record is stored as 0x0D 0x0A, and on reading every pair 0x0D 0x0A
// is one byte 0x0A; all other bytes (a lone 0x0D, 0x1A) are stored and read as they are.
// Without 0x0A bytes the file is exactly 2153 bytes. Names and passwords are bytes, shown
// and matched as z/storedtext.h says.
#include "z/storedtext.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

constexpr int kMaxUsers = 50;
constexpr int kUserTextMax = 20;
// The record in the file: 50 name slots and 50 password slots of 21 bytes (20 text bytes,
// then the length), 50 levels, the automatic sign-in flag, the count, the selected user.
constexpr int kUserRecordSize = 2153;

// The table in memory; the file's bytes are read and written field by field.
struct UserSlot {
    char Text[kUserTextMax];  // 8-bit text, no terminator
    uint8_t Length;           // 0 to 20
};
struct UserInfoRecord {
    UserSlot Names[kMaxUsers];
    UserSlot Passwords[kMaxUsers];
    uint8_t Levels[kMaxUsers];  // 1 = Admin, 0 = Operator (any other: no user the console writes)
    uint8_t AutoSignIn;         // 1 = on
    uint8_t Count;              // users 0 .. Count-1 are valid
    uint8_t Selected;           // the current user
};

constexpr uint8_t kLevelAdmin = 1;
constexpr uint8_t kLevelOperator = 0;

// The slot's bytes (its length byte bounded by the slot) and their shown text.
QByteArray SlotBytes(const UserSlot& slot);
QString SlotText(const UserSlot& slot);
// True when the typed text is the slot's text byte for byte (names and passwords are
// compared exactly, case included).
bool SlotMatches(const UserSlot& slot, const QString& typed);

// Stores the bytes (at most 20) with their length; the rest of the slot is cleared, so no
// part of a longer earlier text stays behind. False, and the slot unchanged, when they do
// not fit.
bool SetSlotBytes(UserSlot& slot, const QByteArray& bytes);

enum class SlotStore { Stored, TooLong, NotInCodec };
// Stores a typed text written in `codec`. A text that does not fit whole is refused, never
// cut or altered: the slot stays as it was.
SlotStore StoreSlotText(UserSlot& slot, const QString& text, TextCodec codec);

QString LevelText(uint8_t level);  // "Admin" or "Operator"

// Text form of a record, and back. Decoding takes at most one record's worth of bytes
// and returns how many record bytes the file gave; a shorter file fills the record's
// beginning and the rest of `out` is zero, as the older program read it.
QByteArray EncodeUserFile(const UserInfoRecord& record);
int DecodeUserFile(const QByteArray& fileBytes, UserInfoRecord& out);

// A user entry as the console writes one: a name of 1 to 20 bytes whose shown text is
// all printable, a password within its slot, and a known level (Admin or Operator).
bool UserPlausible(const UserInfoRecord& record, int index);
// What is wrong with the entry, for the operator ("user 2 has no name"); empty when it is
// plausible.
QString UserFault(const UserInfoRecord& record, int index);
// True when the table is as the console writes it: at most 50 users, every one of them
// plausible, and the selected user one of them (0 in a table without users). Bytes of a
// file that only look like a table (garbage of the right length) fail here.
bool UserTablePlausible(const UserInfoRecord& record);
// What is wrong with the table, for the operator: the first fault found; empty when it is
// plausible.
QString UserTableFault(const UserInfoRecord& record);
// Keeps, in their order, only the plausible ones of the users the table counts (the
// count brought within 50 first). The selected user stays selected when kept; otherwise,
// and when it was outside the count, the first user is. Returns how many were dropped.
int DropImplausibleUsers(UserInfoRecord& record);

// Reads the file into `out` (all zero when it cannot be opened). A damaged count or
// selected index is brought inside the table: at most 50 users, a selected user below
// the count. False when the file could not be opened. `whole`, when given, tells whether
// the file held the whole record and its table was plausible as read; one cut short gave
// only the record's beginning, and one of garbage may count users it does not hold.
// `fault`, when given, says what is wrong with a file of full length whose table is not
// as the console writes it (UserTableFault); empty otherwise.
bool ReadUserFile(const QString& path, UserInfoRecord& out, bool* whole = nullptr, QString* fault = nullptr);
// Writes the whole record, owner-only (0600), replacing the old file only once the new
// one is complete. False when it could not be written, with the reason in `reason`.
bool WriteUserFile(const QString& path, const UserInfoRecord& record, QString* reason = nullptr);
