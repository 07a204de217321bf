// The tarvel command-line tool, run as a user runs it: a separate process in
// a fresh data folder, checked by its exit status, standard output and files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ControlLines.h"
#include "tests/support/TestFolder.h"
#include "tests/support/ToolProcess.h"

namespace {

using tarvel_test::ControlLine;
using tarvel_test::RunProgram;
using tarvel_test::TestFolder;
using tarvel_test::ToolRun;

// Runs the tool with args in folder cwd (the data folder when empty).
ToolRun Tarvel(const TestFolder& folder, const std::vector<std::string>& args,
               const std::string& cwd = "") {
    return RunProgram(TARVEL_TOOL, args, cwd.empty() ? folder.path() : cwd, folder.path());
}

std::string Key30(const std::string& key) { return key + std::string(30 - key.size(), ' '); }

bool Exists(const TestFolder& folder, const std::string& name) {
    return std::filesystem::exists(folder.File(name));
}

TEST(CommandLine, BadUsageExitsWithTwoAndWritesNothingToStandardOutput) {
    TestFolder folder;
    folder.Write("upd.txt", ControlLine("SLS_CONTROL.SEQ", 'I', "00007 "));
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"--bogus", "params"},
        {"create"},
        {"create", "NOPE.DB"},
        {"create", "../CONTROL.DB"},  // a table argument is a registered name, never a path
        {"create", "/tmp/CONTROL.DB"},
        {"dump", "CONTROL.DB", "extra"},
        {"dump", "CONTROL.DB", "--bogus"},
        {"dump", "--json=yes", "CONTROL.DB"},
        {"load", "CONTROL.DB"},
        {"load", "CONTROL.DB", "upd.txt", "--offset"},
        {"load", "CONTROL.DB", "upd.txt", "--offset", "-1"},
        {"load", "CONTROL.DB", "upd.txt", "--offset=12x"},
        {"load", "CONTROL.DB", "upd.txt", "--version", "new"},
        {"load", "CONTROL.DB", "upd.txt", "--offset", "9999"},  // past the end of the file
        {"load", "CONTROL.DB", "missing.txt"},  // an update file that cannot be opened
        {"load", "CONTROL.DB", "."},            // ... or is no file
        {"--data", "no-such-folder", "dump", "CONTROL.DB"},
        {"dump", "CONTROL.DB"},  // no table file yet
    };
    for (const auto& args : cases) {
        std::string line;
        for (const std::string& a : args) line += a + " ";
        ToolRun run = Tarvel(folder, args);
        EXPECT_EQ(run.status, 2) << line << run.err;
        EXPECT_EQ(run.out, "") << line;
        EXPECT_NE(run.err, "") << line;
    }
    // None of them made a table file.
    EXPECT_FALSE(Exists(folder, "CONTROL.DB"));
}

TEST(CommandLine, CreateMakesAnEmptyTableAndNeverReplacesOne) {
    TestFolder folder;
    ToolRun created = Tarvel(folder, {"create", "control.db"});  // any case names the table
    EXPECT_EQ(created.status, 0) << created.err;
    EXPECT_EQ(created.out, "");
    ASSERT_TRUE(Exists(folder, "CONTROL.DB"));
    EXPECT_EQ(Tarvel(folder, {"dump", "CONTROL.DB"}).out, "");

    folder.Write("upd.txt", ControlLine("SLS_CONTROL.SEQ", 'I', "00007 "));
    ASSERT_EQ(Tarvel(folder, {"load", "CONTROL.DB", "upd.txt"}).status, 0);
    ToolRun again = Tarvel(folder, {"create", "CONTROL.DB"});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("already exists"), std::string::npos) << again.err;
    // Nor by a rebuild that names the table file as its own update file.
    ToolRun itself = Tarvel(folder, {"load", "CONTROL.DB", "CONTROL.DB", "--rebuild"});
    EXPECT_EQ(itself.status, 2) << itself.err;
    EXPECT_NE(Tarvel(folder, {"dump", "CONTROL.DB"}).out, "");  // the record is still there
}

TEST(CommandLine, LoadPrintsOnlyTheCollectedMessagesAndExitsOneForAny) {
    TestFolder folder;
    std::string good = ControlLine("REM_CONTROL.ENABLE_QUOTE", 'B', "Y") +  // 33 bytes
                       ControlLine("SLS_CONTROL.SEQ", 'I', "00007 ");       // 38 bytes
    folder.Write("good.txt", good);
    // The table file is created when missing; no message, no output, exit 0.
    ToolRun ok = Tarvel(folder, {"load", "CONTROL.DB", "good.txt"});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.out, "");
    EXPECT_TRUE(Exists(folder, "CONTROL.DB"));

    // A last line without its newline: 71 + 33 bytes of whole lines, then the
    // key, type letter and value of the last line read up to the end of the
    // file (71 + 33 + 37 = 141 bytes).
    std::string cut = ControlLine("OE_CONTROL.CHECK_HI_MARG", 'B', "N") +
                      ControlLine("SLS_CONTROL.SEQ", 'I', "00003 ");
    cut.pop_back();
    folder.Write("cut.txt", good + cut);
    ToolRun bad = Tarvel(folder, {"load", "CONTROL.DB", "cut.txt"});
    EXPECT_EQ(bad.status, 1) << bad.err;
    EXPECT_EQ(bad.out, "Invalid Record Format at offset 141\n");

    // The lines before the faulty one stay applied.
    ToolRun dump = Tarvel(folder, {"dump", "CONTROL.DB", "--json"});
    EXPECT_NE(dump.out.find("\"m_strKey\":\"" + Key30("OE_CONTROL.CHECK_HI_MARG") +
                            "\",\"m_type\":\"B\",\"m_bValue\":\"false\""),
              std::string::npos)
        << dump.out;
    EXPECT_NE(dump.out.find("\"m_strKey\":\"" + Key30("SLS_CONTROL.SEQ") +
                            "\",\"m_type\":\"I\","
                            "\"m_bValue\":\"false\",\"m_nValue\":\"7\""),
              std::string::npos)
        << dump.out;
}

TEST(CommandLine, LoadOffsetAndRebuildChooseWhatTheTableHolds) {
    TestFolder folder;
    std::string first = ControlLine("REM_CONTROL.ENABLE_QUOTE", 'B', "Y");  // 33 bytes
    std::string second = ControlLine("SLS_CONTROL.SEQ", 'I', "00007 ");
    folder.Write("both.txt", first + second);
    folder.Write("other.txt", ControlLine("INV_CONTROL.INV_ADD_FRT", 'B', "Y"));

    // Options before the arguments: only the line from offset 33 on.
    ToolRun run = Tarvel(folder, {"load", "--offset", "33", "CONTROL.DB", "both.txt"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string dump = Tarvel(folder, {"dump", "--json", "CONTROL.DB"}).out;
    EXPECT_EQ(dump.find("ENABLE_QUOTE"), std::string::npos) << dump;
    EXPECT_NE(dump.find("SLS_CONTROL.SEQ"), std::string::npos) << dump;

    // An offset at the very end applies nothing and leaves the table alone.
    run = Tarvel(folder, {"load", "CONTROL.DB", "both.txt", "--offset=71", "--rebuild"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Tarvel(folder, {"dump", "--json", "CONTROL.DB"}).out, dump);

    // --rebuild replaces the whole table by what the file holds.
    run = Tarvel(folder, {"load", "CONTROL.DB", "other.txt", "--rebuild", "--version", "1026"});
    ASSERT_EQ(run.status, 0) << run.err;
    dump = Tarvel(folder, {"dump", "CONTROL.DB"}).out;
    EXPECT_EQ(dump.find("SLS_CONTROL.SEQ"), std::string::npos) << dump;
    EXPECT_EQ(dump.rfind("m_strKey=INV_CONTROL.INV_ADD_FRT", 0), 0u) << dump;
    EXPECT_NE(dump.find("\tm_bValue=true\t"), std::string::npos) << dump;
}

TEST(CommandLine, ExportOfATableWithoutExportExitsWithOne) {
    TestFolder folder;
    ASSERT_EQ(Tarvel(folder, {"create", "CONTROL.DB"}).status, 0);
    ToolRun run = Tarvel(folder, {"export", "CONTROL.DB"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("offers no export"), std::string::npos) << run.err;
    run = Tarvel(folder, {"export", "CONTROL.DB", "out.txt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(Exists(folder, "out.txt"));
}

// A chain update line (254 bytes with its newline) in the columns that the
// chain export writes back: every text at its full width, the line-only
// columns 160-198 and 201-210 blank.
std::string ChainLine(const std::string& code, const std::string& name, const std::string& markup,
                      char markupSign) {
    auto pad = [](const std::string& text, size_t width) {
        return text + std::string(width - text.size(), ' ');
    };
    std::string markupField = std::string(10 - markup.size(), ' ') + markup + markupSign;
    return pad(code, 4) + pad("", 14) + pad(name, 25) + pad("", 2) + pad("", 25) + pad("", 75) +
           pad("SPRINGFIELD", 15) + pad("", 39) + pad("", 2) + pad("", 10) + markupField + "MS" +
           "      0.75 " + "YNRN" + pad("", 14) + "\n";
}

TEST(CommandLine, ExportWritesEveryRecordAsTheLineItCameFrom) {
    TestFolder folder;
    std::string lines = ChainLine("CH01", "ACME FOODS", "12.50", ' ') +
                        ChainLine("CH02", "HARBOR GROCERS", "3.25", '-');
    ASSERT_EQ(lines.size(), 2u * 254u);
    folder.Write("chains.txt", lines);
    ToolRun load = Tarvel(folder, {"load", "CHAIN.DB", "chains.txt"});
    ASSERT_EQ(load.status, 0) << load.out << load.err;

    ToolRun toStdout = Tarvel(folder, {"export", "CHAIN.DB"});
    EXPECT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, lines);

    ToolRun toFile = Tarvel(folder, {"export", "out.txt", "CHAIN.DB"});
    EXPECT_EQ(toFile.status, 2);  // the table comes first
    toFile = Tarvel(folder, {"export", "CHAIN.DB", "out.txt"});
    EXPECT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(TestFolder::Read(folder.File("out.txt")), lines);
}

TEST(CommandLine, ParamsShowTheSampleSettingsAndTheLevelInTheProfile) {
    TestFolder folder;
    ToolRun load =
        Tarvel(folder, {"load", "CONTROL.DB", TARVEL_SOURCE_DIR "/data/sample/CONTROL.txt"});
    ASSERT_EQ(load.status, 0) << load.out << load.err;
    EXPECT_EQ(load.out, "");

    ToolRun params = Tarvel(folder, {"params", "--json"});
    EXPECT_EQ(params.status, 0) << params.err;
    for (const char* field :
         {"\"CostLevel\":\"0\"", "\"MarginBaseCost\":\"S\"", "\"EnableQuote\":\"1\"",
          "\"AllowContractEdit\":\"1\"", "\"g_maxSalesMargin\":\"45\"", "\"g_seqCustom\":\"-1\""})
        EXPECT_NE(params.out.find(field), std::string::npos) << field << "\n" << params.out;

    // The level is written to the profile and read at the next start; a
    // level-2 user asking for the O cost as margin base gets it.
    ToolRun level = Tarvel(folder, {"profile", "set-level", "SALESMNGR"});
    EXPECT_EQ(level.status, 0) << level.err;
    EXPECT_TRUE(Exists(folder, "config/Holmvark/Corvanta.ini"));
    params = Tarvel(folder, {"params"});
    EXPECT_NE(params.out.find("\nMarginBaseCost             O\n"), std::string::npos) << params.out;
    EXPECT_EQ(params.out.rfind("CostLevel                  2\n", 0), 0u) << params.out;

    // A profile that cannot be written: its folder is a file.
    folder.Write("not-a-folder", "");
    setenv("XDG_CONFIG_HOME", folder.File("not-a-folder").c_str(), 1);
    level = Tarvel(folder, {"profile", "set-level", "SUPERSALES"});
    EXPECT_EQ(level.status, 2);
    EXPECT_NE(level.err.find("cannot write the profile"), std::string::npos) << level.err;
}

TEST(CommandLine, DataOptionPointsAtTheFolderWhileUserPathsStayRelative) {
    TestFolder folder;
    std::filesystem::create_directories(folder.File("work/data"));
    std::string work = folder.File("work");
    folder.Write("work/upd.txt", ControlLine("SLS_CONTROL.SEQ", 'I', "00004 "));

    ToolRun run = Tarvel(folder, {"--data", "data", "load", "CONTROL.DB", "upd.txt"}, work);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Exists(folder, "work/data/CONTROL.DB"));
    EXPECT_FALSE(Exists(folder, "CONTROL.DB"));
    EXPECT_FALSE(Exists(folder, "work/CONTROL.DB"));

    // --data after the command's arguments works the same.
    run = Tarvel(folder, {"dump", "CONTROL.DB", "--data", "data"}, work);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("m_nValue=4"), std::string::npos) << run.out;
}

}  // namespace
