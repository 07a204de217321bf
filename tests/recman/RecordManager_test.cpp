// The record manager's operations in one process: create and open, keyed
// reads over unique, duplicate, multi-segment, date and descending integer
// keys, positioning across writes, physical access, transactions and the
// failure statuses.
#include "platform/recman/RecordManager.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/recman/Engine.h"
#include "tests/recman/RecmanTestSupport.h"
#include "tests/support/TestFolder.h"

namespace {

using namespace tarvel_test;

// Group and date segments allow duplicates and may change on update. Key 0 has no flags, so its id
// is unique and fixed.
constexpr uint16_t kDupMod = kKeyDuplicates | kKeyModifiable;

// A 24-byte record: id (0-3), group (4-9), date (10-13: day, month, year),
// quantity (14-15, signed), note (16-23).
//   key 0: id                      unique, not modifiable
//   key 1: group                   duplicates
//   key 2: group, then date        duplicates, two segments
//   key 3: quantity, descending    unique, modifiable
std::string PeopleDefinition() {
    // Segment positions are 1-based offsets into the record. The group at bytes 4-9 is {5, 6} and
    // the date at bytes 10-13 is {11, 4}. Key 2's two segments compare as one key: the 6 group
    // bytes, then the date.
    return Definition(24, 0,
                      {{{1, 4}},
                       {{5, 6, kDupMod}},
                       {{5, 6, kDupMod}, {11, 4, kDupMod, kKeyTypeDate}},
                       {{15, 2, kKeyModifiable | kKeyDescending, kKeyTypeInteger}}});
}

// Day and month take one byte each, and the year is two bytes low byte first. Key 2 compares these
// as a date, not as raw bytes.
std::string DateBytes(int day, int month, int year) {
    return {static_cast<char>(day), static_cast<char>(month), static_cast<char>(year & 0xff),
            static_cast<char>(year >> 8)};
}

// Signed little-endian. Qty(-2) gives the two's-complement bytes 0xFE 0xFF, and the integer key
// type lets -2 sort below 0.
std::string Qty(int16_t q) {
    return {static_cast<char>(q & 0xff), static_cast<char>((q >> 8) & 0xff)};
}

// The id is not padded, so callers pass exactly four characters. Group and note are padded or cut
// to 6 and 8, giving 4+6+4+2+8 = 24 bytes.
std::string Rec(const std::string& id, std::string group, int day, int month, int year, int16_t qty,
                std::string note = "note") {
    group.resize(6, ' ');
    note.resize(8, ' ');
    return id + group + DateBytes(day, month, year) + Qty(qty) + note;
}

// On a failed read the record is usually empty and this yields "", which is what the seek tables
// compare against.
std::string Id(const Read& r) { return r.record.substr(0, 4); }

class RecordManagerTest : public StoreTest {
  protected:
    // Each test starts from a freshly created file holding the five seed rows, all inserted
    // through `file`. The last insert leaves `file` positioned on key 0, which PositioningErrors
    // relies on.
    void SetUp() override {
        StoreTest::SetUp();
        // A skipped store leaves `file` unopened, and the test body is not run.
        if (IsSkipped()) return;
        path = folder().File("PEOPLE.DB");
        ASSERT_EQ(Create(path, PeopleDefinition()), kSuccess);
        ASSERT_EQ(file.Open(path), kSuccess);
        for (const std::string& r : seed) ASSERT_EQ(file.Insert(r), kSuccess) << r;
    }

    // Ids along a key, first to last (get first + next) or last to first.
    std::vector<std::string> Walk(Block& b, int8_t key, bool forward = true) {
        std::vector<std::string> ids;
        Read r = b.Get(forward ? kGetFirst : kGetLast, key);
        while (r.status == kSuccess) {
            ids.push_back(Id(r));
            r = b.Get(forward ? kGetNext : kGetPrevious, key);
        }
        EXPECT_EQ(r.status, kEndOfFile);
        return ids;
    }
    // Physical order ignores the key, so 0 is passed only to fill the argument. The final status
    // is not checked.
    std::vector<std::string> Steps(Block& b) {
        std::vector<std::string> ids;
        for (Read r = b.Get(kStepFirst, 0); r.status == kSuccess; r = b.Get(kStepNext, 0)) {
            ids.push_back(Id(r));
        }
        return ids;
    }

    std::string path;
    Block file;
    // The five quantities 5, -2, 10, 7 and 0 are distinct, as unique key 3 requires. A001 and A005
    // share group and date, so key 2 holds them as duplicates.
    const std::vector<std::string> seed = {
        Rec("A001", "NORTH", 15, 3, 2021, 5), Rec("A002", "SOUTH", 1, 1, 2020, -2),
        Rec("A003", "NORTH", 2, 1, 2020, 10), Rec("A004", "EAST", 31, 12, 2019, 7),
        Rec("A005", "NORTH", 15, 3, 2021, 0),
    };
};

using Ids = std::vector<std::string>;

// Tests that make their own files.
class OwnFilesTest : public StoreTest {};

// Expected orders traced from the seed. Key 1 runs EAST, NORTH, SOUTH. Key 2 sorts NORTH by date,
// with 2 Jan 2020 (A003) before the two equal 15 Mar 2021 dates. Key 3 runs 10, 7, 5, 0, -2.
TEST_P(RecordManagerTest, EveryKeyBrowsesInKeyOrderBothWays) {
    const struct {
        int8_t key;
        Ids order;
    } cases[] = {
        {0, {"A001", "A002", "A003", "A004", "A005"}},
        {1, {"A004", "A001", "A003", "A005", "A002"}},  // duplicates in insertion order
        {2, {"A004", "A003", "A001", "A005", "A002"}},  // group, then date
        {3, {"A003", "A004", "A001", "A005", "A002"}},  // quantity, descending
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Walk(file, c.key), c.order) << "key " << int{c.key};
        // Walking backwards must give the exact reverse, so duplicates also come out in reverse
        // insertion order.
        EXPECT_EQ(Walk(file, c.key, false), Ids(c.order.rbegin(), c.order.rend()))
            << "key " << int{c.key};
    }
}

// Each row is a seek with its expected status and id. Key 1, "EAST  " greater gives the first
// NORTH (A001). "M     " falls between EAST and NORTH, so again A001. Less than "SOUTH " gives the
// last NORTH, A005. Key 3 is descending, so greater than 5 moves on to 0 (A005) and less than 5
// moves back to 7 (A004).
TEST_P(RecordManagerTest, SeeksFindTheRightRecordAndReturnItsKey) {
    const std::string north = "NORTH ";
    const std::string march21 = DateBytes(15, 3, 2021);
    const struct {
        uint16_t op;
        int8_t key;
        std::string value;
        int status;
        std::string id;
    } cases[] = {
        {kGetEqual, 0, "A003", kSuccess, "A003"},
        {kGetEqual, 0, "A009", kKeyNotFound, ""},
        {kGetGreater, 0, "A003", kSuccess, "A004"},
        {kGetGreater, 0, "A005", kKeyNotFound, ""},
        {kGetGreaterOrEqual, 0, "A003", kSuccess, "A003"},
        {kGetGreaterOrEqual, 0, "A000", kSuccess, "A001"},
        {kGetLessThan, 0, "A003", kSuccess, "A002"},
        {kGetLessThan, 0, "A001", kKeyNotFound, ""},
        {kGetLessOrEqual, 0, "A009", kSuccess, "A005"},
        {kGetFirst, 0, "", kSuccess, "A001"},
        {kGetLast, 0, "", kSuccess, "A005"},
        // duplicates: the first of a group going up, the last going down
        {kGetEqual, 1, north, kSuccess, "A001"},
        {kGetGreater, 1, "EAST  ", kSuccess, "A001"},
        {kGetGreaterOrEqual, 1, "M     ", kSuccess, "A001"},
        {kGetLessThan, 1, "SOUTH ", kSuccess, "A005"},
        {kGetLessOrEqual, 1, north, kSuccess, "A005"},
        // two segments with a date
        {kGetEqual, 2, north + march21, kSuccess, "A001"},
        {kGetLessThan, 2, north + march21, kSuccess, "A003"},
        {kGetGreater, 2, north + DateBytes(3, 1, 2020), kSuccess, "A001"},
        {kGetEqual, 2, north + DateBytes(15, 3, 2022), kKeyNotFound, ""},
        // descending quantity: "greater" is further along the key
        {kGetGreater, 3, Qty(5), kSuccess, "A005"},
        {kGetLessThan, 3, Qty(5), kSuccess, "A004"},
        {kGetEqual, 3, Qty(-2), kSuccess, "A002"},
    };
    // The trace names the failing row, since the ASSERT below ends the loop at the first wrong
    // status.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "op " << c.op << " key " << int{c.key} << " value " << c.value);
        const Read r = file.Get(c.op, c.key, c.value);
        ASSERT_EQ(r.status, c.status);
        // A refused seek returns no record, so only successful rows check the id and key.
        if (c.status != kSuccess) continue;
        EXPECT_EQ(Id(r), c.id);
        EXPECT_EQ(r.record.size(), 24u);
        // The key buffer holds the found record's key on that path.
        const std::string& rec = r.record;
        // Key values cut from the record at each key's offsets. Key 2 is group plus date, the 10
        // contiguous bytes from offset 4.
        const std::string keys[] = {rec.substr(0, 4), rec.substr(4, 6), rec.substr(4, 10),
                                    rec.substr(14, 2)};
        // Only the key's own length is compared, because the returned key buffer may be longer
        // than the key.
        EXPECT_EQ(r.key.substr(0, keys[c.key].size()), keys[c.key]);
    }
}

// After the refused "ZZZZ" seek, the earlier position on A002 is gone too. Next, update and delete
// all fail, and Position reports the status negated.
TEST_P(RecordManagerTest, FailedSeekLeavesNoPosition) {
    ASSERT_EQ(file.Get(kGetEqual, 0, "A002").status, kSuccess);
    ASSERT_EQ(file.Get(kGetEqual, 0, "ZZZZ").status, kKeyNotFound);
    EXPECT_EQ(file.Get(kGetNext, 0).status, kInvalidPositioning);
    EXPECT_EQ(file.Update(seed[1]), kInvalidPositioning);
    EXPECT_EQ(file.Delete(), kInvalidPositioning);
    EXPECT_EQ(file.Position(), -kInvalidPositioning);
}

// Hitting end of file leaves A005 current, so previous gives A004, not A005. At the other end, the
// update after the refused previous still hits A001.
TEST_P(RecordManagerTest, EndOfFileKeepsThePosition) {
    ASSERT_EQ(file.Get(kGetLast, 0).status, kSuccess);
    EXPECT_EQ(file.Get(kGetNext, 0).status, kEndOfFile);
    EXPECT_EQ(Id(file.Get(kGetPrevious, 0)), "A004");
    ASSERT_EQ(file.Get(kGetFirst, 0).status, kSuccess);
    EXPECT_EQ(file.Get(kGetPrevious, 0).status, kEndOfFile);
    // The id is unchanged because key 0 may not change. Quantity 99 is free, so the unique key 3
    // accepts it.
    EXPECT_EQ(file.Update(Rec("A001", "WEST", 1, 1, 2000, 99)), kSuccess) << "still current";
}

// Duplicates sit in the order their key value was last written.
TEST_P(RecordManagerTest, UpdateKeepsOrMovesItsDuplicatePlace) {
    // A note change keeps A003 between A001 and A005.
    ASSERT_EQ(Id(file.Get(kGetEqual, 1, "NORTH ")), "A001");
    ASSERT_EQ(Id(file.Get(kGetNext, 1)), "A003");
    ASSERT_EQ(file.Update(Rec("A003", "NORTH", 2, 1, 2020, 10, "changed")), kSuccess);
    // Next continues from A003's unchanged place.
    EXPECT_EQ(Id(file.Get(kGetNext, 1)), "A005");
    EXPECT_EQ(Walk(file, 1), (Ids{"A004", "A001", "A003", "A005", "A002"}));

    // Moving A001 into EAST puts it at that group's end; next and previous
    // go on from its new place.
    ASSERT_EQ(Id(file.Get(kGetEqual, 1, "NORTH ")), "A001");
    // A001 becomes the last EAST duplicate. That is still just before the NORTH group, so the key
    // 1 walk looks the same as before.
    ASSERT_EQ(file.Update(Rec("A001", "EAST", 15, 3, 2021, 5)), kSuccess);
    // Navigation goes on from A001's new place: next reaches the first NORTH (A003), and two
    // previous steps go back through A001 to A004.
    EXPECT_EQ(Id(file.Get(kGetNext, 1)), "A003");
    EXPECT_EQ(Id(file.Get(kGetPrevious, 1)), "A001");
    EXPECT_EQ(Id(file.Get(kGetPrevious, 1)), "A004");
    EXPECT_EQ(Walk(file, 1), (Ids{"A004", "A001", "A003", "A005", "A002"}));

    // And back: it goes behind A003 and A005 now.
    ASSERT_EQ(Id(file.Get(kGetEqual, 0, "A001")), "A001");
    ASSERT_EQ(file.Update(Rec("A001", "NORTH", 15, 3, 2021, 5)), kSuccess);
    // Rewritten into NORTH, A001 lands after A005 on both duplicate keys. On key 2 its date equals
    // A005's, so only write order separates them.
    EXPECT_EQ(Walk(file, 1), (Ids{"A004", "A003", "A005", "A001", "A002"}));
    EXPECT_EQ(Walk(file, 2), (Ids{"A004", "A003", "A005", "A001", "A002"}));
}

// Worked example, key 3 with Qty(7): A004 is deleted, next moves on to 5 (A001), and previous
// moves back to 10 (A003).
TEST_P(RecordManagerTest, DeleteLeavesAPlaceToContinueFrom) {
    const struct {
        int8_t key;
        std::string seekTo;
        uint16_t then;
        std::string expected;
    } cases[] = {
        {0, "A003", kGetNext, "A004"},   {0, "A003", kGetPrevious, "A002"},
        {1, "NORTH ", kGetNext, "A003"}, {1, "NORTH ", kGetPrevious, "A004"},
        {3, Qty(7), kGetNext, "A001"},   {3, Qty(7), kGetPrevious, "A003"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << int{c.key} << " op " << c.then);
        // Reset closes every block, including `file`. The Create below then replaces the file from
        // the previous row, so each row starts from the seed.
        Global(kReset);
        ASSERT_EQ(Create(path, PeopleDefinition()), kSuccess);
        ASSERT_EQ(file.Open(path), kSuccess);
        for (const std::string& r : seed) ASSERT_EQ(file.Insert(r), kSuccess);
        ASSERT_EQ(file.Get(kGetEqual, c.key, c.seekTo).status, kSuccess);
        ASSERT_EQ(file.Delete(), kSuccess);
        // After a delete nothing is current for update or a second delete, but the place is kept
        // for next and previous.
        EXPECT_EQ(file.Update(seed[0]), kInvalidPositioning);
        EXPECT_EQ(file.Delete(), kInvalidPositioning);
        EXPECT_EQ(Id(file.Get(c.then, c.key)), c.expected);
    }
}

// Each write below is refused with its status. Row 2's quantity 10 already belongs to A003, so the
// descending key refuses it as a duplicate. The update rows depend on A002 still being current
// after the refused inserts.
TEST_P(RecordManagerTest, WritesAreChecked) {
    ASSERT_EQ(file.Get(kGetEqual, 0, "A002").status, kSuccess);
    const struct {
        const char* name;
        uint16_t op;
        std::string record;
        int status;
    } cases[] = {
        {"duplicate unique key on insert", kInsert, Rec("A002", "X", 1, 1, 2000, 50),
         kDuplicateKey},
        {"duplicate descending key on insert", kInsert, Rec("A009", "X", 1, 1, 2000, 10),
         kDuplicateKey},
        {"record too short", kInsert, Rec("A009", "X", 1, 1, 2000, 50).substr(0, 23), kWrongLength},
        {"record too long", kInsert, Rec("A009", "X", 1, 1, 2000, 50) + "!", kWrongLength},
        {"id is not modifiable", kUpdate, Rec("A008", "SOUTH", 1, 1, 2020, -2), kKeyNotModifiable},
        {"quantity taken", kUpdate, Rec("A002", "SOUTH", 1, 1, 2020, 7), kDuplicateKey},
        {"update of wrong length", kUpdate, seed[1] + "!", kWrongLength},
    };
    for (const auto& c : cases) {
        // The case's op picks insert or update. Each refusal is checked for its exact status.
        EXPECT_EQ(c.op == kInsert ? file.Insert(c.record) : file.Update(c.record), c.status)
            << c.name;
    }
    // The refusals added, removed and changed nothing.
    EXPECT_EQ(file.Count(), 5u);
    EXPECT_EQ(Walk(file, 0), (Ids{"A001", "A002", "A003", "A004", "A005"}));
    ASSERT_EQ(file.Get(kGetEqual, 0, "A002").status, kSuccess);
    EXPECT_EQ(file.Get(kGetEqual, 0, "A002").record, seed[1]) << "refused writes changed nothing";

    // Insert makes its record current on the key path asked for.
    ASSERT_EQ(file.Insert(Rec("A006", "NORTH", 1, 1, 2022, 3), 1), kSuccess);
    EXPECT_EQ(Id(file.Get(kGetPrevious, 1)), "A005");
    // The file defines keys 0 to 3 only.
    EXPECT_EQ(file.Insert(Rec("A007", "NORTH", 1, 1, 2022, 4), 4), kInvalidKeyNumber);

    // Refused inside a transaction, a write spoils nothing else of it.
    ASSERT_EQ(Global(kBeginTransaction), kSuccess);
    ASSERT_EQ(file.Insert(Rec("A008", "WEST", 1, 1, 2022, 8)), kSuccess);
    ASSERT_EQ(file.Get(kGetEqual, 0, "A002").status, kSuccess);
    EXPECT_EQ(file.Update(Rec("A002", "SOUTH", 1, 1, 2020, 7)), kDuplicateKey);
    EXPECT_EQ(file.Insert(Rec("A009", "X", 1, 1, 2000, 8)), kDuplicateKey);
    ASSERT_EQ(file.Insert(Rec("A009", "WEST", 1, 1, 2022, 9)), kSuccess);
    ASSERT_EQ(Global(kEndTransaction), kSuccess);
    EXPECT_EQ(file.Count(), 8u);
}

// SetUp's last insert used key 0, so next on key 1 is refused.
TEST_P(RecordManagerTest, PositioningErrors) {
    EXPECT_EQ(file.Get(kGetNext, 1).status, kDifferentKeyNumber)
        << "the last insert positioned on key 0";
    // A newly opened block has no position, whatever `file` has done.
    Block fresh;
    ASSERT_EQ(fresh.Open(path), kSuccess);
    EXPECT_EQ(fresh.Get(kGetNext, 0).status, kInvalidPositioning);
    EXPECT_EQ(fresh.Update(seed[0]), kInvalidPositioning);
    ASSERT_EQ(fresh.Get(kGetFirst, 2).status, kSuccess);
    EXPECT_EQ(fresh.Get(kGetNext, 1).status, kDifferentKeyNumber);
    // Key 4 answers invalid key, not different key. The key number is checked before the path.
    EXPECT_EQ(fresh.Get(kGetNext, 4).status, kInvalidKeyNumber);
    EXPECT_EQ(fresh.Get(kGetEqual, -1, "A001").status, kInvalidKeyNumber);
    EXPECT_EQ(fresh.Get(kGetFirst, 4).status, kInvalidKeyNumber);
    EXPECT_EQ(fresh.Direct(1, 9).status, kInvalidKeyNumber);

    // A key buffer shorter than the key.
    char key[4] = {'A', '0', '0', '1'};
    char data[64];
    uint32_t length = sizeof data;
    // The last argument is the key buffer length. Three bytes cannot hold key 0's four-byte id.
    EXPECT_EQ(fresh.Call(kGetEqual, data, &length, key, 0, 3), kKeyBufferTooShort);
    EXPECT_EQ(fresh.Call(kGetEqual, data, &length, key, 0, 4), kSuccess);
    // On success the length is set to the record's length.
    EXPECT_EQ(length, 24u);
}

// A 10-byte data buffer still receives the first 10 bytes, and the read still positions. Next
// therefore continues from A002.
TEST_P(RecordManagerTest, ShortBufferGetsTheFirstBytesAnd22ButPositions) {
    const Read r = file.Get(kGetEqual, 0, "A002", 10);
    EXPECT_EQ(r.status, kWrongLength);
    EXPECT_EQ(r.record, seed[1].substr(0, 10));
    EXPECT_EQ(Id(file.Get(kGetNext, 0)), "A003");
    // Even a zero-length step sets the physical position, so step next gives A002.
    EXPECT_EQ(file.Get(kStepFirst, 0, "", 0).status, kWrongLength);
    EXPECT_EQ(Id(file.Get(kStepNext, 0)), "A002");
}

// Each block keeps its own current record and key path on the shared file.
TEST_P(RecordManagerTest, TwoBlocksOnOneFileReadIndependently) {
    Block other;
    ASSERT_EQ(other.Open(path), kSuccess);
    ASSERT_EQ(Id(file.Get(kGetFirst, 0)), "A001");
    ASSERT_EQ(Id(other.Get(kGetLast, 3)), "A002");
    EXPECT_EQ(Id(file.Get(kGetNext, 0)), "A002");
    EXPECT_EQ(Id(other.Get(kGetPrevious, 3)), "A005");
    EXPECT_EQ(Id(file.Get(kGetNext, 0)), "A003");

    // One block deletes the other's current record: the other goes on from
    // its place but has nothing to update.
    ASSERT_EQ(Id(other.Get(kGetEqual, 0, "A003")), "A003");
    // `file` is also on A003 at this point, after its two next calls.
    ASSERT_EQ(other.Delete(), kSuccess);
    // `file` keeps its place in key order but has no record to update.
    EXPECT_EQ(file.Update(seed[2]), kInvalidPositioning);
    EXPECT_EQ(Id(file.Get(kGetNext, 0)), "A004");
    EXPECT_EQ(other.Close(), kSuccess);
    EXPECT_EQ(Id(file.Get(kGetNext, 0)), "A005") << "closing one block leaves the other open";
}

// Physical order follows insertion here.
TEST_P(RecordManagerTest, PhysicalOrderPositionsAndDirectReads) {
    EXPECT_EQ(Steps(file), (Ids{"A001", "A002", "A003", "A004", "A005"}));
    ASSERT_EQ(Id(file.Get(kStepLast, 0)), "A005");
    EXPECT_EQ(Id(file.Get(kStepPrevious, 0)), "A004");
    // Step operations leave no key path, so this is invalid positioning rather than a different
    // key.
    EXPECT_EQ(file.Get(kGetNext, 0).status, kInvalidPositioning) << "a step sets no key path";

    ASSERT_EQ(Id(file.Get(kGetEqual, 0, "A003")), "A003");
    // A positive position identifies a record. Further down, it reads that record back directly.
    const int64_t a003 = file.Position();
    ASSERT_GT(a003, 0);
    ASSERT_EQ(Id(file.Get(kGetFirst, 0)), "A001");
    EXPECT_NE(file.Position(), a003);

    // Get direct reads by position and sets the key path asked for.
    const Read direct = file.Direct(static_cast<uint32_t>(a003), 1);
    ASSERT_EQ(direct.status, kSuccess);
    EXPECT_EQ(direct.record, seed[2]);
    EXPECT_EQ(direct.key.substr(0, 6), "NORTH ");
    // The path set by Direct lets next on key 1 go from A003 to A005.
    EXPECT_EQ(Id(file.Get(kGetNext, 1)), "A005");
    // A005 is current after the previous line, so the physical step back lands on A004.
    EXPECT_EQ(Id(file.Get(kStepPrevious, 0)), "A004") << "steps go on from the current record";

    // A deleted record's position reads nothing, and the step goes on.
    ASSERT_EQ(Id(file.Direct(static_cast<uint32_t>(a003), 0)), "A003");
    ASSERT_EQ(file.Delete(), kSuccess);
    // The step continues physically from the deleted record's place.
    EXPECT_EQ(Id(file.Get(kStepNext, 0)), "A004");
    EXPECT_EQ(file.Direct(static_cast<uint32_t>(a003), 0).status, kInvalidRecordAddress);

    // Positions are not reused: a new record comes last physically.
    ASSERT_EQ(file.Insert(Rec("A000", "WEST", 1, 1, 2000, 1)), kSuccess);
    // Since positions are not reused, the new record's position exceeds the deleted one's. Steps
    // then list it last.
    EXPECT_GT(file.Position(), a003);
    EXPECT_EQ(Steps(file), (Ids{"A001", "A002", "A004", "A005", "A000"}));
}

// Stat returns the definition bytes with the record count, 32-bit little-endian, at bytes 6-9.
// Replacing those four bytes in the definition must give the Stat record exactly.
TEST_P(RecordManagerTest, StatGivesTheDefinitionAndTheCount) {
    const std::string definition = PeopleDefinition();
    Read stat = file.Stat();
    ASSERT_EQ(stat.status, kSuccess);
    ASSERT_EQ(stat.record.size(), definition.size());
    EXPECT_EQ(Get32(stat.record, 6), 5u);
    std::string expected = definition;
    expected.replace(6, 4, stat.record.substr(6, 4));
    EXPECT_EQ(stat.record, expected);
    // One byte short of the definition's size is refused.
    EXPECT_EQ(file.Stat(static_cast<uint32_t>(definition.size() - 1)).status, kWrongLength);
    ASSERT_EQ(file.Get(kGetFirst, 0).status, kSuccess);
    ASSERT_EQ(file.Delete(), kSuccess);
    EXPECT_EQ(file.Count(), 4u);
}

// Flag kFileVariableLength makes 8 the fixed part. Records may be longer but never shorter.
TEST_P(OwnFilesTest, VariableLengthRecords) {
    const std::string path = folder().File("NOTES.DB");
    ASSERT_EQ(Create(path, Definition(8, kFileVariableLength, {{{1, 4}}})), kSuccess);
    Block b;
    ASSERT_EQ(b.Open(path), kSuccess);
    const std::string longer = "K002" + std::string(300, 'x');
    EXPECT_EQ(b.Insert("K001abcd"), kSuccess);
    EXPECT_EQ(b.Insert(longer), kSuccess);
    EXPECT_EQ(b.Insert("K003abc"), kWrongLength) << "shorter than the fixed part";

    EXPECT_EQ(b.Get(kGetEqual, 0, "K001").record, "K001abcd");
    const Read whole = b.Get(kGetEqual, 0, "K002");
    ASSERT_EQ(whole.status, kSuccess);
    EXPECT_EQ(whole.record, longer);
    // A 100-byte buffer gets the first 100 bytes and the wrong-length status.
    const Read part = b.Get(kGetEqual, 0, "K002", 100);
    EXPECT_EQ(part.status, kWrongLength);
    EXPECT_EQ(part.record, longer.substr(0, 100));

    // An update may shrink a variable record. The record stays current, so previous on key 0
    // reaches K001.
    ASSERT_EQ(b.Update("K002short"), kSuccess);
    EXPECT_EQ(b.Get(kGetEqual, 0, "K002").record, "K002short");
    EXPECT_EQ(Id(b.Get(kGetPrevious, 0)), "K001");
    // The reset closes this test's blocks.
    Global(kReset);
}

// Mode -1 creates only when no file exists. The second Create shows it refuses an existing one.
TEST_P(OwnFilesTest, CreateModesAndBadDefinitions) {
    const std::string path = folder().File("T.DB");
    const std::string definition = Definition(10, 0, {{{1, 4}}});
    // umask 027 clears group write and every bit for others. It is restored right after, so no
    // other file is affected.
    const mode_t umaskWas = ::umask(027);
    EXPECT_EQ(Create(path, definition, -1), kSuccess) << "no file yet";
    ::umask(umaskWas);
    // Under postgres the record data does not live in this file, so its permissions are not
    // checked.
    if (!postgres()) {
        EXPECT_EQ(std::filesystem::status(path).permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                      std::filesystem::perms::group_read)
            << "a new file's permissions follow the umask";
    }
    Block b;
    ASSERT_EQ(b.Open(path), kSuccess);
    ASSERT_EQ(b.Insert("K001......"), kSuccess);
    ASSERT_EQ(b.Close(), kSuccess);

    EXPECT_EQ(Create(path, definition, -1), kFileExists);
    ASSERT_EQ(b.Open(path), kSuccess);
    EXPECT_EQ(b.Count(), 1u) << "a refused create leaves the file";
    ASSERT_EQ(b.Close(), kSuccess);

    // Any other mode replaces: the file, then also a file that is not ours.
    EXPECT_EQ(Create(path, Definition(12, 0, {{{5, 2}}}), 0), kSuccess);
    ASSERT_EQ(b.Open(path), kSuccess);
    EXPECT_EQ(b.Count(), 0u);
    EXPECT_EQ(Get16(b.Stat().record, 0), 12);
    ASSERT_EQ(b.Close(), kSuccess);
    const std::string text = folder().Write("TEXT.DB", "not a data file");
    // A text file at the path is replaced as well.
    EXPECT_EQ(Create(text, definition), kSuccess);
    EXPECT_EQ(b.Open(text), kSuccess);

    // A 4-byte segment at position 8 would run to byte 11 of a 10-byte record.
    EXPECT_EQ(Create(folder().File("BAD.DB"), Definition(10, 0, {{{8, 4}}})), kCreateError);
    EXPECT_EQ(Create(folder().File("no/such/folder/X.DB"), definition), kCreateError);
    EXPECT_EQ(Create("", definition), kInvalidFileName);
    // Nothing but the data files is left behind once they are closed (in
    // the folder of a store, nothing but the text file written above).
    Global(kReset);
    // The bool adds 1 for each entry that is not one of the two store configuration files. With
    // files: T.DB and TEXT.DB. With postgres: only TEXT.DB.
    size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder().path())) {
        entries += e.path().filename() != "config" && e.path().filename() != "tarvel-store.conf";
    }
    EXPECT_EQ(entries, postgres() ? 1u : 2u);
}

TEST_P(OwnFilesTest, OpenRefusesWhatIsNotADataFile) {
    // The cases below put files in the folder, so they only apply where data files live there.
    if (postgres()) GTEST_SKIP() << "files in the folder; a store's own cases: PgStore_test";
    const std::string ours = folder().File("OURS.DB");
    ASSERT_EQ(Create(ours, Definition(10, 0, {{{1, 4}}})), kSuccess);
    const std::string truncated = folder().File("TRUNC.DB");
    {
        // A created file is over 4096 bytes. Its first 4096 bytes and its first 50 make two
        // truncated copies.
        std::string bytes = tarvel_test::TestFolder::Read(ours);
        ASSERT_GT(bytes.size(), 4096u);
        folder().Write("TRUNC.DB", bytes.substr(0, 4096));
        folder().Write("HEADER.DB", bytes.substr(0, 50));
    }
    const std::string foreign = folder().File("FOREIGN.DB");
    {
        // An SQLite database with a records table; Open must still refuse it.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(foreign.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE records(pos INTEGER PRIMARY KEY, data BLOB)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    // A folder with a data file's name is reported as not found.
    std::filesystem::create_directory(folder().File("FOLDER.DB"));
    const struct {
        std::string path;
        int status;
    } cases[] = {
        {folder().File("MISSING.DB"), kFileNotFound},
        {folder().File("nowhere/MISSING.DB"), kFileNotFound},
        {folder().File("FOLDER.DB"), kFileNotFound},
        {folder().Write("TEXT.DB", "ITEM0001 some text\n"), kNotRecordManagerFile},
        {folder().Write("EMPTY.DB", ""), kNotRecordManagerFile},
        {foreign, kNotRecordManagerFile},
        {truncated, kNotRecordManagerFile},
        {folder().File("HEADER.DB"), kNotRecordManagerFile},
        {"", kInvalidFileName},
        {ours, kSuccess},
    };
    // A refused open leaves the block unusable, so Get answers file not open. The one good open
    // reads an empty file and answers end of file.
    for (const auto& c : cases) {
        Block b;
        EXPECT_EQ(b.Open(c.path), c.status) << c.path;
        EXPECT_EQ(b.Get(kGetFirst, 0).status, c.status == kSuccess ? kEndOfFile : kFileNotOpen)
            << c.path;
    }
    // Refused files are left as they were.
    EXPECT_EQ(tarvel_test::TestFolder::Read(folder().File("TEXT.DB")), "ITEM0001 some text\n");
    EXPECT_EQ(tarvel_test::TestFolder::Read(folder().File("EMPTY.DB")), "");

    // A path with no terminator in the key buffer.
    Block b;
    // The path sits in the key buffer, and 255 bytes of 'A' with length 255 leave no terminator
    // within it.
    std::string unterminated(255, 'A');
    uint32_t length = 0;
    EXPECT_EQ(RecordManager(kOpen, b.pb, nullptr, &length, unterminated.data(), 255, 0),
              kInvalidFileName);
    Global(kReset);
}

// None of these four blocks refers to an open file, so every operation, even close, answers file
// not open.
TEST_P(RecordManagerTest, BlocksThatAreNotOpenAnswer3) {
    Block zeroed;
    Block garbage;
    std::mt19937 random(7);
    // Seed 7 makes the same garbage on every run.
    for (auto& byte : garbage.pb) byte = static_cast<unsigned char>(random());
    Block closed;
    ASSERT_EQ(closed.Open(path), kSuccess);
    ASSERT_EQ(closed.Close(), kSuccess);
    Block forged;  // an open block's handle with its check value altered
    std::memcpy(forged.pb, file.pb, sizeof forged.pb);
    // The copy differs from the open block only in byte 8.
    forged.pb[8] ^= 1;

    const uint16_t ops[] = {kClose,       kInsert,         kUpdate,
                            kDelete,      kGetEqual,       kGetNext,
                            kGetPrevious, kGetGreater,     kGetGreaterOrEqual,
                            kGetLessThan, kGetLessOrEqual, kGetFirst,
                            kGetLast,     kStat,           kGetPosition,
                            kGetDirect,   kStepNext,       kStepFirst,
                            kStepLast,    kStepPrevious};
    for (Block* b : {&zeroed, &garbage, &closed, &forged}) {
        for (uint16_t op : ops) {
            std::string data = seed[0];
            uint32_t length = static_cast<uint32_t>(data.size());
            char key[255] = "A001";
            EXPECT_EQ(b->Call(op, data.data(), &length, key, 0), kFileNotOpen) << "op " << op;
        }
    }
    // A null position block is treated the same way.
    EXPECT_EQ(RecordManager(kGetFirst, nullptr, nullptr, nullptr, nullptr, 0, 0), kFileNotOpen);
    EXPECT_EQ(Id(file.Get(kGetFirst, 0)), "A001") << "the real block is untouched";
}

// These operations answer invalid operation, as do the undefined codes 36 and 1000.
TEST_P(RecordManagerTest, OperationsNotOfferedAnswer1) {
    const uint16_t ops[] = {kExtend,     kSetDirectory, kGetDirectory, kUnlock, kSetOwner,
                            kClearOwner, kCreateIndex,  kDropIndex,    36,      1000};
    for (uint16_t op : ops) {
        char data[255] = {};
        uint32_t length = sizeof data;
        EXPECT_EQ(file.Call(op, data, &length, data, 0), kInvalidOperation) << "op " << op;
    }
    Block b;
    // Mode -4 is refused as an operation.
    EXPECT_EQ(b.Open(path, -4), kInvalidOperation) << "exclusive mode";
}

TEST_P(RecordManagerTest, ReadOnlyBlocksReadButDoNotWrite) {
    Block reader;
    // Mode -2 opens for reading only.
    ASSERT_EQ(reader.Open(path, -2), kSuccess);
    ASSERT_EQ(Id(reader.Get(kGetEqual, 0, "A004")), "A004");
    EXPECT_EQ(reader.Update(Rec("A004", "EAST", 31, 12, 2019, 8)), kAccessDenied);
    EXPECT_EQ(reader.Delete(), kAccessDenied);
    EXPECT_EQ(reader.Insert(Rec("A010", "EAST", 31, 12, 2019, 8)), kAccessDenied);
    // None of the refused writes reached the file.
    EXPECT_EQ(file.Count(), 5u);
}

// One transaction spans every file written in it, across separate blocks.
TEST_P(OwnFilesTest, TransactionsCoverEveryFileWritten) {
    const std::string definition = Definition(8, 0, {{{1, 4}}});
    const std::string pathA = folder().File("A.DB");
    const std::string pathB = folder().File("B.DB");
    ASSERT_EQ(Create(pathA, definition), kSuccess);
    ASSERT_EQ(Create(pathB, definition), kSuccess);
    Block a;
    Block b;
    Block watcher;
    ASSERT_EQ(a.Open(pathA), kSuccess);
    ASSERT_EQ(b.Open(pathB), kSuccess);
    ASSERT_EQ(watcher.Open(pathA), kSuccess);
    ASSERT_EQ(a.Insert("KEEP...."), kSuccess);

    // End or abort with no transaction begun is an error.
    EXPECT_EQ(Global(kEndTransaction), kTransactionError);
    EXPECT_EQ(Global(kAbortTransaction), kTransactionError);

    // Abort undoes inserts, updates and deletes in both files.
    ASSERT_EQ(Global(kBeginTransaction), kSuccess);
    EXPECT_EQ(Global(kBeginTransaction), kTransactionActive);
    ASSERT_EQ(a.Insert("A001...."), kSuccess);
    ASSERT_EQ(b.Insert("B001...."), kSuccess);
    ASSERT_EQ(a.Get(kGetEqual, 0, "KEEP").status, kSuccess);
    ASSERT_EQ(a.Update("KEEPnew."), kSuccess);
    // The watcher counts KEEP plus A001 before commit.
    EXPECT_EQ(watcher.Count(), 2u) << "the process sees its own transaction";
    ASSERT_EQ(Global(kAbortTransaction), kSuccess);
    // Abort also clears positions, so the earlier seek on KEEP no longer counts.
    EXPECT_EQ(a.Update("KEEPnew."), kInvalidPositioning) << "no current record after an abort";
    EXPECT_EQ(a.Count(), 1u);
    EXPECT_EQ(b.Count(), 0u);
    EXPECT_EQ(a.Get(kGetEqual, 0, "KEEP").record, "KEEP....");

    // End commits; a refused write inside does not spoil the rest.
    ASSERT_EQ(Global(kBeginTransaction), kSuccess);
    ASSERT_EQ(a.Insert("A001...."), kSuccess);
    EXPECT_EQ(a.Insert("A001...."), kDuplicateKey);
    ASSERT_EQ(b.Insert("B001...."), kSuccess);
    ASSERT_EQ(b.Get(kGetEqual, 0, "B001").status, kSuccess);
    ASSERT_EQ(b.Delete(), kSuccess);
    ASSERT_EQ(b.Insert("B002...."), kSuccess);
    // B's writes stay in the transaction and are committed by the End below.
    ASSERT_EQ(b.Close(), kSuccess) << "closing does not take a file out of the transaction";
    ASSERT_EQ(Global(kEndTransaction), kSuccess);
    ASSERT_EQ(b.Open(pathB), kSuccess);
    // A holds KEEP and A001, and B keeps only B002.
    EXPECT_EQ(a.Count(), 2u);
    EXPECT_EQ(b.Count(), 1u);
    EXPECT_EQ(b.Get(kGetFirst, 0).record, "B002....");

    // Stop rolls an open transaction back and closes every block.
    ASSERT_EQ(Global(kBeginTransaction), kSuccess);
    ASSERT_EQ(a.Insert("A002...."), kSuccess);
    // Stop rolls back A002 and closes every block, so Count answers 0xFFFFFFFF. No transaction
    // remains to end.
    ASSERT_EQ(Global(kStop), kSuccess);
    EXPECT_EQ(a.Count(), 0xFFFFFFFFu) << "not open any more";
    EXPECT_EQ(Global(kEndTransaction), kTransactionError);
    ASSERT_EQ(a.Open(pathA), kSuccess);
    // Only the two committed records are left.
    EXPECT_EQ(a.Count(), 2u);
    Global(kReset);
}

// Both stop and reset close every block and empty the pool, and opening works again afterwards.
TEST_P(OwnFilesTest, StopAndResetCloseEveryBlock) {
    const std::string path = folder().File("S.DB");
    ASSERT_EQ(Create(path, Definition(8, 0, {{{1, 4}}})), kSuccess);
    for (const uint16_t op : {uint16_t{kStop}, uint16_t{kReset}}) {
        Block one;
        Block two;
        ASSERT_EQ(one.Open(path), kSuccess);
        ASSERT_EQ(two.Open(path), kSuccess);
        // Counts position blocks open in this process; here only one and two are open.
        EXPECT_EQ(recman::Counters().openPositionBlocks, 2u);
        ASSERT_EQ(Global(op), kSuccess);
        EXPECT_EQ(one.Get(kGetFirst, 0).status, kFileNotOpen);
        EXPECT_EQ(two.Close(), kFileNotOpen);
        EXPECT_EQ(recman::Counters().pooledFiles, 0u);
        ASSERT_EQ(one.Open(path), kSuccess) << "work starts again";
        EXPECT_EQ(one.Close(), kSuccess);
    }
    Global(kReset);
}

// A plain test, so it runs once rather than once per store. The scratch array serves as both
// position block and key buffer.
TEST(RecordManagerVersion, Version) {
    char buffer[8] = {};
    uint32_t length = sizeof buffer;
    char scratch[kPositionBlockSize] = {};
    ASSERT_EQ(RecordManager(kVersion, scratch, buffer, &length, scratch, 255, 0), kSuccess);
    // Version fills 5 bytes. The first two read little-endian give a major number of at least 1,
    // and byte 4 is 'N'.
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(buffer[4], 'N');
    EXPECT_GE(Get16(std::string(buffer, 2), 0), 1);
    // Four bytes cannot hold the five-byte answer.
    length = 4;
    EXPECT_EQ(RecordManager(kVersion, scratch, buffer, &length, scratch, 255, 0), kWrongLength);
}

// The parameterised suites are instantiated through this macro. That is why tests branch on
// postgres().
TARVEL_ON_EVERY_STORE(RecordManagerTest);
TARVEL_ON_EVERY_STORE(OwnFilesTest);

}  // namespace
