// The name-list and data-table files: their bytes as written out here, loaded and saved back
// byte for byte, cut at every length, counts out of range, and saves that fail half way and
// leave the previous file as it was.
#include <cstring>
#include <string>
#include <vector>

#include "DataTable.h"
#include "GameDataFixture.h"

using namespace gamedata;

namespace {

// countA 0, countB 2, countC 0: 49 bytes. The second name fills its field.
const std::vector<uint8_t> kShortNameList =
    Bytes().U8(0).U8(2).U8(0).U8(16).Name("grass").Name("stone wall 1234").Name("hero").v;

// Every list: B (1), C (1), A (2), the single name, A's two values; 81 bytes.
const std::vector<uint8_t> kFullNameList = Bytes()
                                               .U8(2)
                                               .U8(1)
                                               .U8(1)
                                               .U8(32)
                                               .Name("b0")
                                               .Name("c0")
                                               .Name("a0")
                                               .Name("a1 fifteen byte")
                                               .Name("single")
                                               .U8(5)
                                               .U8(250)
                                               .v;

// Three entries; the first and the last of the 20 names set; 313 bytes.
const std::vector<uint8_t> kTableFile = Bytes()
                                            .I32(3)
                                            .Name("sword")
                                            .Zeros(18 * 15)
                                            .Name("fifteen bytes!!")
                                            .U8(1)
                                            .U8(2)
                                            .U8(3)
                                            .U8(4)
                                            .U8(5)
                                            .U8(6)
                                            .U8(7)
                                            .U8(8)
                                            .U8(9)
                                            .v;

// Fields are checked after each load as well as the saved bytes, so a loader and a saver that
// misplace a field in the same way cannot hide each other's mistake.
TEST_F(GameDataFiles, NameListsLoadAndSaveBackByteForByte) {
    folder.Write("names.dat", kShortNameList);
    // Four header bytes and three names of 15 bytes (two of list B and the single name): 4 + 3 *
    // 15 = 49.
    ASSERT_EQ(kShortNameList.size(), 49u);
    EXPECT_EQ(LoadNames(), 1);
    const COMPONENTTABLE& data = *area();
    EXPECT_EQ(data.countA, 0);
    EXPECT_EQ(data.countB, 2);
    EXPECT_EQ(data.countC, 0);
    EXPECT_EQ(data.tileSize, 16);
    ASSERT_NE(data.namesB, nullptr);
    EXPECT_STREQ(data.namesB[0], "grass");
    // All 15 bytes are text, so the length is given here instead of looking for a terminating zero
    // as EXPECT_STREQ does.
    EXPECT_EQ(std::string(data.namesB[1], 15), "stone wall 1234");
    EXPECT_STREQ(data.singleName, "hero");
    EXPECT_EQ(SaveNamesAs("again.dat"), kShortNameList);

    // A second file replaces every list (the first ones are freed).
    folder.Write("names.dat", kFullNameList);
    // SaveNamesAs left the record naming again.dat, so without this line the load would read the
    // first list back.
    record().nameFile = "names.dat";
    EXPECT_EQ(LoadNames(), 1);
    EXPECT_EQ(data.countA, 2);
    EXPECT_EQ(data.namesB[0][0], 'b');
    EXPECT_EQ(data.namesC[0][0], 'c');
    EXPECT_EQ(std::string(data.namesA[1], 15), "a1 fifteen byte");
    EXPECT_EQ(data.valuesA[1], 250);
    EXPECT_EQ(SaveNamesAs("again.dat"), kFullNameList);
    EXPECT_TRUE(fixtures::MessageBoxes().empty());
}

TEST_F(GameDataFiles, TheDataTableLoadsAndSavesBackByteForByte) {
    folder.Write("table.dat", kTableFile);
    // The count takes 4 bytes, the 20 names 300 and the three entries of 3 bytes 9, together 313.
    ASSERT_EQ(kTableFile.size(), 313u);
    EXPECT_EQ(LoadTable(), 1);
    EXPECT_EQ(record().dataEntries, 3);
    EXPECT_STREQ(table().GetName(0), "sword");
    EXPECT_EQ(std::string(table().GetName(19), 15), "fifteen bytes!!");
    // Entries are stored as triples: entry 2 starts at value 2 * 3 = 6 of the bytes 1 to 9, which
    // is 7.
    EXPECT_EQ(table().GetEntry(2)[0], 7);
    EXPECT_EQ(table().GetEntry(3)[0], 0);  // the table's fourth entry is not in the file
    EXPECT_EQ(SaveTableAs("again.dat"), kTableFile);
    EXPECT_TRUE(fixtures::MessageBoxes().empty());
}

// Cuts each file at every length from 0 to one byte short of whole, so the end falls inside each
// field and on each border between fields. All cuts must give the read message, the empty file
// included.
TEST_F(GameDataFiles, AFileCutAtAnyLengthGives0WithTheMessage) {
    struct File {
        const char* name;
        const std::vector<uint8_t>* bytes;
        int (GameDataFiles::*load)();
    };
    for (const File& file : {File{"names.dat", &kFullNameList, &GameDataFiles::LoadNames},
                             File{"table.dat", &kTableFile, &GameDataFiles::LoadTable}}) {
        for (size_t length = 0; length < file.bytes->size(); ++length) {
            SCOPED_TRACE(std::string(file.name) + " cut at " + std::to_string(length));
            folder.Write(file.name, {file.bytes->begin(), file.bytes->begin() + length});
            // An earlier cut may have left 3 here; starting from 4 again shows whether this load
            // took the count.
            record().dataEntries = 4;
            EXPECT_EQ((this->*file.load)(), 0);
            ExpectOneBox(kReadFailed, Caption(file.name));
            // The entry count is taken before the names are read.
            if (file.bytes == &kTableFile) {
                // The count needs all its 4 bytes: cut at 3 the record keeps 4, cut at 4 it
                // already holds 3 although no name follows.
                EXPECT_EQ(record().dataEntries, length < 4 ? 4 : 3);
            }
        }
    }
    // The counts and tile size read before a short block stay, with lists of their size.
    EXPECT_EQ(area()->countA, 2);
    // The last cut, at 80 of 81 bytes, still holds the whole header, whose fourth byte is 32.
    EXPECT_EQ(area()->tileSize, 32);
    EXPECT_NE(area()->namesA, nullptr);
}

// Separates the count a file claims from the entries it holds. A negative count fails and leaves
// the record alone, a count above the table's 4 is capped and loads, and a count within the table
// but beyond the file's end fails after the record has taken it.
TEST_F(GameDataFiles, EntryCountsOutOfRange) {
    // Builds 4 + 20 * 15 = 304 bytes before the entries; entry i is three bytes of value i, so a
    // loaded entry tells its own index.
    const auto file = [](int32_t count, int entries) {
        Bytes bytes;
        bytes.I32(count).Name("n").Zeros(19 * 15);
        for (int i = 0; i < entries; ++i) bytes.U8(uint8_t(i)).U8(uint8_t(i)).U8(uint8_t(i));
        return bytes.v;
    };
    struct Case {
        const char* what;
        int32_t count;
        int entriesInFile;
        int result;
        int32_t dataEntries;  // afterwards; the table holds 4
    };
    // clang-format off
    const Case cases[] = {
        {"negative",               -1,        4, 0, 4},
        {"none",                   0,         0, 1, 0},
        {"more than the table",    6,         6, 1, 4},
        {"far more than anything", INT32_MAX, 4, 1, 4},
        {"more than the file",     3,         2, 0, 3},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.Write("table.dat", file(c.count, c.entriesInFile));
        record().dataEntries = 4;
        // Fills the whole table, 4 entries of 3 bytes, with a value no test file holds, so entries
        // the loader did not write can be told from loaded ones.
        std::memset(table().GetEntries(), 0xEE, 4 * 3);
        EXPECT_EQ(LoadTable(), c.result);
        EXPECT_EQ(record().dataEntries, c.dataEntries);
        if (c.result == 0) {
            ExpectOneBox(kReadFailed, Caption("table.dat"));
            continue;
        }
        EXPECT_TRUE(fixtures::MessageBoxes().empty());
        // With count 6 the cap gives 4 and the entries read 0, 1, 2, 3; with count 0 all four keep
        // 0xEE.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(table().GetEntry(i)[0], i < c.dataEntries ? i : 0xEE);
    }

    // The saver writes at most the table's size, and says how many it wrote.
    struct Saved {
        int32_t dataEntries;
        int32_t written;
    };
    for (const Saved s : {Saved{1000, 4}, Saved{-2, 0}, Saved{2, 2}}) {
        SCOPED_TRACE(s.dataEntries);
        record().dataEntries = s.dataEntries;
        const std::vector<uint8_t> bytes = SaveTableAs("saved.dat");
        // The size follows the capped count: 1000 entries asked for give 304 + 3 * 4 = 316 bytes,
        // and -2 gives the bare 304.
        ASSERT_EQ(bytes.size(), 304u + 3u * s.written);
        // The count is little-endian and at most 4 here, so its first byte holds it all.
        EXPECT_EQ(bytes[0], s.written);
    }
}

// Fails each write of a saver in turn, then its sync and its rename, and expects the old file
// untouched each time. That holds only if the new bytes go to another file which replaces the old
// one at the very last step.
TEST_F(GameDataFiles, ASaveThatFailsHalfWayLeavesThePreviousFile) {
    const std::vector<uint8_t> previous = {'o', 'l', 'd'};
    struct Saver {
        const char* name;
        bool (CGameDataIO::*save)(const char*, COMPONENTTABLE*);
    };
    folder.Write("names.dat", kFullNameList);
    folder.Write("table.dat", kTableFile);
    // Both loads must succeed first, since the savers below write what the area holds.
    ASSERT_EQ(LoadNames(), 1);
    ASSERT_EQ(LoadTable(), 1);
    for (const Saver& saver : {Saver{"names.dat", &CGameDataIO::SaveNameListFile},
                               Saver{"table.dat", &CGameDataIO::SaveDataTableFile}}) {
        const std::vector<uint8_t> saved = folder.Read(saver.name);
        dvtest::ClearFileFailures();
        (io().*saver.save)(dir(), area());
        // A save without failures tells how many writes this saver makes, so the loop below can
        // reach every one without a fixed number here.
        const int writes = dvtest::FileCallCount(dvtest::FileCall::kWrite);
        ASSERT_GE(writes, 3) << saver.name;
        // The area came from this very file, so a good save must reproduce it.
        EXPECT_EQ(folder.Read(saver.name), saved);

        struct Failure {
            dvtest::FileCall call;
            int nth;
        };
        std::vector<Failure> failures = {{dvtest::FileCall::kSync, 1},
                                         {dvtest::FileCall::kRename, 1}};
        // Writes are counted from 1; a saver with 3 of them gives 5 failures in all, with the sync
        // and the rename.
        for (int n = 1; n <= writes; ++n) failures.push_back({dvtest::FileCall::kWrite, n});
        for (const Failure& failure : failures) {
            SCOPED_TRACE(std::string(saver.name) + " failing call " +
                         std::to_string(static_cast<int>(failure.call)) + " #" +
                         std::to_string(failure.nth));
            // The old content is put back for each failure and differs from what the saver would
            // write, so a file replaced by mistake shows.
            folder.Write(saver.name, previous);
            dvtest::ClearFileFailures();
            dvtest::FailFileCall(failure.call, failure.nth);
            (io().*saver.save)(dir(), area());
            ExpectOneBox(kWriteFailed, Caption(saver.name));
            EXPECT_EQ(folder.Read(saver.name), previous);
            // The exact list of names also catches a temporary file left behind by the failed
            // save, which would appear as a third entry.
            EXPECT_EQ(Names(), (std::vector<std::string>{"names.dat", "table.dat"}));
        }
    }
}

// A count without its list still has to take up its room in the file, or the fields after it would
// be read from the wrong place.
TEST_F(GameDataFiles, ListsTheAreaCountsButDoesNotHoldAreSavedAsZeros) {
    COMPONENTTABLE& data = *area();
    data.countC = 2;  // no list C
    data.tileSize = 8;
    // The 45 zeros are the two names of list C and the single name, 3 * 15 bytes.
    const std::vector<uint8_t> expected = Bytes().U8(0).U8(0).U8(2).U8(8).Zeros(45).v;
    EXPECT_EQ(SaveNamesAs("names.dat"), expected);
    // Brings the count back in line with the absent list before the fixture takes the engine down.
    data.countC = 0;
}

// Makes its own engine instead of using the fixture, because the files must be there before
// creation. The letter case differs both ways: a mixed-case file asked for in lower case, and a
// lower-case one asked for in capitals.
TEST(GameDataAtCreation, TheFilesLoadWhenTheRecordAsksForThem) {
    fixtures::ScratchFolder folder;
    folder.Write("Names.DAT", kShortNameList);
    folder.Write("table.dat", kTableFile);
    const std::string root = folder.Root().string();
    _ENGINE given = fixtures::HostRecord();
    // Larger than the file's count, so the 3 found after creation can only come from the file.
    given.dataEntries = 10;
    given.byteVarCount = 3;
    given.loadAtStart = 1;
    // The record holds a pointer into root, which is declared before the engine and so outlives
    // it.
    given.dataFolder = root.c_str();
    given.nameFile = "names.dat";  // found whatever its letter case
    given.dataTableFile = "TABLE.DAT";
    fixtures::EngineCore engine(&given);
    ASSERT_TRUE(engine.created);
    EXPECT_EQ(engine.core.GetComponents()->tileSize, 16);
    EXPECT_EQ(engine.record().dataEntries, 3);
    EXPECT_STREQ(engine.core.GetName(0), "sword");
    // The last byte of the second triple, 4, 5, 6.
    EXPECT_EQ(engine.core.GetEntry(1)[2], 6);
    // The named variables exist beside them, reached through the root.
    engine.core.SetByteVar(2, 9);
    EXPECT_EQ(engine.core.GetByteVar(2), 9);
    // Three variables have indexes 0 to 2, so 3 is the first one past the end.
    EXPECT_EQ(engine.core.GetByteVarEntry(3), nullptr);
}

}  // namespace
