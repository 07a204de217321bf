// The pricing harness: one call of a pricing export on a data folder built
// once, with a request block made of the input's bytes. Shared by the fuzz
// target and by the replay of kept inputs in the test suite.
//
// The data folder holds the sample data set (data/sample, as `tarvel init
// --sample` loads it). Every text field of a block is first the raw
// input bytes (unterminated, any byte value), and then, by one selector
// byte, either left so or replaced by a key found in the data folder (as a
// host writes it, short and zero-terminated, or lower case without any
// terminator). Numbers are raw bit patterns: NaN, infinities and huge
// values come as they come. Pointers inside blocks are set here, never
// taken from the input: null or a record made of input bytes.
//
// Input layout: byte 0 picks the export (modulo kExportCount), byte 1 the
// options (bit 0: a null request block), then the block and its records.
//
// A call must not crash; a call that answers 0 must leave the found flags
// it always writes at 0 or 1 (abort otherwise).
#ifndef TARVEL_FUZZ_PRICINGHARNESS_H
#define TARVEL_FUZZ_PRICINGHARNESS_H

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "frame/ParameterStore.h"
#include "frame/UserLevel.h"
#include "fuzz/FuzzBytes.h"
#include "store/CBtrieveDB.h"
#include "store/TableRegistry.h"
#include "tarvel/tarvel.h"
#include "tools/SampleFiles.h"

namespace fuzz::pricing_calls {

// Keys found in the data folder, by the record member they came from
// (m_itemNumber, m_unit, m_customerNumber, m_chainCode, m_groupCode,
// m_priceCode, m_matrixCode).
using Dictionary = std::map<std::string, std::vector<std::string>>;

inline Dictionary& Keys() {
    static Dictionary keys;
    return keys;
}

inline void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "pricing harness: %s\n", what);
    std::abort();
}

// Loads the sample update files of sourceDir into the current folder (the
// data folder) in their loading order, gathers the keys they hold, and
// starts the library for a user who sees costs (SALESREP). Call once.
inline void Prepare(const std::string& sourceDir) {
    const std::set<std::string> wanted = {"m_itemNumber", "m_unit",      "m_customerNumber",
                                          "m_chainCode",  "m_groupCode", "m_priceCode",
                                          "m_matrixCode"};
    std::map<std::string, std::set<std::string>> found;
    for (const tool::SampleFile& sample : tool::kSampleFiles) {
        const TableInfo* info = FindTable(sample.table);
        std::string path = sourceDir + "/data/sample/" + sample.file;
        if (!info || !std::filesystem::exists(path)) continue;
        std::unique_ptr<CBtrieveDB> table = info->make();
        if (!table->OpenUpdateFile(path.c_str(), 0, tool::kSampleVersion, false)) continue;
        if (table->Open(info->fileName) != 0 && table->Create(info->fileName) != 0) continue;
        table->RunUpdate();
        std::vector<uint8_t> image(info->maxRecordLength);
        for (bool first = true;; first = false) {
            uint16_t length = info->maxRecordLength;
            int rc = first ? table->StepFirst(image.data(), &length)
                           : table->StepNext(image.data(), &length);
            if (rc != 0) break;
            for (const auto& [name, value] : info->describe(image.data(), length)) {
                std::string text = value.substr(0, value.find_last_not_of(' ') + 1);
                if (wanted.count(name) && !text.empty()) found[name].insert(text);
            }
        }
    }
    for (auto& [name, values] : found) Keys()[name].assign(values.begin(), values.end());
    WriteUserLevel("SALESREP");
    ReloadSystemParameters();
}

// A text field of N bytes, already holding raw input bytes: by one selector
// byte left so, or a key of kind as a host may write it.
template <size_t N>
void PutKey(FuzzBytes& in, char (&field)[N], const char* kind) {
    uint8_t pick = in.Byte();
    const std::vector<std::string>& keys = Keys()[kind];
    if ((pick & 3) == 0 || keys.empty()) return;
    std::string key = keys[(pick >> 2) % keys.size()].substr(0, N - 1);
    switch (pick & 3) {
        case 1:  // blank-padded and terminated, as the header asks
            std::fill(field, field + N - 1, ' ');
            std::copy(key.begin(), key.end(), field);
            field[N - 1] = '\0';
            break;
        case 2:  // short, zero-terminated (the rest of the field raw)
            std::copy(key.begin(), key.end(), field);
            field[key.size()] = '\0';
            break;
        default:  // lower case, blank-padded over the whole field, no terminator
            std::fill(field, field + N, ' ');
            for (size_t i = 0; i < key.size(); ++i)
                field[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(key[i])));
    }
}

// A CString member: raw input text or a key of kind.
inline CString KeyText(FuzzBytes& in, const char* kind) {
    const std::vector<std::string>& keys = Keys()[kind];
    uint8_t pick = in.Byte();
    if ((pick & 1) == 0 || keys.empty()) return CString(in.Text(40).c_str());
    return CString(keys[(pick >> 1) % keys.size()].c_str());
}

inline void FillItemUnit(FuzzBytes& in, CItemUnit& unit) {
    unit.m_itemNumber = KeyText(in, "m_itemNumber");
    unit.m_unit = KeyText(in, "m_unit");
    unit.m_matrixCode = KeyText(in, "m_matrixCode");
    unit.m_roundingCode = static_cast<char>(in.Byte());
    unit.m_unitFlagC = in.Flag();
    for (float* cost : {&unit.m_salesCost, &unit.m_costO, &unit.m_costI, &unit.m_costA,
                        &unit.m_freight, &unit.m_altCost, &unit.m_altCost2, &unit.m_weight,
                        &unit.m_referencePrice, &unit.m_minMargin, &unit.m_minPrice})
        *cost = in.Raw<float>();
    in.Fill(unit.m_levelPrice, sizeof unit.m_levelPrice);
}

inline void FillContract(FuzzBytes& in, CPriceContract& contract) {
    contract.m_contractNumber = CString(in.Text(12).c_str());
    contract.m_customerNumber = KeyText(in, "m_customerNumber");
    contract.m_chainCode = KeyText(in, "m_chainCode");
    contract.m_groupCode = KeyText(in, "m_groupCode");
    contract.m_itemCode = KeyText(in, "m_itemNumber");
    contract.m_unit = KeyText(in, "m_unit");
    contract.m_priceCode = KeyText(in, "m_priceCode");
    contract.m_costLetter = static_cast<char>(in.Byte());
    contract.m_methodLetter = static_cast<char>(in.Byte());
    contract.m_costType = static_cast<char>(in.Byte());
    contract.m_bFixedPrice = in.Byte();
    for (float* value : {&contract.m_costI, &contract.m_costO, &contract.m_value, &contract.m_cost,
                         &contract.m_fixedPrice})
        *value = in.Raw<float>();
    contract.m_startDate = in.Raw<int64_t>();
    contract.m_endDate = in.Raw<int64_t>();
}

inline void FillQuote(FuzzBytes& in, CManualPrice& quote) {
    quote.m_customerNumber = KeyText(in, "m_customerNumber");
    quote.m_itemNumber = KeyText(in, "m_itemNumber");
    quote.m_unit = KeyText(in, "m_unit");
    quote.m_priceCode = KeyText(in, "m_priceCode");
    quote.m_methodLetter = static_cast<char>(in.Byte());
    quote.m_code = static_cast<char>(in.Byte());
    quote.m_value = in.Raw<float>();
    quote.m_bNoQuote = in.Flag();
}

inline void FillDevCost(FuzzBytes& in, DeviatedCostData& dev) {
    in.Fill(&dev, sizeof dev);
    PutKey(in, dev.customerNumber, "m_customerNumber");
    PutKey(in, dev.itemNumber, "m_itemNumber");
    PutKey(in, dev.unit, "m_unit");
}

// Records a block's pointers point to: each null or made of input bytes.
struct Pointed {
    CItemUnit unit;
    CPriceContract contract;
    CManualPrice quote;
    DeviatedCostData dev{};

    CItemUnit* Unit(FuzzBytes& in) {
        if (!in.Flag()) return nullptr;
        FillItemUnit(in, unit);
        return &unit;
    }
    CPriceContract* Contract(FuzzBytes& in) {
        if (!in.Flag()) return nullptr;
        FillContract(in, contract);
        return &contract;
    }
    CManualPrice* Quote(FuzzBytes& in) {
        if (!in.Flag()) return nullptr;
        FillQuote(in, quote);
        return &quote;
    }
    DeviatedCostData* DevCost(FuzzBytes& in) {
        if (!in.Flag()) return nullptr;
        FillDevCost(in, dev);
        return &dev;
    }
};

inline bool IsFlag(unsigned char value) { return value <= 1; }

// The block of type Block made of input bytes, on the heap at its exact size
// so that a write past its end is caught.
template <class Block>
std::unique_ptr<Block> MakeBlock(FuzzBytes& in) {
    auto block = std::make_unique<Block>();
    in.Fill(block.get(), sizeof(Block));
    return block;
}

enum Export {
    kDefaultPrice,
    kMatrixPrice,
    kContractPrice,
    kCalcSpecialPrice,
    kWhsMarkupPrice,
    kQuotePrice,
    kRound,
    kDeviatedCost,
    kAllowance,
    kValidatePrice,
    kExportCount
};

inline int Run(const uint8_t* data, size_t size) {
    FuzzBytes in(data, size);
    int which = in.Byte() % kExportCount;
    bool nullBlock = (in.Byte() & 1) != 0;
    Pointed pointed;
    // Every call starts from a freshly loaded context, as the first call
    // after a load of the system parameters does.
    frame::PublishLoadedParameters(frame::CurrentParameters()->values);

    switch (which) {
        case kDefaultPrice: {
            auto r = MakeBlock<DefaultPriceData>(in);
            PutKey(in, r->itemNumber, "m_itemNumber");
            PutKey(in, r->unit, "m_unit");
            PutKey(in, r->customerNumber, "m_customerNumber");
            PutKey(in, r->lastPriceCode, "m_priceCode");
            if (in.Flag()) r->sequencePrice = -1;
            if (in.Flag()) r->finalPrice = -1;
            r->itemUnit = pointed.Unit(in);
            // Its flags are in-out (a call that stops early leaves the host's bytes).
            DefaultPrice(nullBlock ? nullptr : r.get());
            break;
        }
        case kMatrixPrice: {
            auto r = MakeBlock<MatrixPriceData>(in);
            PutKey(in, r->itemNumber, "m_itemNumber");
            PutKey(in, r->unit, "m_unit");
            PutKey(in, r->priceCode, "m_priceCode");
            r->itemUnit = pointed.Unit(in);
            int rc = MatrixPrice(nullBlock ? nullptr : r.get(), pointed.DevCost(in));
            if (rc == 0 && !nullBlock) Require(IsFlag(r->found), "MatrixPrice found not 0 or 1");
            break;
        }
        case kContractPrice: {
            auto r = MakeBlock<ContractPriceData>(in);
            r->itemUnit = pointed.Unit(in);
            r->contract = pointed.Contract(in);
            int rc = ContractPrice(nullBlock ? nullptr : r.get(), pointed.DevCost(in));
            if (rc == 0 && !nullBlock)
                Require(IsFlag(r->found) && IsFlag(r->ownCosts), "ContractPrice flag not 0 or 1");
            break;
        }
        case kCalcSpecialPrice: {
            auto r = MakeBlock<SpecialPriceData>(in);
            PutKey(in, r->itemNumber, "m_itemNumber");
            PutKey(in, r->unit, "m_unit");
            PutKey(in, r->chainCode, "m_chainCode");
            PutKey(in, r->groupCode, "m_groupCode");
            PutKey(in, r->customerNumber, "m_customerNumber");
            int rc = CalcSpecialPrice(nullBlock ? nullptr : r.get());
            if (rc == 0 && !nullBlock)
                Require(IsFlag(r->specialFound) && IsFlag(r->dealFound),
                        "CalcSpecialPrice flag not 0 or 1");
            break;
        }
        case kWhsMarkupPrice: {
            auto r = MakeBlock<WhsMarkupPriceData>(in);
            PutKey(in, r->itemNumber, "m_itemNumber");
            PutKey(in, r->unit, "m_unit");
            PutKey(in, r->chainCode, "m_chainCode");
            PutKey(in, r->groupCode, "m_groupCode");
            PutKey(in, r->customerNumber, "m_customerNumber");
            r->itemUnit = pointed.Unit(in);
            int rc = WhsMarkupPrice(nullBlock ? nullptr : r.get(), pointed.DevCost(in));
            if (rc == 0 && !nullBlock) Require(IsFlag(r->found), "WhsMarkupPrice found not 0 or 1");
            break;
        }
        case kQuotePrice: {
            auto r = MakeBlock<QuotePriceData>(in);
            PutKey(in, r->itemNumber, "m_itemNumber");
            PutKey(in, r->unit, "m_unit");
            PutKey(in, r->customerNumber, "m_customerNumber");
            PutKey(in, r->chainCode, "m_chainCode");
            PutKey(in, r->groupCode, "m_groupCode");
            r->itemUnit = pointed.Unit(in);
            r->devCost = pointed.DevCost(in);
            r->manualPrice = pointed.Quote(in);
            QuotePrice(nullBlock ? nullptr : r.get());
            break;
        }
        case kRound: {
            double price = in.Raw<double>();
            Round(pointed.Unit(in), nullBlock ? nullptr : &price);
            break;
        }
        case kDeviatedCost: {
            auto r = std::make_unique<DeviatedCostData>();
            FillDevCost(in, *r);
            int rc = GetDeviatedCostData(nullBlock ? nullptr : r.get());
            if (rc == 0 && !nullBlock)
                Require(IsFlag(r->found) && IsFlag(r->amountsFlag),
                        "deviated cost flag not 0 or 1");
            break;
        }
        case kAllowance: {
            auto r = MakeBlock<AllowanceData>(in);
            PutKey(in, r->customerNumber, "m_customerNumber");
            PutKey(in, r->itemNumber, "m_itemNumber");
            PutKey(in, r->unit, "m_unit");
            int rc = GetAllowanceData(nullBlock ? nullptr : r.get());
            if (rc == 0 && !nullBlock) Require(IsFlag(r->found), "allowance found not 0 or 1");
            break;
        }
        default: {
            float price = in.Raw<float>();
            float costS = in.Raw<float>(), costO = in.Raw<float>(), costI = in.Raw<float>();
            int method = in.Raw<int32_t>();
            unsigned char marginBase = in.Byte();
            float minMargin = in.Raw<float>(), minPrice = in.Raw<float>();
            unsigned char accepted =
                ValidatePrice(nullptr, nullBlock ? nullptr : &price, costS, costO, costI, method,
                              marginBase, minMargin, minPrice);
            Require(IsFlag(accepted), "ValidatePrice answer not 0 or 1");
        }
    }
    return 0;
}

}  // namespace fuzz::pricing_calls

#endif
