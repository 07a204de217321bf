// Test helpers for the pricing desk: a fresh data folder loaded from update
// files (the sample, or a generated distributor) as `tarvel load` loads
// them, and the desk commands run in-process with their report parsed.
#ifndef TARVEL_TESTS_DESK_DESKFIXTURE_H
#define TARVEL_TESTS_DESK_DESKFIXTURE_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "frame/UserLevel.h"
#include "store/TableRegistry.h"
#include "tarvel/tarvel.h"
#include "tests/support/TestFolder.h"
#include "tests/support/UpdateFiles.h"
#include "tools/Command.h"
#include "tools/SampleFiles.h"
#include "tools/desk/PriceBook.h"

namespace tarvel_test {

inline const std::string kSampleDir = TARVEL_SOURCE_DIR "/data/sample";

// Makes dir the data folder with every update file of source (a folder laid
// out as data/sample) loaded, for a user who sees costs; ValidatePrice's
// questions answer No.
inline void LoadDataFolder(const std::string& dir, const std::string& source = kSampleDir) {
    setenv("QUILLON_PROFILE_LOCATION", dir.c_str(), 1);
    setenv("QUILLON_DATABASE_LOCATION", dir.c_str(), 1);
    ReloadSystemParameters();  // the library moves into dir
    for (const tool::SampleFile& sample : tool::kSampleFiles)
        EXPECT_EQ(LoadUpdateFile(sample.table, source + "/" + sample.file),
                  std::vector<std::string>())
            << sample.table;
    ASSERT_TRUE(WriteUserLevel("SALESREP"));
    ReloadSystemParameters();
    desk::QuietQuestions();
}

// A desk command run in-process (as `tarvel COMMAND ARGS OPTIONS`) with
// its report written to a file of the test folder (as JSON: parsed).
struct CommandRun {
    int status = -1;
    nlohmann::json report;
    std::string path;  // the report's file
};

inline CommandRun RunDesk(const TestFolder& folder, const char* name, std::vector<std::string> args,
                          std::map<std::string, std::string> options,
                          const std::string& format = "json") {
    CommandRun run;
    const tool::Command* command = nullptr;
    for (const tool::Command& c : tool::AllCommands())
        if (std::string(c.name) == name) command = &c;
    if (!command) {
        ADD_FAILURE() << "no command " << name;
        return run;
    }
    const std::string out = folder.File(std::string(name) + "-report." + format);
    std::remove(out.c_str());
    options["out"] = out;
    options["format"] = format;
    tool::Invocation call{command, std::move(args), std::move(options), folder.path()};
    run.status = command->run(call);
    run.path = out;
    std::string text = TestFolder::Read(out);
    if (!text.empty() && format == "json") run.report = nlohmann::json::parse(text);
    return run;
}

}  // namespace tarvel_test

#endif
