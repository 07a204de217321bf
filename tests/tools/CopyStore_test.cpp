// `tarvel copy-store`: the sample moved from files to a PostgreSQL store and
// back reads the same, record for record and in the same physical order;
// a copy never writes over tables that are there unless told to.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/recman/RecordManager.h"
#include "store/CBtrieveDB.h"
#include "store/TableRegistry.h"
#include "tests/recman/RecmanTestSupport.h"
#include "tests/support/TestFolder.h"
#include "tests/support/ToolProcess.h"

namespace {

using tarvel_test::RunTool;
using tarvel_test::Store;
using tarvel_test::TestFolder;
using tarvel_test::ToolRun;

// Every table of a data folder: its record images in physical order, one
// after the other ("absent" for a table that is not there).
std::vector<std::string> Contents(const std::string& dir) {
    // Each record is written as its length, a colon and its bytes, so two tables whose bytes agree
    // but split into different records compare unequal; a table that opens with no records gives
    // an empty string, which differs from "absent".
    std::vector<std::string> contents;
    for (const TableInfo& info : AllTables()) {
        std::unique_ptr<CBtrieveDB> table = info.make();
        if (table->Open((dir + "/" + info.fileName).c_str()) != 0) {
            contents.push_back("absent");
            continue;
        }
        std::string records;
        std::vector<uint8_t> buffer(info.maxRecordLength);
        // length is reset before every step because each call writes the record's length into it;
        // any code other than end of file fails the test but keeps the records read so far.
        for (bool first = true;; first = false) {
            uint16_t length = info.maxRecordLength;
            const int rc = first ? table->StepFirst(buffer.data(), &length)
                                 : table->StepNext(buffer.data(), &length);
            if (rc != 0) {
                EXPECT_EQ(rc, recman::kEndOfFile) << info.fileName;
                break;
            }
            records += std::to_string(length) + ":";
            records.append(reinterpret_cast<const char*>(buffer.data()), length);
        }
        contents.push_back(records);
    }
    return contents;
}

TEST(CopyStore, TheSampleGoesToTheServerAndBackUnchanged) {
    if (!TestFolder::PostgresAvailable()) {
        GTEST_SKIP() << "no PostgreSQL server reachable through TARVEL_TEST_PG";
    }
    // Only server is passed to AddStore, so the copy back into back has to come out as plain
    // files, without tarvel-store.conf.
    TestFolder folder("UTC", Store::kFiles);
    const std::string files = folder.File("files");
    const std::string server = folder.File("server");
    const std::string back = folder.File("back");
    for (const std::string& dir : {files, server, back}) std::filesystem::create_directory(dir);
    folder.AddStore(server);
    ASSERT_EQ(RunTool({"--data", files, "init", "--sample", TARVEL_SOURCE_DIR "/data/sample"},
                      files, folder.path())
                  .status,
              0);
    const std::vector<std::string> original = Contents(files);
    size_t tables = 0;
    // At least 16 tables must be present and non-empty, so the round trip compares real data
    // rather than a run of empty strings.
    for (const std::string& records : original) tables += records != "absent" && !records.empty();
    ASSERT_GT(tables, 15u);

    const ToolRun there = RunTool({"copy-store", files, server}, folder.path(), folder.path());
    ASSERT_EQ(there.status, 0) << there.err;
    // The report names each table copied on its own line, in the form "ITEM.DB 0 records" that
    // appears further down.
    EXPECT_NE(there.out.find("ITEM.DB "), std::string::npos) << there.out;
    EXPECT_EQ(Contents(server), original);
    const ToolRun andBack = RunTool({"copy-store", "server", "back"}, folder.path(), folder.path());
    ASSERT_EQ(andBack.status, 0) << andBack.err;
    EXPECT_EQ(Contents(back), original);
    EXPECT_FALSE(std::filesystem::exists(back + "/tarvel-store.conf"));
    EXPECT_TRUE(std::filesystem::exists(back + "/ITEM.DB"));

    // Tables that are there stop the copy before it writes anything.
    const std::string empty = folder.File("empty");
    std::filesystem::create_directory(empty);
    // This folder holds nothing but an empty ITEM.DB; copying it to server clashes with the
    // ITEM.DB already there, so the run gives status 1 and server stays unchanged.
    ASSERT_EQ(RunTool({"--data", empty, "create", "ITEM.DB"}, empty, folder.path()).status, 0);
    const ToolRun refused = RunTool({"copy-store", empty, server}, folder.path(), folder.path());
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("already exists"), std::string::npos) << refused.err;
    EXPECT_EQ(Contents(server), original);
    // With --replace only the one table in the source is copied; server's ITEM.DB becomes empty
    // ("", not "absent") and every other table keeps its sample records.
    const ToolRun replaced =
        RunTool({"copy-store", empty, server, "--replace"}, folder.path(), folder.path());
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(replaced.out, "ITEM.DB 0 records\n");
    const std::vector<std::string> after = Contents(server);
    tarvel_test::Global(recman::kReset);
    for (size_t i = 0; i < after.size(); ++i) {
        const bool item = std::string(AllTables()[i].fileName) == "ITEM.DB";
        EXPECT_EQ(after[i], item ? "" : original[i]) << AllTables()[i].fileName;
    }

    // Status 2 is expected both for a copy onto its own folder and for a target folder that does
    // not exist; args[2] names the target when a case fails.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"copy-store", files, files}, {"copy-store", files, folder.File("nowhere")}}) {
        EXPECT_EQ(RunTool(args, folder.path(), folder.path()).status, 2) << args[2];
    }
}

}  // namespace
