// gen-data: writes a sample data set as update files, one per table, and its
// list of order lines.
//
//   gen-data [--size NAME] [--seed N] [--out DIR]
//
// --size small (the default) writes exactly the sample committed in
// data/sample, so that the sample can be regenerated after a change to it
// (tools/gen-data/SmallSample.cpp) or to a table's line layout. A size is one
// entry of kSizes: its builder gets the seed (small does not use it), so that
// every size is deterministic. --size medium and --size large write a
// generated distributor for measuring (Distributor.h). --out is the folder
// to write into (default: the current folder); it must exist.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "tools/ParseCommandLine.h"
#include "tools/gen-data/Distributor.h"
#include "tools/gen-data/SampleSet.h"

namespace {

struct Size {
    const char* name;
    gendata::SampleSet (*build)(uint32_t seed);
    // A size too large to hold in memory writes its files as it goes.
    bool (*write)(uint32_t seed, const std::string& folder, std::string& error) = nullptr;
};

gendata::SampleSet Small(uint32_t) { return gendata::SmallSample(); }

bool Medium(uint32_t seed, const std::string& folder, std::string& error) {
    return gendata::WriteDistributor(gendata::MediumSize(), seed, folder, error);
}

bool Large(uint32_t seed, const std::string& folder, std::string& error) {
    return gendata::WriteDistributor(gendata::LargeSize(), seed, folder, error);
}

const Size kSizes[] = {
    {"small", Small},
    {"medium", nullptr, Medium},
    {"large", nullptr, Large},
};

}  // namespace

int main(int argc, char** argv) {
    std::string size = "small";
    std::string out = ".";
    uint32_t seed = 1;
    std::vector<std::string> names;
    for (const Size& s : kSizes) names.push_back(s.name);
    CLI::App app("Writes a sample data set as update files, one per table, and its order lines.",
                 "gen-data");
    app.add_option("--size", size, "the data set")->check(CLI::IsMember(names));
    app.add_option("--seed", seed, "the seed of a generated data set");
    app.add_option("--out", out, "the folder to write into (it must exist)");
    if (std::optional<int> stop = tool::ParseOrStop(app, argc, argv)) return *stop;
    const Size* chosen = nullptr;
    for (const Size& s : kSizes)
        if (size == s.name) chosen = &s;

    std::string error;
    bool written = false;
    if (chosen->write) {
        written = chosen->write(seed, out, error);
    } else {
        gendata::SampleSet set = chosen->build(seed);
        written = gendata::WriteSample(set, out, error);
    }
    if (!written) {
        std::fprintf(stderr, "gen-data: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
