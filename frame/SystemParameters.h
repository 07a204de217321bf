// The system parameters: the installation's switches, margin limits and
// default pricing sequence from CONTROL.DB, and the user's cost level. One
// store for the whole process, filled by the library object's parameter load
// (CPriceDLL::LoadSystemParameters) at start and at every reload, and read by
// the flag exports and the pricing code. Only the load writes them.
//
// Before the first load every member is zero (false, 0, 0.0, ""), except
// g_marginBase, which is 'S'.
#ifndef TARVEL_FRAME_SYSTEMPARAMETERS_H
#define TARVEL_FRAME_SYSTEMPARAMETERS_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tarvel/CString.h"

// How much cost the user may see: 0 none, 1 to 3 rising.
extern int32_t g_costLevel;

extern bool g_bUseTaxClass;          // tax classes are used
extern bool g_bAllowNoCharge;        // the no-charge pricing method may be chosen
extern bool g_bSubtractAllowance;    // allowances are subtracted
extern bool g_bDisplayDealCost;      // the deal cost is shown in place of the cost
extern bool g_bEnableLastPriceCode;  // the request's last price code takes part in pricing
extern bool g_bCheckOffMargin;       // check the minimum margin off cost
extern bool g_bCheckSalesMargin;     // check the minimum sales margin
extern bool g_bCheckHighMargin;      // check the maximum sales margin

// Margin limits, in percent.
extern double g_minOffMargin;
extern double g_minSalesMargin;
extern double g_maxSalesMargin;

// The default pricing sequence: the position of each method (1 first), -1
// when the method is not in the sequence; g_seqCount the number of positions.
extern int32_t g_seqCostPlus;
extern int32_t g_seqPurchaseContract;
extern int32_t g_seqPriceContract;
extern int32_t g_seqMarket;
extern int32_t g_seqSpecial;
extern int32_t g_seqLastMargin;
extern int32_t g_seqMatrix;
extern int32_t g_seqCustom;
extern int32_t g_seqCount;

extern bool g_bEnableMatrixPlus;        // matrix-plus pricing is enabled
extern bool g_bSubtractDealLastMargin;  // deals are subtracted in last-margin pricing
extern bool g_bAddFreight;              // inventory freight is added to the I cost
extern CString g_strCustomProgram;      // the custom pricing program, upper case; "" none
extern bool g_bEnableInventory;         // inventory is enabled
extern bool g_bMenuCosting;             // menu costing is authorised
extern bool g_bEnableQuote;             // quotes are enabled
extern bool g_bEditQuote;               // quotes may be edited
extern bool g_bAllowContractEdit;       // contract prices may be overridden
extern bool g_bNoSpecialOrderItems;     // no special-order items

// The cost basis of margins: 'I', 'O' or 'S'.
extern char g_marginBase;

// Fills the store from CONTROL.DB in the current directory (g_costLevel
// holds the user's level from the profile when this is called; the cost level
// setting of the installation may replace it). When the table cannot be
// opened, sets the installation defaults and leaves every other member as it
// was. Never fails; a missing or unreadable setting takes its default.
void ReadControlValues();

// The margin base for a user of the given level who asks for the cost basis
// whose first letter is requested: 'S' for levels 0 and 1; 'I' only at level
// 3; 'O' for 'I' or 'O' otherwise; else 'S'.
char MarginBaseFor(int32_t costLevel, char requested);

// Every member of the store as (name, value text), in the order above, for
// printing.
std::vector<std::pair<std::string, std::string>> SystemParameterList();

#endif
