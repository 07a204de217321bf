// The fuzz harnesses (fuzz/*Harness.h) compiled without libFuzzer: every
// input kept in tests/robust/cases/<target>/ (each one made a fuzzer fail
// once) is replayed, and so is a fixed batch of pseudo-random inputs, so
// that the normal suite and its sanitizer build walk the same code paths.
// The fuzz targets keep their tables in memory (fuzz/MemoryTables.h): the
// inputs are replayed that way too, and update files store the same records
// in memory as in files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "fuzz/DialogHarness.h"
#include "fuzz/MemoryTables.h"
#include "fuzz/PricingHarness.h"
#include "fuzz/UpdateLineHarness.h"
#include "tests/support/TestFolder.h"

namespace {

using tarvel_test::Store;
using tarvel_test::TestFolder;
namespace fs = std::filesystem;

// The kept inputs of target, in name order.
std::vector<std::string> KeptInputs(const std::string& target) {
    std::vector<std::string> inputs;
    fs::path dir = fs::path(TARVEL_SOURCE_DIR) / "tests/robust/cases" / target;
    std::vector<fs::path> files;
    if (fs::is_directory(dir))
        for (const fs::directory_entry& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file() && entry.path().filename() != "README")
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) inputs.push_back(TestFolder::Read(file.string()));
    return inputs;
}

// count inputs of up to maxSize bytes from a fixed seed.
std::vector<std::string> RandomInputs(int count, size_t maxSize, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::string> inputs;
    for (int i = 0; i < count; ++i) {
        std::string input(random() % maxSize, '\0');
        for (char& c : input) c = static_cast<char>(random() % 4 == 0 ? '\n' : random() & 0xFF);
        inputs.push_back(input);
    }
    return inputs;
}

template <class Harness>
void Replay(const std::vector<std::string>& inputs, Harness run) {
    for (const std::string& input : inputs)
        run(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

// Update-line inputs made of each table's whole sample update file
// (format version 1026), with each option: none, rebuild, applied twice,
// and a table file first laid out for the next table.
std::vector<std::string> SampleUpdateInputs() {
    std::vector<std::string> inputs;
    std::span<const TableInfo> tables = AllTables();
    for (size_t index = 0; index < tables.size(); ++index) {
        std::string stem = tables[index].fileName;
        stem = stem.substr(0, stem.find('.'));
        fs::path sample = fs::path(TARVEL_SOURCE_DIR) / "data/sample" / (stem + ".txt");
        if (!fs::exists(sample)) continue;
        std::string lines = TestFolder::Read(sample.string());
        for (char options : {0, 1, 2, 4}) {
            std::string input = {static_cast<char>(index), static_cast<char>(1026 & 0xFF),
                                 static_cast<char>(1026 >> 8), options, 0};
            if (options & 4) input += static_cast<char>(index + 1);
            inputs.push_back(input + lines);
        }
    }
    return inputs;
}

// What each input stored, applied one after the other in one folder.
std::vector<std::string> StoredBy(const std::vector<std::string>& inputs) {
    std::vector<std::string> stored;
    for (const std::string& input : inputs) {
        stored.emplace_back();
        fuzz::update_lines::RunStoring(reinterpret_cast<const uint8_t*>(input.data()), input.size(),
                                       &stored.back());
    }
    return stored;
}

TEST(FuzzReplay, UpdateLines) {
    TestFolder folder;
    Replay(KeptInputs("update_lines"), fuzz::update_lines::Run);
    Replay(RandomInputs(200, 400, 1), fuzz::update_lines::Run);
}

// Tables kept in memory store what files store, and a table emptied for
// reuse is a new table to the next input (its records, their physical
// order, the positions they get).
TEST(FuzzReplay, UpdateLinesInMemoryStoreAsFiles) {
    TestFolder folder("UTC", Store::kFiles);
    std::vector<std::string> inputs = SampleUpdateInputs();
    for (const std::string& input : KeptInputs("update_lines")) inputs.push_back(input);
    for (const std::string& input : RandomInputs(100, 400, 4)) inputs.push_back(input);
    ASSERT_GT(inputs.size(), 100u);

    std::vector<std::string> onFiles = StoredBy(inputs);
    fuzz::update_lines::RemoveAllTables();
    std::vector<std::string> inMemory;
    {
        fuzz::MemoryTables memory;
        inMemory = StoredBy(inputs);
        // Nothing of them was written to the folder.
        for (const TableInfo& info : AllTables()) EXPECT_FALSE(fs::exists(info.fileName));
    }
    size_t withRecords = 0;
    for (size_t n = 0; n < inputs.size(); ++n) {
        EXPECT_EQ(inMemory[n], onFiles[n]) << "input " << n;
        if (!onFiles[n].empty()) ++withRecords;
    }
    EXPECT_GE(withRecords, 40u);  // the sample inputs store records
}

TEST(FuzzReplay, PricingCalls) {
    TestFolder folder;
    fuzz::pricing_calls::Prepare(TARVEL_SOURCE_DIR);
    Replay(KeptInputs("pricing"), fuzz::pricing_calls::Run);
    Replay(RandomInputs(500, 600, 2), fuzz::pricing_calls::Run);
}

TEST(FuzzReplay, Dialogs) {
    TestFolder folder;
    fuzz::pricing_calls::Prepare(TARVEL_SOURCE_DIR);
    Replay(KeptInputs("dialogs"), fuzz::dialogs::Run);
    Replay(RandomInputs(100, 300, 3), fuzz::dialogs::Run);
}

// The dialogs with their tables in memory, as the fuzz target runs them.
TEST(FuzzReplay, DialogsInMemory) {
    TestFolder folder("UTC", Store::kFiles);
    fuzz::MemoryTables memory;
    fuzz::pricing_calls::Prepare(TARVEL_SOURCE_DIR);
    Replay(KeptInputs("dialogs"), fuzz::dialogs::Run);
    Replay(RandomInputs(100, 300, 3), fuzz::dialogs::Run);
}

}  // namespace
