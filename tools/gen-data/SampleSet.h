// A data set for the sample data folder: the records of every table, as the
// table classes hold them, and the order lines that price against them.
#ifndef TARVEL_TOOLS_GENDATA_SAMPLESET_H
#define TARVEL_TOOLS_GENDATA_SAMPLESET_H

#include <string>
#include <vector>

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
#include "tools/OrderList.h"

namespace gendata {

struct SampleSet {
    std::vector<CControl> controls;
    std::vector<CRound> roundings;
    std::vector<CItem> items;
    std::vector<CItemUnit> itemUnits;
    std::vector<CVelocity> histories;
    std::vector<CWhscode> productLines;
    std::vector<CCategory> categories;
    std::vector<CChain> chains;
    std::vector<CCustomer> customers;
    std::vector<CPriceSeq> sequences;
    std::vector<CPriceCode> priceCodes;
    std::vector<CPricing> matrix;
    std::vector<CWhsMarkup> markups;
    std::vector<CPriceContract> contracts;
    std::vector<CPurchContract> purchaseContracts;
    std::vector<CSpecialHdr> specialHeaders;
    std::vector<CSpecialCust> specialCustomers;
    std::vector<CSpecial> specials;
    std::vector<CManualPrice> quotes;
    std::vector<CDevCost> deviatedCosts;
    std::vector<CAllowance> allowances;

    std::string ordersHeader;  // comment lines that open the order list
    std::vector<tool::OrderLine> orders;
};

// The small sample committed in data/sample: a distributor of food,
// paper and cleaning supplies with a few dozen item units, chains of
// restaurants, schools and grocers, and independent customers.
SampleSet SmallSample();

// Writes every table's update file (tool::kSampleFiles) and the order list
// into folder. False, with error, when a file cannot be written.
bool WriteSample(SampleSet& set, const std::string& folder, std::string& error);

}  // namespace gendata

#endif
