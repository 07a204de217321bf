// The system parameters: the installation's switches, margin limits and
// default pricing sequence from CONTROL.DB, and the user's cost level. The
// library object loads them (at start and at every reload) into a fresh
// object and publishes it whole; a pricing call reads the one it was handed
// for the whole call, so that it never sees part of one load and part of
// another.
//
// A default-constructed object is the store before the first load: every
// member zero (false, 0, 0.0, ""), except m_marginBase, which is 'S'.
#ifndef TARVEL_PRICING_SYSTEMPARAMETERS_H
#define TARVEL_PRICING_SYSTEMPARAMETERS_H

#include <cstdint>

#include "tarvel/CString.h"

namespace pricing {

struct SystemParameters {
    // How much cost the user may see: 0 none, 1 to 3 rising.
    int32_t m_costLevel = 0;

    bool m_bUseTaxClass = false;          // tax classes are used
    bool m_bAllowNoCharge = false;        // the no-charge pricing method may be chosen
    bool m_bSubtractAllowance = false;    // allowances are subtracted
    bool m_bDisplayDealCost = false;      // the deal cost is shown in place of the cost
    bool m_bEnableLastPriceCode = false;  // the request's last price code takes part in pricing
    bool m_bCheckOffMargin = false;       // check the minimum margin off cost
    bool m_bCheckSalesMargin = false;     // check the minimum sales margin
    bool m_bCheckHighMargin = false;      // check the maximum sales margin

    // Margin limits, in percent.
    double m_minOffMargin = 0.0;
    double m_minSalesMargin = 0.0;
    double m_maxSalesMargin = 0.0;

    // The default pricing sequence: the position of each method (1 first),
    // -1 when the method is not in the sequence; m_seqCount the number of
    // positions.
    int32_t m_seqCostPlus = 0;
    int32_t m_seqPurchaseContract = 0;
    int32_t m_seqPriceContract = 0;
    int32_t m_seqMarket = 0;
    int32_t m_seqSpecial = 0;
    int32_t m_seqLastMargin = 0;
    int32_t m_seqMatrix = 0;
    int32_t m_seqCustom = 0;
    int32_t m_seqCount = 0;

    bool m_bEnableMatrixPlus = false;        // matrix-plus pricing is enabled
    bool m_bSubtractDealLastMargin = false;  // deals are subtracted in last-margin pricing
    bool m_bAddFreight = false;              // inventory freight is added to the I cost
    CString m_strCustomProgram;              // the custom pricing program, upper case; "" none
    bool m_bEnableInventory = false;         // inventory is enabled
    bool m_bMenuCosting = false;             // menu costing is authorised
    bool m_bEnableQuote = false;             // quotes are enabled
    bool m_bEditQuote = false;               // quotes may be edited
    bool m_bAllowContractEdit = false;       // contract prices may be overridden
    bool m_bNoSpecialOrderItems = false;     // no special-order items

    // The cost basis of margins: 'I', 'O' or 'S'.
    char m_marginBase = 'S';
};

}  // namespace pricing

#endif
