// The fuzz harnesses (fuzz/*Harness.h) compiled without libFuzzer: every
// input kept in tests/robust/cases/<target>/ (each one made a fuzzer fail
// once) is replayed, and so is a fixed batch of pseudo-random inputs, so
// that the normal suite and its sanitizer build walk the same code paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "fuzz/DialogHarness.h"
#include "fuzz/PricingHarness.h"
#include "fuzz/UpdateLineHarness.h"
#include "tests/support/TestFolder.h"

namespace {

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

TEST(FuzzReplay, UpdateLines) {
    TestFolder folder;
    Replay(KeptInputs("update_lines"), fuzz::update_lines::Run);
    Replay(RandomInputs(200, 400, 1), fuzz::update_lines::Run);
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

}  // namespace
