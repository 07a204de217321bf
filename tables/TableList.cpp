// Every table of the system, by file name.
#include <algorithm>
#include <cctype>
#include <vector>

#include "store/TableRegistry.h"
#include "tables/CAllowanceDB.h"
#include "tables/CCategoryDB.h"
#include "tables/CChainDB.h"
#include "tables/CControlDB.h"
#include "tables/CCustomerDB.h"
#include "tables/CDevCostDB.h"
#include "tables/CItemDB.h"
#include "tables/CItemUnitDB.h"
#include "tables/CManualPriceDB.h"
#include "tables/CPriceCodeDB.h"
#include "tables/CPriceContractDB.h"
#include "tables/CPriceSeqDB.h"
#include "tables/CPricingDB.h"
#include "tables/CPurchContractDB.h"
#include "tables/CRoundDB.h"
#include "tables/CSpecialCustDB.h"
#include "tables/CSpecialDB.h"
#include "tables/CSpecialHdrDB.h"
#include "tables/CVelocityDB.h"
#include "tables/CWhsMarkupDB.h"
#include "tables/CWhscodeDB.h"

namespace {

// Built once, on the first call, as a function-local static; the order here is the order AllTables
// yields.
const std::vector<TableInfo>& Tables() {
    static const std::vector<TableInfo> tables = {
        ControlTableInfo(),       ItemTableInfo(),          ItemUnitTableInfo(),
        RoundTableInfo(),         ManualPriceTableInfo(),   VelocityTableInfo(),
        PriceContractTableInfo(), PurchContractTableInfo(), SpecialTableInfo(),
        SpecialHdrTableInfo(),    SpecialCustTableInfo(),   DevCostTableInfo(),
        AllowanceTableInfo(),     CustomerTableInfo(),      ChainTableInfo(),
        PriceSeqTableInfo(),      PriceCodeTableInfo(),     PricingTableInfo(),
        WhsMarkupTableInfo(),     WhscodeTableInfo(),       CategoryTableInfo(),
    };
    return tables;
}

}  // namespace

// The span views the static vector, so it stays valid for the rest of the process.
std::span<const TableInfo> AllTables() { return Tables(); }

// Matches file names without regard to case, so "whscode.db" finds WHSCODE.DB, and returns the
// first match or nullptr. Comparing the sizes first keeps std::equal from reading past the end of
// fileName.
const TableInfo* FindTable(std::string_view fileName) {
    for (const TableInfo& info : Tables()) {
        std::string_view name = info.fileName;
        if (name.size() == fileName.size() &&
            std::equal(name.begin(), name.end(), fileName.begin(), [](char a, char b) {
                // The cast to unsigned char keeps a negative char out of std::toupper.
                return std::toupper(static_cast<unsigned char>(a)) ==
                       std::toupper(static_cast<unsigned char>(b));
            }))
            return &info;
    }
    return nullptr;
}
