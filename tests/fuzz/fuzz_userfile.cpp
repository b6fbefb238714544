// The user file "Info1.bin". Whatever a file holds decodes to at most one record; the
// record written again decodes to the same record, byte for byte; the file read from disk
// always gives a user count and a selected user inside the table, and every stored name
// and password, typed as it is shown, matches its slot (an old user can still sign in).
// A file taken as whole holds only plausible users; of any other, the users kept are
// plausible, the selected one among them, and a whole file loses none.
#include "fuzz/FuzzSupport.h"
#include "users/UserInfo.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ByteReader r = FuzzReader(data, size);
    const bool fromDisk = r.U8() & 1;
    const Bytes input = Rest(r);
    if (fromDisk) {
        UserInfoRecord record;
        bool whole = false;
        FUZZ_REQUIRE(ReadUserFile(FuzzFile(input), record, &whole));
        FUZZ_REQUIRE(record.Count <= kMaxUsers && (record.Count == 0 ? record.Selected == 0 : record.Selected < record.Count));
        for (int i = 0; i < record.Count; ++i) {
            FUZZ_REQUIRE(SlotMatches(record.Names[i], SlotText(record.Names[i])));
            FUZZ_REQUIRE(SlotMatches(record.Passwords[i], SlotText(record.Passwords[i])));
            FUZZ_REQUIRE(!LevelText(record.Levels[i]).isEmpty());
        }
        FUZZ_REQUIRE(!whole || UserTablePlausible(record));
        UserInfoRecord kept = record;
        const int dropped = DropImplausibleUsers(kept);
        FUZZ_REQUIRE(UserTablePlausible(kept) && kept.Count + dropped == record.Count);
        FUZZ_REQUIRE(!whole || (dropped == 0 && kept.Selected == record.Selected));
        return 0;
    }
    UserInfoRecord first;
    const int n = DecodeUserFile(QByteArray(reinterpret_cast<const char*>(input.data()), qsizetype(input.size())), first);
    FUZZ_REQUIRE(n >= 0 && n <= int(sizeof first) && size_t(n) <= input.size());
    UserInfoRecord second;
    FUZZ_REQUIRE(DecodeUserFile(EncodeUserFile(first), second) == int(sizeof second));
    FUZZ_REQUIRE(std::memcmp(&first, &second, sizeof first) == 0);
    return 0;
}

std::vector<Bytes> FuzzSeeds()
{
    UserInfoRecord record;
    std::memset(&record, 0, sizeof record);
    SetSlotBytes(record.Names[0], "admin");
    SetSlotBytes(record.Passwords[0], "secret");
    record.Levels[0] = kLevelAdmin;
    SetSlotBytes(record.Names[1], "Kr\xE4mer"); // an older file's 8-bit name
    SetSlotBytes(record.Passwords[1], "\n");    // stored as CR LF
    record.Count = 2;
    record.Selected = 1;
    const QByteArray file = EncodeUserFile(record);
    const Bytes bytes(file.begin(), file.end());
    return { WithSelector(0, bytes), WithSelector(1, bytes) };
}
