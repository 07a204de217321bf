/*
 * Builds the preset data-set sizes, names the pricing method a method code stands for, and writes
 * a whole generated distributor into a folder. WriteDistributor opens one buffered output per
 * sample table and copies the small sample's control and rounding records. It then builds a single
 * DistributorModel from the size and seed and hands it, with the matching outputs, to each table
 * writer. Every file is finished at the end.
 */
#include "tools/gen-data/Distributor.h"

#include <algorithm>
#include <map>
#include <memory>

#include "pricing/MethodCode.h"
#include "tools/SampleFiles.h"
#include "tools/gen-data/DistributorTables.h"

namespace gendata {

DistributorSize MediumSize() {
    DistributorSize s;
    s.items = 20000;
    s.unitsPerItem = 3;
    s.customers = 2000;
    s.chains = 200;
    s.priceCodes = 100;
    s.matrixRows = 5000;
    s.contracts = 20000;
    s.purchaseContracts = 2000;
    s.specials = 5000;
    s.quotes = 10000;
    s.deviatedCosts = 20000;
    s.allowances = 20000;
    s.markups = 30000;
    s.histories = 500000;
    s.orderLines = 100000;
    return s;
}

DistributorSize LargeSize() {
    DistributorSize s = MediumSize();
    // Every count except unitsPerItem and orderLines grows tenfold. Items go from 20,000 to
    // 200,000 and histories from 500,000 to 5,000,000, while each item keeps its three units and
    // the order list stays at 100,000 lines.
    for (uint32_t* n : {&s.items, &s.customers, &s.chains, &s.priceCodes, &s.matrixRows,
                        &s.contracts, &s.purchaseContracts, &s.specials, &s.quotes,
                        &s.deviatedCosts, &s.allowances, &s.markups, &s.histories})
        *n *= 10;
    return s;
}

const char* PricingMethodOf(std::string_view code) {
    // The code is cut at its first NUL and then at trailing blanks, so a code padded with NULs or
    // blanks compares the same as the bare code.
    code = code.substr(0, std::min(code.find('\0'), code.size()));
    while (!code.empty() && code.back() == ' ') code.remove_suffix(1);
    // A four-character code whose last two characters are the allowance mark is judged by its
    // first two characters alone.
    if (code.size() == 4 && code.substr(2) == pricing::kAllowanceMark) code = code.substr(0, 2);
    using pricing::MethodPrefix;
    auto starts = [&](std::string_view prefix) { return code.substr(0, prefix.size()) == prefix; };
    // The tests run in this order and the first match wins, so a code that begins with several
    // prefixes gets the earliest method listed. Past this line code is non-empty, which the
    // code[0] test below relies on.
    if (code.empty()) return "none";
    if (starts(pricing::kContractPrefix)) return "price contract";
    if (starts(MethodPrefix(pricing::kPurchaseContractCode))) return "purchase contract";
    if (starts(MethodPrefix(pricing::kSpecialCode))) return "special";
    if (starts(MethodPrefix(pricing::kLastMarginCode))) return "last margin";
    if (starts(MethodPrefix(pricing::kManualCode)) || starts(MethodPrefix(pricing::kQuoteCode)))
        return "quote";
    if (starts(pricing::kCustomCode)) return "custom";
    if (code.size() >= 2 && code[0] == pricing::kMarketMark && code[1] >= '0' && code[1] <= '9')
        return "market";
    if (code[0] == 'F') return "markup";
    return "matrix";
}

bool WriteDistributor(const DistributorSize& size, uint64_t seed, const std::string& folder,
                      std::string& error) {
    // Outputs are keyed by table name. out() uses at(), which throws for a table that is not among
    // the sample files.
    std::map<std::string, std::unique_ptr<OutputFile>> files;
    for (const tool::SampleFile& file : tool::kSampleFiles)
        files[file.table] = std::make_unique<OutputFile>(folder + "/" + file.file);
    auto out = [&](const char* table) -> OutputFile& { return *files.at(table); };

    // The installation's settings and rounding rules are the sample's.
    SampleSet sample = SmallSample();
    for (CControl& c : sample.controls)
        out("CONTROL.DB").Add(CControlDB::FormatUpdateLine(c, tool::kSampleVersion));
    for (CRound& r : sample.roundings)
        out("ROUND.DB").Add(CRoundDB::FormatUpdateLine(r, tool::kSampleVersion));

    const DistributorModel model(size, seed);
    WriteItems(model, out("ITEM.DB"), out("ITEMUNIT.DB"));
    WriteHistories(model, out("VELOCITY.DB"));
    WriteProductLines(model, out("WHSCODE.DB"), out("CATEGORY.DB"));
    WriteParties(model, out("CHAIN.DB"), out("CUST.DB"), out("PRICESEQ.DB"));
    WritePriceCodes(model, out("PRICECD.DB"), out("PRICING.DB"));
    WriteMarkups(model, out("WHSMRKUP.DB"));
    WriteContracts(model, out("PCONT.DB"), out("PRCHCONT.DB"));
    WriteSpecials(model, out("SPCLHDR.DB"), out("SPCLCST.DB"), out("SPECIAL.DB"));
    WriteCustomerItems(model, out("MNPRICE.DB"), out("DEVCOST.DB"), out("ALLOW.DB"));
    OutputFile orders(folder + "/" + tool::kSampleOrders);
    WriteOrders(model, orders);

    // The first file that fails stops the loop with its error. Files not yet finished are only
    // closed by their destructors, and their buffered text is not written.
    for (auto& [table, file] : files)
        if (!file->Finish(error)) return false;
    return orders.Finish(error);
}

}  // namespace gendata
