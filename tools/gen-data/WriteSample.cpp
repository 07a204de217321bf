#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "tools/SampleFiles.h"
#include "tools/gen-data/SampleSet.h"

namespace gendata {

namespace {

// Every record of records as its table's update line.
template <class Table, class Record>
std::string Lines(std::vector<Record>& records) {
    std::string text;
    for (Record& record : records) text += Table::FormatUpdateLine(record, tool::kSampleVersion);
    return text;
}

bool WriteFile(const std::string& path, const std::string& text, std::string& error) {
    FILE* file = std::fopen(path.c_str(), "wb");
    bool ok = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (file && std::fclose(file) != 0) ok = false;
    if (!ok) error = "cannot write " + path;
    return ok;
}

}  // namespace

bool WriteSample(SampleSet& s, const std::string& folder, std::string& error) {
    const std::map<std::string, std::function<std::string()>> texts = {
        {"CONTROL.DB", [&] { return Lines<CControlDB>(s.controls); }},
        {"ROUND.DB", [&] { return Lines<CRoundDB>(s.roundings); }},
        {"ITEM.DB", [&] { return Lines<CItemDB>(s.items); }},
        {"ITEMUNIT.DB", [&] { return Lines<CItemUnitDB>(s.itemUnits); }},
        {"VELOCITY.DB", [&] { return Lines<CVelocityDB>(s.histories); }},
        {"WHSCODE.DB", [&] { return Lines<CWhscodeDB>(s.productLines); }},
        {"CATEGORY.DB", [&] { return Lines<CCategoryDB>(s.categories); }},
        {"CHAIN.DB", [&] { return Lines<CChainDB>(s.chains); }},
        {"CUST.DB", [&] { return Lines<CCustomerDB>(s.customers); }},
        {"PRICESEQ.DB", [&] { return Lines<CPriceSeqDB>(s.sequences); }},
        {"PRICECD.DB", [&] { return Lines<CPriceCodeDB>(s.priceCodes); }},
        {"PRICING.DB", [&] { return Lines<CPricingDB>(s.matrix); }},
        {"WHSMRKUP.DB", [&] { return Lines<CWhsMarkupDB>(s.markups); }},
        {"PCONT.DB", [&] { return Lines<CPriceContractDB>(s.contracts); }},
        {"PRCHCONT.DB", [&] { return Lines<CPurchContractDB>(s.purchaseContracts); }},
        {"SPCLHDR.DB", [&] { return Lines<CSpecialHdrDB>(s.specialHeaders); }},
        {"SPCLCST.DB", [&] { return Lines<CSpecialCustDB>(s.specialCustomers); }},
        {"SPECIAL.DB", [&] { return Lines<CSpecialDB>(s.specials); }},
        {"MNPRICE.DB", [&] { return Lines<CManualPriceDB>(s.quotes); }},
        {"DEVCOST.DB", [&] { return Lines<CDevCostDB>(s.deviatedCosts); }},
        {"ALLOW.DB", [&] { return Lines<CAllowanceDB>(s.allowances); }},
    };
    for (const tool::SampleFile& file : tool::kSampleFiles) {
        auto text = texts.find(file.table);
        if (text == texts.end()) {
            error = std::string("no records for ") + file.table;
            return false;
        }
        if (!WriteFile(folder + "/" + file.file, text->second(), error)) return false;
    }
    std::string orders = s.ordersHeader;
    for (const tool::OrderLine& line : s.orders) orders += tool::FormatOrderLine(line) + "\n";
    return WriteFile(folder + "/" + tool::kSampleOrders, orders, error);
}

}  // namespace gendata
