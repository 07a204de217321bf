// Applying an update file in a test as `tarvel load` applies it.
#ifndef TARVEL_TESTS_SUPPORT_UPDATEFILES_H
#define TARVEL_TESTS_SUPPORT_UPDATEFILES_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "store/TableRegistry.h"
#include "tools/SampleFiles.h"

namespace tarvel_test {

// Applies updateFile (format version of the sample) to the table fileName of
// the current data folder, created when missing; the messages of the run.
inline std::vector<std::string> LoadUpdateFile(const char* fileName, const std::string& updateFile) {
    std::unique_ptr<CBtrieveDB> table = FindTable(fileName)->make();
    EXPECT_TRUE(table->OpenUpdateFile(updateFile.c_str(), 0, tool::kSampleVersion, false)) << updateFile;
    if (table->Open(fileName) != 0) {
        EXPECT_EQ(table->Create(fileName), 0) << fileName;
    }
    table->RunUpdate();
    std::vector<std::string> messages;
    for (const CString& m : table->GetMessages()) messages.push_back(m.str());
    return messages;
}

}  // namespace tarvel_test

#endif
