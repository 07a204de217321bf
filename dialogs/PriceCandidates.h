// What the price selection dialog offers for one order line: for every
// pricing method whether it is available now, the price it gives and the
// method code it hands back, worked out once when the dialog is built, with
// the records the dialog needs afterwards (the item unit, the price codes
// and the item unit's matrix record).
//
// The customer is the one the customer pricing context holds (its number,
// chain code and customer group code); the caller loads it first.
#ifndef TARVEL_DIALOGS_PRICECANDIDATES_H
#define TARVEL_DIALOGS_PRICECANDIDATES_H

#include <string>
#include <vector>

#include "dialogs/PriceMethods.h"
#include "pricing/CostChoice.h"
#include "pricing/Environment.h"
#include "tables/CPriceCodeDB.h"
#include "tables/CPricingDB.h"
#include "tarvel/tarvel.h"

// The order line the dialog prices.
struct PriceLine {
    std::string itemNumber;  // 12 characters, blank-padded, upper case
    std::string unit;        // 3 characters, blank-padded, upper case
    bool lastMarginRequest = false;
    double price = 0;          // the line's price
    double lastMarginPct = 0;  // margin of the customer's last sale of the item unit
    double costS = 0, costO = 0, costI = 0;
    double lastPrice = 0, lastCost = 0;
};

struct PriceCandidates {
    bool available[dialogs::kCount] = {};
    double price[dialogs::kCount] = {};
    // The code each method gives on OK ("" for Matrix: the price code chosen).
    std::string code[dialogs::kCount];

    // A price contract's own costs (plain, O and I), 0 when it carries none.
    pricing::LineCosts contractCosts;
    // The customer's deviated cost for the item unit (found 1 when there is one).
    DeviatedCostData devCost{};
    // The item unit (empty when ITEMUNIT.DB holds none: its minimums are 0
    // and it has no rounding rule).
    CItemUnit itemUnit;
    // Every price code, in code order, and the customer's (blank when none).
    std::vector<CPriceCode> priceCodes;
    std::string customerPriceCode;
    // The matrix record of the item unit's matrix code, when there is one.
    bool hasMatrix = false;
    CPricing matrix;
    // The installation (or the customer's sequence) runs produce pricing, so
    // the dialog has a "Produce Pricing" button.
    bool produceProgram = false;

    // The Matrix price of priceCode for the item unit: the code's column of
    // the matrix record applied to the cost its cost letter chooses among
    // costs (O, I, A the item unit's A cost, anything else S): C adds the
    // value, M takes it as a margin (100 or more gives 0), any other letter
    // as a markup; then rounded by the item unit's rounding rule. Without a
    // matrix record the price is the S cost, rounded; for a code whose
    // column lies outside 1 to 20, the cost the record's letter chooses.
    double MatrixPrice(const CPriceCode& priceCode, const pricing::LineCosts& costs) const;
};

// Works out every method for line and the customer that the customer
// pricing context holds. Every table it opens is closed again before it
// returns; tables that cannot be opened or records that are missing make
// their methods unavailable.
PriceCandidates FindPriceCandidates(const pricing::Environment& env, const PriceLine& line);

#endif
