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
#include <cstdlib>
#include <string>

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

constexpr const char* kUsage = "usage: gen-data [--size NAME] [--seed N] [--out DIR]\n";

int Usage(const std::string& message) {
    std::fprintf(stderr, "gen-data: %s\n%s", message.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string size = "small";
    std::string out = ".";
    uint32_t seed = 1;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        bool hasValue = i + 1 < argc;
        if (word == "--size" && hasValue) {
            size = argv[++i];
        } else if (word == "--out" && hasValue) {
            out = argv[++i];
        } else if (word == "--seed" && hasValue) {
            char* end = nullptr;
            unsigned long value = std::strtoul(argv[++i], &end, 10);
            if (*argv[i] == '\0' || *end != '\0' || value > UINT32_MAX)
                return Usage(std::string("--seed needs a whole number, not ") + argv[i]);
            seed = static_cast<uint32_t>(value);
        } else if (word == "--help") {
            std::printf("%s", kUsage);
            return 0;
        } else {
            return Usage("unknown argument " + word);
        }
    }
    const Size* chosen = nullptr;
    std::string known;
    for (const Size& s : kSizes) {
        if (size == s.name) chosen = &s;
        known += std::string(known.empty() ? "" : ", ") + s.name;
    }
    if (!chosen) return Usage("unknown size " + size + " (known: " + known + ")");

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
