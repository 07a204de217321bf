// Filling tables in a test: update files applied as `tarvel load` applies
// them (the table's file created when missing, the update run's own driver,
// its messages handed back), and records inserted through the table classes.
#ifndef TARVEL_TESTS_SUPPORT_UPDATEFILES_H
#define TARVEL_TESTS_SUPPORT_UPDATEFILES_H

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "store/CBtrieveDB.h"
#include "store/TableRegistry.h"
#include "tests/support/TestFolder.h"
#include "tools/SampleFiles.h"

namespace tarvel_test {

// Opens table at fileName in the current data folder, creating the file
// when it is missing; a test failure when neither works.
inline void OpenOrCreate(CBtrieveDB& table, const char* fileName) {
    if (table.Open(fileName) != 0) {
        EXPECT_EQ(table.Create(fileName), 0) << fileName;
    }
}

// Applies updateFile (format version, from byte offset; with rebuild the
// table is replaced by an empty one first) to table, whose file fileName in
// the current data folder is created when missing. The messages of the run;
// a test failure when the update file is not accepted.
inline std::vector<std::string> ApplyUpdateFile(CBtrieveDB& table, const char* fileName,
                                                const std::string& updateFile, int version,
                                                uint32_t offset = 0, bool rebuild = false) {
    std::vector<std::string> messages;
    OpenOrCreate(table, fileName);
    if (!table.OpenUpdateFile(updateFile.c_str(), offset, version, rebuild)) {
        ADD_FAILURE() << "update file not accepted: " << updateFile;
        return messages;
    }
    table.RunUpdate();
    for (const CString& m : table.GetMessages()) messages.push_back(m.str());
    return messages;
}

// The same for the registered table fileName, with the sample's format version.
inline std::vector<std::string> LoadUpdateFile(const char* fileName,
                                               const std::string& updateFile) {
    std::unique_ptr<CBtrieveDB> table = FindTable(fileName)->make();
    return ApplyUpdateFile(*table, fileName, updateFile, tool::kSampleVersion);
}

// Writes text as the update file "update.txt" of folder and applies it to a
// new object of Table (its file created when missing); the messages of the run.
template <class Table>
std::vector<std::string> ApplyUpdateText(const TestFolder& folder, const std::string& text,
                                         int version = 1026, uint32_t offset = 0,
                                         bool rebuild = false) {
    Table table;
    const std::string fileName = table.GetFileName().str();
    return ApplyUpdateFile(table, fileName.c_str(), folder.Write("update.txt", text), version,
                           offset, rebuild);
}

// Inserts record through Table's insert operation (the file created when
// missing); a test failure when the insert does not answer 0.
template <class Table, class Record>
void InsertRecord(int (Table::*insert)(Record&), Record record) {
    Table table;
    const std::string fileName = table.GetFileName().str();
    OpenOrCreate(table, fileName.c_str());
    EXPECT_EQ((table.*insert)(record), 0) << fileName;
}

}  // namespace tarvel_test

#endif
