// gen-data: writes a sample data set as update files, one per table, and its
// list of order lines.
//
//   gen-data [--size small] [--out DIR]
//
// --size small (the default) writes exactly the sample committed in
// data/sample, so that the sample can be regenerated after a change to it
// (tools/gen-data/SmallSample.cpp) or to a table's line layout. --out is the
// folder to write into (default: the current folder); it must exist.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/gen-data/SampleSet.h"

namespace {

int Usage(const char* message) {
    std::fprintf(stderr, "gen-data: %s\nusage: gen-data [--size small] [--out DIR]\n", message);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string size = "small";
    std::string out = ".";
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        if ((word == "--size" || word == "--out") && i + 1 < argc) {
            (word == "--size" ? size : out) = argv[++i];
        } else if (word == "--help") {
            std::printf("usage: gen-data [--size small] [--out DIR]\n");
            return 0;
        } else {
            return Usage(("unknown argument " + word).c_str());
        }
    }
    gendata::SampleSet set;
    if (size == "small")
        set = gendata::SmallSample();
    else
        return Usage(("unknown size " + size + " (known: small)").c_str());

    std::string error;
    if (!gendata::WriteSample(set, out, error)) {
        std::fprintf(stderr, "gen-data: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
