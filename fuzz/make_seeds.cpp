// fuzz_seeds OUTDIR: writes a starting corpus for each fuzz target into
// OUTDIR/<target>/ (run it in a scratch folder: it creates table files).
//   update_lines  for every table: the first lines of its sample update file
//                 (data/sample/<TABLE>.txt) and a line of blanks of the
//                 table's line length, as format version 1026
//   pricing       for every export: blank blocks that pick keys of the data
//                 folder in several ways
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "fuzz/PricingHarness.h"
#include "store/TableRegistry.h"
#include "tarvel/tarvel.h"

namespace {

void WriteSeed(const std::filesystem::path& dir, const std::string& name,
               const std::string& bytes) {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary) << bytes;
}

// The input header of the update-line harness: table, version 1026, no options.
std::string UpdateHeader(size_t table) {
    std::string header(5, '\0');
    header[0] = static_cast<char>(table);
    header[1] = static_cast<char>(1026 & 0xFF);
    header[2] = static_cast<char>(1026 >> 8);
    return header;
}

void UpdateLineSeeds(const std::filesystem::path& dir) {
    std::ofstream("probe.txt") << "x";
    size_t index = 0;
    for (const TableInfo& info : AllTables()) {
        std::string stem = info.fileName;
        stem = stem.substr(0, stem.find('.'));
        std::unique_ptr<CBtrieveDB> table = info.make();
        table->OpenUpdateFile("probe.txt", 0, 1026, false);  // sets the version
        int length = table->GetUpdateLineLength();
        if (length > 0)
            WriteSeed(dir, stem + "-blank",
                      UpdateHeader(index) + std::string(length - 1, ' ') + "\n");
        std::ifstream sample(std::string(TARVEL_SOURCE_DIR) + "/data/sample/" + stem + ".txt",
                             std::ios::binary);
        std::string line, lines;
        for (int n = 0; n < 4 && std::getline(sample, line); ++n) {
            lines += line + "\n";
            WriteSeed(dir, stem + "-sample" + std::to_string(n), UpdateHeader(index) + lines);
        }
        ++index;
    }
    std::remove("probe.txt");
}

void PricingSeeds(const std::filesystem::path& dir) {
    using namespace fuzz::pricing_calls;
    const size_t blockSizes[kExportCount] = {sizeof(DefaultPriceData),
                                             sizeof(MatrixPriceData),
                                             sizeof(ContractPriceData),
                                             sizeof(SpecialPriceData),
                                             sizeof(WhsMarkupPriceData),
                                             sizeof(QuotePriceData),
                                             sizeof(double),
                                             sizeof(DeviatedCostData),
                                             sizeof(AllowanceData),
                                             32};
    for (int e = 0; e < kExportCount; ++e) {
        for (int k = 0; k < 4; ++k) {
            std::string bytes = {static_cast<char>(e), 0};
            bytes += std::string(blockSizes[e], ' ');
            bytes += std::string(24, static_cast<char>(1 + 4 * k + (k & 1)));
            bytes += std::string(160, static_cast<char>(k));
            WriteSeed(dir, "export" + std::to_string(e) + "-" + std::to_string(k), bytes);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds OUTDIR\n");
        return 2;
    }
    std::filesystem::path out = std::filesystem::absolute(argv[1]);
    UpdateLineSeeds(out / "update_lines");
    PricingSeeds(out / "pricing");
    return 0;
}
