// Files that are not what they should be: table files that are not ours, are
// empty, cut short or laid out for another table; update files that are
// binary, one endless line, or a folder; a data folder whose path holds
// blanks and shell characters. The table classes, the exports and the tool
// each give their defined status or message, leave the file alone, and do
// not crash.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "store/CBtrieveDB.h"
#include "store/FileDefinition.h"
#include "store/TableRegistry.h"
#include "tables/CControlDB.h"
#include "tables/CDevCostDB.h"
#include "tables/CItemDB.h"
#include "tables/CItemUnitDB.h"
#include "tarvel/tarvel.h"
#include "tests/support/TestFolder.h"
#include "tests/support/ToolProcess.h"

namespace tarvel_test {
namespace {

namespace fs = std::filesystem;

std::string Bytes(size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Writes bytes to a new file and moves it to path, so that path names a new
// file (a connection the process holds to an earlier file there is not
// reused for it).
void Replace(const std::string& path, const std::string& bytes) {
    std::ofstream(path + ".tmp", std::ios::binary) << bytes;
    fs::rename(path + ".tmp", path);
}

// A database of another program.
std::string ForeignDatabase(const TestFolder& folder) {
    std::string path = folder.File("other.sqlite");
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db,
                           "CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT);"
                           "INSERT INTO notes(text) VALUES('not a table file');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    return TestFolder::Read(path);
}

// The file a table gets from updateText, made by the tool in a folder of its
// own (so that this process holds no connection to it).
std::string TableFile(const TestFolder& folder, const std::string& table,
                      const std::string& updateText) {
    std::string donor = folder.File("donor");
    fs::remove_all(donor);
    fs::create_directories(donor);
    folder.Write("donor/update.txt", updateText);
    ToolRun run = RunTool({"--data", donor, "load", table, "update.txt"}, donor, folder.path());
    EXPECT_EQ(run.status, 0) << run.err << run.out;
    return TestFolder::Read(donor + "/" + table);
}

// A control table file of 200 settings (records of 304 bytes).
std::string ControlTableFile(const TestFolder& folder) {
    std::string update;
    for (int i = 0; i < 200; ++i) {
        std::string key = "GROUP.SETTING_" + std::to_string(i);
        update += key + std::string(30 - key.size(), ' ') + "Tsome text value\n";
    }
    return TableFile(folder, "CONTROL.DB", update);
}

// An item table file of one item with a long note (a record of 4484 bytes).
std::string ItemTableFile(const TestFolder& folder) {
    CItem item;
    item.m_itemNumber = "LONGNOTE";
    item.m_note = CString(std::string(CItemDB::kMaxNote, 'n').c_str());
    return TableFile(folder, "ITEM.DB", CItemDB::FormatUpdateLine(item, 1026));
}

std::string ControlLine(const std::string& key, char type, const std::string& value) {
    return key + std::string(30 - key.size(), ' ') + type + value + "\n";
}

struct HostileTableFile {
    const char* what;
    std::string bytes;
    int openStatus;  // what opening it answers
};

TEST(HostileFiles, TableFilesThatAreNotTablesAreRefusedAndLeftAlone) {
    TestFolder folder;
    std::string control = ControlTableFile(folder);
    ASSERT_GT(control.size(), 8192u);
    const std::vector<HostileTableFile> cases = {
        {"text", "CONTROL SETTINGS\nSLS_CONTROL.SEQ=7\n", 30},
        {"empty", "", 30},
        {"binary", Bytes(65536, 7), 30},
        {"another program's database", ForeignDatabase(folder), 30},
        {"header only", control.substr(0, 100), 30},
        {"cut to one page", control.substr(0, 4096), 30},
        {"cut in the middle of a page", control.substr(0, control.size() / 2 + 100), 30},
    };
    folder.Write("good.txt", ControlLine("REM_CONTROL.SUBTRACT_ALLOWANCE", 'B', "Y"));
    for (const HostileTableFile& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"CONTROL.DB", "ITEMUNIT.DB", "DEVCOST.DB", "CUST.DB"})
            Replace(folder.File(name), c.bytes);

        CControlDB table;
        EXPECT_EQ(table.Open(), c.openStatus);
        CControl setting;
        EXPECT_EQ(table.GetValue(setting, "SLS_CONTROL.SEQ"), recman::kFileNotOpen);

        // The parameters fall back to their defaults; a pricing call that
        // cannot read a table it needs answers its failure value, never a
        // price reached without it.
        ReloadSystemParameters();
        EXPECT_EQ(SubtractAllowance(), 0);
        DefaultPriceData line{};
        std::memcpy(line.itemNumber, "ITEM1       ", 12);
        std::memcpy(line.unit, "CS ", 3);
        std::memcpy(line.customerNumber, "C00001", 6);
        line.sequencePrice = -1;
        line.finalPrice = -1;
        EXPECT_EQ(DefaultPrice(&line), -1);  // the item unit cannot be read
        CItemUnit unit;
        unit.m_salesCost = 10;
        line.itemUnit = &unit;
        EXPECT_EQ(DefaultPrice(&line), -1);  // nor the customer
        DeviatedCostData dev{};
        std::memcpy(dev.customerNumber, "C00001", 6);
        dev.found = 7;
        EXPECT_EQ(GetDeviatedCostData(&dev), -1);
        EXPECT_EQ(dev.found, 0);
        ToolRun price = RunTool(
            {"price", "--customer", "C00001", "--item", "ITEM1", "--unit", "CS", "--explain"},
            folder.path(), folder.path());
        EXPECT_EQ(price.status, 1);
        EXPECT_NE(price.err.find("no price: reading ITEMUNIT.DB failed with status 30"),
                  std::string::npos)
            << price.err;
        EXPECT_NE(price.out.find("reading ITEMUNIT.DB failed with status 30: no price"),
                  std::string::npos)
            << price.out;

        // The tool says why and changes nothing.
        ToolRun dump = RunTool({"dump", "CONTROL.DB"}, folder.path(), folder.path());
        EXPECT_EQ(dump.status, 2);
        EXPECT_NE(dump.err.find("cannot open CONTROL.DB (status 30)"), std::string::npos)
            << dump.err;
        ToolRun load = RunTool({"load", "CONTROL.DB", "good.txt"}, folder.path(), folder.path());
        EXPECT_EQ(load.status, 2);
        EXPECT_EQ(load.out, "");
        EXPECT_EQ(RunTool({"params"}, folder.path(), folder.path()).status, 0);
        EXPECT_EQ(TestFolder::Read(folder.File("CONTROL.DB")), c.bytes);
    }
}

TEST(HostileFiles, AFolderInPlaceOfATableFile) {
    TestFolder folder;
    fs::create_directories(folder.File("CONTROL.DB"));
    folder.Write("good.txt", ControlLine("REM_CONTROL.SUBTRACT_ALLOWANCE", 'B', "Y"));
    CControlDB table;
    int rc = table.Open();
    EXPECT_NE(rc, 0);
    EXPECT_EQ(table.Create("CONTROL.DB"), 25);  // a folder is never replaced
    ReloadSystemParameters();
    EXPECT_EQ(SubtractAllowance(), 0);
    ToolRun load = RunTool({"load", "CONTROL.DB", "good.txt"}, folder.path(), folder.path());
    EXPECT_EQ(load.status, 2);
    // The open finds no table there, and the create that follows refuses the folder.
    EXPECT_NE(load.err.find("cannot open CONTROL.DB (status 25)"), std::string::npos) << load.err;
    EXPECT_TRUE(fs::is_directory(folder.File("CONTROL.DB")));
}

// An empty file of ours whose one key is 255 bytes long, longer than any
// table's key (records of 300 bytes).
std::string LongKeyTableFile(const TestFolder& folder) {
    static const KeySegment kLongKey[] = {{1, 255, 0, recman::kKeyTypeString}};
    const std::string path = folder.File("longkey.db");
    CControlDB maker;  // any table object: the definition is given here
    EXPECT_EQ(CreateFromDefinition(maker, path.c_str(), {300, 1024, 0}, kLongKey, 1), 0);
    return TestFolder::Read(path);
}

// Every table reading a file laid out for another table: records shorter
// than its own (a control file: 304 bytes), longer (an item file with a long
// note: 4484 bytes), or keys longer than its own (255 bytes). Reads answer a
// status and never write past the table's key buffer; dumps and exports end;
// loads report.
TEST(HostileFiles, TableFilesOfAnotherLayout) {
    TestFolder folder;
    const std::vector<std::pair<std::string, std::string>> donors = {
        {"CONTROL.DB", ControlTableFile(folder)},
        {"ITEM.DB", ItemTableFile(folder)},
        {"a long key", LongKeyTableFile(folder)}};
    folder.Write("blank.txt", std::string(600, ' ') + "\n");
    for (const TableInfo& info : AllTables()) {
        for (const auto& [donorName, bytes] : donors) {
            if (donorName == info.fileName) continue;
            SCOPED_TRACE(std::string(info.fileName) + " holding " + donorName);
            Replace(folder.File(info.fileName), bytes);
            {
                std::unique_ptr<CBtrieveDB> table = info.make();
                ASSERT_EQ(table->Open(info.fileName), 0);
                std::vector<uint8_t> image(info.maxRecordLength);
                uint16_t length = info.maxRecordLength;
                if (table->StepFirst(image.data(), &length) == 0)
                    info.describe(image.data(), length);
                // The table's own reads and writes, through its key buffer.
                ASSERT_TRUE(table->OpenUpdateFile("blank.txt", 0, 1026, false));
                table->RunUpdate();
                EXPECT_TRUE(table->UpdateRunDone());
            }
            Replace(folder.File(info.fileName), bytes);
            ToolRun dump = RunTool({"dump", info.fileName}, folder.path(), folder.path());
            EXPECT_TRUE(dump.status == 0 || dump.status == 1) << dump.status << dump.err;
            ToolRun exported = RunTool({"export", info.fileName}, folder.path(), folder.path());
            // No export, records of the wrong length, or none at all.
            EXPECT_TRUE(exported.status == 0 || exported.status == 1) << exported.err;
            ToolRun load =
                RunTool({"load", info.fileName, "blank.txt"}, folder.path(), folder.path());
            EXPECT_EQ(load.status, 1) << load.err;
            EXPECT_NE(load.out, "");
            std::unique_ptr<CBtrieveDB> table = info.make();
            EXPECT_EQ(table->Open(info.fileName), 0);  // still a table file
        }
    }

    // Pricing that reads a record of such a file (the control and long-key
    // files answer the lookups with records of another length) answers its
    // failure value: no price is reached past it. The item file's one record
    // is found by no lookup, which prices as a table without the record.
    for (const auto& [donorName, bytes] : donors) {
        SCOPED_TRACE(donorName);
        for (const char* name : {"ITEMUNIT.DB", "CUST.DB", "DEVCOST.DB", "PCONT.DB", "SPECIAL.DB"})
            Replace(folder.File(name), bytes);
        CItemUnitDB units;
        CItemUnit unit;
        ASSERT_EQ(units.Open(), 0);
        EXPECT_NE(units.GetItemUnit(unit, "GROUP.SETTING_1", ""), 0);
        DefaultPriceData line{};
        std::memcpy(line.itemNumber, "GROUP.SETTIN", 12);
        std::memcpy(line.unit, "G_1", 3);
        line.sequencePrice = -1;
        line.finalPrice = -1;
        EXPECT_EQ(DefaultPrice(&line), -1);
        line.itemUnit = &unit;
        const int answer = donorName == "ITEM.DB" ? 0 : -1;
        EXPECT_EQ(DefaultPrice(&line), answer);
        DeviatedCostData dev{};
        std::memcpy(dev.customerNumber, "LONGNO", 6);
        dev.found = 7;
        EXPECT_EQ(GetDeviatedCostData(&dev), answer);
        EXPECT_EQ(dev.found, 0);
    }
}

// Update files that are no text: binary bytes, one endless line without a
// newline, a folder. Through the table classes for every table, and the tool.
TEST(HostileFiles, UpdateFilesThatAreNotText) {
    TestFolder folder;
    std::string binary = Bytes(64 * 1024, 11);
    std::string endless(4 * 1024 * 1024, 'A');
    folder.Write("binary.txt", binary);
    folder.Write("endless.txt", endless);
    fs::create_directories(folder.File("folder.txt"));
    for (const TableInfo& info : AllTables()) {
        SCOPED_TRACE(info.fileName);
        for (const char* file : {"binary.txt", "endless.txt"}) {
            SCOPED_TRACE(file);
            std::unique_ptr<CBtrieveDB> table = info.make();
            ASSERT_TRUE(table->OpenUpdateFile(file, 0, 1026, true));
            table->RunUpdate();
            EXPECT_TRUE(table->UpdateRunDone());
            EXPECT_EQ(table->Close(), 0);
            EXPECT_EQ(table->Open(info.fileName), 0);
        }
        // A line without a newline cannot be applied: one message, with the
        // offset where the table saw it.
        ToolRun run = RunTool({"load", info.fileName, "endless.txt"}, folder.path(), folder.path());
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out.substr(0, 300);
        EXPECT_NE(run.out.find(" at offset "), std::string::npos) << run.out.substr(0, 300);
        std::unique_ptr<CBtrieveDB> table = info.make();
        EXPECT_FALSE(table->OpenUpdateFile("folder.txt", 0, 1026, true));
        EXPECT_FALSE(table->OpenUpdateFile("missing.txt", 0, 1026, true));
        EXPECT_EQ(table->Open(info.fileName), 0);  // neither replaced the table
        run = RunTool({"load", info.fileName, "folder.txt"}, folder.path(), folder.path());
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
    }
}

// A named pipe with no writer is no update file: it is refused at once
// instead of waiting for a writer that never comes.
TEST(HostileFiles, UpdateFileThatIsANamedPipe) {
    TestFolder folder;
    ASSERT_EQ(mkfifo(folder.File("pipe.txt").c_str(), 0600), 0);
    pid_t child = fork();
    if (child == 0) {
        alarm(20);
        CControlDB table;
        _exit(table.OpenUpdateFile("pipe.txt", 0, 1026, false) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "refused: " << status;
    ToolRun run = RunTool({"load", "CONTROL.DB", "pipe.txt"}, folder.path(), folder.path());
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("cannot open update file pipe.txt"), std::string::npos) << run.err;
}

// A data folder whose path holds blanks, quotes and shell characters, named
// through `tarvel --data`, through QUILLON_DATABASE_LOCATION for the tool,
// and through QUILLON_DATABASE_LOCATION for the library in this process.
TEST(HostileFiles, DataFolderPathWithBlanksAndShellCharacters) {
    TestFolder folder;
    const std::string data =
        folder.File("data folder; $(touch SUB1) `touch SUB2` 'q' \"dq\" & | * ? < > \\ #!~ %s");
    fs::create_directories(data);
    std::string update =
        folder.Write("allowance.txt", ControlLine("REM_CONTROL.SUBTRACT_ALLOWANCE", 'B', "Y"));

    ToolRun load =
        RunTool({"--data", data, "load", "CONTROL.DB", update}, folder.path(), folder.path());
    EXPECT_EQ(load.status, 0) << load.err;
    EXPECT_TRUE(fs::exists(data + "/CONTROL.DB"));
    ToolRun params = RunTool({"--data", data, "params", "--json"}, folder.path(), folder.path());
    EXPECT_NE(params.out.find("\"SubtractAllowance\":\"1\""), std::string::npos) << params.out;
    params = RunTool({"params", "--json"}, folder.path(), folder.path(),
                     {{"QUILLON_PROFILE_LOCATION", data}, {"QUILLON_DATABASE_LOCATION", data}});
    EXPECT_NE(params.out.find("\"SubtractAllowance\":\"1\""), std::string::npos) << params.out;

    setenv("QUILLON_PROFILE_LOCATION", data.c_str(), 1);
    setenv("QUILLON_DATABASE_LOCATION", data.c_str(), 1);
    ReloadSystemParameters();
    EXPECT_EQ(SubtractAllowance(), 1);
    EXPECT_EQ(fs::current_path(), fs::path(data));

    // Nothing was taken for a command.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename().string().rfind("SUB", 0), std::string::npos)
            << entry.path();
}

}  // namespace
}  // namespace tarvel_test
