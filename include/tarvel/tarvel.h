// tarvel: the pricing library of the sales order entry.
//
// The one header a host includes. It declares the 26 exports of libtarvel.so
// (C linkage), the request blocks they read and write, and the records the
// host may share with the library (CItemUnit, CPriceContract, CManualPrice).
//
// Exports that return a 32-bit status return 0 for a normal end (found or not:
// look at the found flags of the block) and -1 for a failure. Texts in request
// blocks are read at their full widths; hosts blank-pad them.
//
// Threads. Every export may be called from any number of host threads at
// once, each with its own request blocks (a block, and what its pointers
// point to, must not be used by two calls at the same time). Each call gives
// exactly what it gives when the calls run one after another:
//  - The system parameters are loaded at start and by ReloadSystemParameters
//    on any thread; a call sees the parameters of one load from its start to
//    its end, the old ones or the new ones, never a mix.
//  - Each thread has its own customer pricing context: the customer it priced
//    last and that customer's pricing sequence, kept from call to call (a
//    call for the same customer reads no customer again). After a load, the
//    thread's next call starts from a reset context.
//  - Pricing calls read each table as committed when they began, whatever
//    other threads or processes write meanwhile; records read again are
//    answered from the library's read cache (TARVEL_READ_CACHE=off switches
//    it off), never older than what was committed before the call began.
//  - A dialog open on one thread holds up no other thread.
#ifndef TARVEL_TARVEL_H
#define TARVEL_TARVEL_H

#include <cstdint>

#include "tarvel/CObject.h"
#include "tarvel/CString.h"
#include "tarvel/Records.h"

#ifndef TARVEL_BOOL_DEFINED
#define TARVEL_BOOL_DEFINED
typedef int BOOL;
#endif

// An opaque window handle: under the GTK user interface a GtkWindow*.
typedef struct HWND__* HWND;

// A message of the host's loop, passed to FilterDllMsg.
struct MSG {
    HWND hwnd;
    unsigned int message;
    uintptr_t wParam;
    intptr_t lParam;
    unsigned long time;
    int ptX, ptY;
};

struct DeviatedCostData {
    char customerNumber[7];
    char itemNumber[13];
    char unit[4];
    unsigned char found;
    float costI, costO, costS;
    unsigned char amountsFlag;
    float amount[3];
};

struct AllowanceData {
    char customerNumber[7];
    char itemNumber[13];
    char unit[4];
    unsigned char found;
    float amount;
};

struct MatrixPriceData {
    char itemNumber[13];
    char unit[4];
    char priceCode[5];
    unsigned char altCost;
    CItemUnit* itemUnit;
    unsigned char found;
    float price;
};

struct ContractPriceData {
    CItemUnit* itemUnit;
    CPriceContract* contract;
    unsigned char found;
    unsigned char ownCosts;
    float price;
    float cost;
    float costO;
    float costI;
    char methodCode[5];
};

struct SpecialPriceData {
    char itemNumber[13];
    char unit[4];
    char chainCode[5];
    char groupCode[9];
    char customerNumber[7];
    unsigned char hostFields[6];
    unsigned char includeRestricted;
    unsigned char specialFound;
    unsigned char dealFound;
    unsigned char restricted;
    float specialPrice;
    float dealAmount;
};

struct WhsMarkupPriceData {
    char itemNumber[13];
    char unit[4];
    char chainCode[5];
    char groupCode[9];
    char customerNumber[7];
    CItemUnit* itemUnit;
    unsigned char found;
    float price;
    char methodCode[5];
};

struct QuotePriceData {
    char itemNumber[13];
    char unit[4];
    char customerNumber[7];
    char chainCode[5];
    char groupCode[9];
    CItemUnit* itemUnit;
    DeviatedCostData* devCost;
    CManualPrice* manualPrice;
    float price;
    char methodCode[5];
};

struct DefaultPriceData {
    char itemNumber[13];
    char unit[4];
    char customerNumber[7];
    unsigned char otherLineFlag;
    float lastPrice;
    float lastCost;
    char lastPriceCode[5];
    unsigned char hostFields1[11];
    unsigned char rLineFlag;
    unsigned char yLineFlag;
    unsigned char hostFields2[14];
    unsigned char keepLineFlag;
    unsigned char lastMarginRequest;
    unsigned char altCost;
    unsigned char lineFlag;
    float refMarkupPct;
    float lineCost;
    float lineCostI;
    float lineCostO;
    float devAmount[3];
    float costChangePct;
    float lastMarginPct;
    float finalPrice;
    float sequencePrice;
    float quotePrice;
    float specialPrice;
    float dealAmount;
    float allowanceAmount;
    unsigned char contractFlag;
    unsigned char specialFlag;
    unsigned char dealFlag;
    unsigned char allowanceFlag;
    unsigned char devAmountsFlag;
    char methodCode[5];
    char quoteMethodCode[5];
    CItemUnit* itemUnit;
};

struct ChangePriceData {
    char customerNumber[7];
    char itemNumber[13];
    char unit[4];
    char lineText[14];
    char methodCode[5];
    unsigned char closing;
    unsigned char lastMarginRequest;
    unsigned char dialogByteB;
    float price;
    unsigned char hostField[4];
    float lastMarginPct;
    float costS;
    float costO;
    float dialogValue;
    float costI;
    float lastPrice;
    float lastCost;
};

#if defined(__GNUC__)
#define TARVEL_API __attribute__((visibility("default")))
#else
#define TARVEL_API
#endif

extern "C" {

// Pricing (status: 0 normal end, -1 failure).
// Prices one order line: reads the item unit (unless request->itemUnit is
// given), the customer and its chain, sequence, price code and matrix, the
// deviated cost, allowance and quote, and walks the pricing sequence. Writes
// the output fields of the block (percentages, flags, costs, prices, method
// codes); the key fields and request->itemUnit stay as they were. A given
// sequence price (not -1) stops before the walk; a given final price (not -1)
// skips the final choice. -1 when the item unit does not exist.
TARVEL_API int DefaultPrice(DefaultPriceData* request);
// The matrix price of the item unit at request->priceCode: sets found and
// price; devCost (may be null) is read. Leaves the rest unchanged.
TARVEL_API int MatrixPrice(MatrixPriceData* request, DeviatedCostData* devCost);
// Prices request->contract for its item unit: clears and sets found, own
// costs, price, the costs and the method code; the contract is only read.
TARVEL_API int ContractPrice(ContractPriceData* request, DeviatedCostData* devCost);
// The special price and deal of the item unit for the customer: sets the
// found flags, restricted, the special price and the deal amount.
TARVEL_API int CalcSpecialPrice(SpecialPriceData* request);
// The product line markup price for the customer, its group or chain: sets
// found, price and method code.
TARVEL_API int WhsMarkupPrice(WhsMarkupPriceData* request, DeviatedCostData* devCost);
// The customer's quote for the item unit (request->manualPrice, when given,
// is the quote to price and is only read): sets price and method code. -1
// (price -1) when the user's cost level is 0 or there is no usable quote.
TARVEL_API int QuotePrice(QuotePriceData* request);
// Rounds *price by the item unit's rounding rule (ROUND.DB); the item unit
// is only read.
TARVEL_API int Round(CItemUnit* itemUnit, double* price);
// The customer's deviated costs of the item unit: sets found, the three
// costs, the amounts flag and the amounts.
TARVEL_API int GetDeviatedCostData(DeviatedCostData* request);
// The customer's allowance on the item unit: sets found and amount.
TARVEL_API int GetAllowanceData(AllowanceData* request);
// TRUE when the price is accepted (possibly after the user's confirmation):
// checks *price against the margin limits of the parameters in force and
// CONTROL.DB; may ask the user (message boxes owned by parent, on the
// calling thread) and then set *price to the minimum.
TARVEL_API unsigned char ValidatePrice(HWND parent, float* price, float costS, float costO,
                                       float costI, int method, unsigned char marginBase,
                                       float minMargin, float minPrice);

// Dialogs (the dialog result: 1 OK, 2 Cancel; -1 failure). They run on the
// calling thread and wait for the user; other threads go on pricing.
// ChangePrice loads the customer into the calling thread's context and, on
// OK, writes the method code, price and costs back; DisplayCalculator
// writes *value on OK.
TARVEL_API int ChangePrice(ChangePriceData* request, HWND parent);
TARVEL_API int DisplayCalculator(double* value, HWND parent);

// System parameters and flags. ReloadSystemParameters loads them again
// (loads from several threads run one after the other); each flag export
// reads one value of the parameters in force and changes nothing.
TARVEL_API void ReloadSystemParameters(void);
TARVEL_API int CostLevel(void);
TARVEL_API unsigned char AllowContractEdit(void);
TARVEL_API unsigned char NoSpecialOrderItems(void);
TARVEL_API char MarginBaseCost(void);
TARVEL_API unsigned char EnableInventory(void);
TARVEL_API unsigned char EnableQuote(void);
TARVEL_API unsigned char EnableMenuCosting(void);
TARVEL_API unsigned char EditQuote(void);
TARVEL_API unsigned char UseTaxClass(void);
TARVEL_API unsigned char SubtractAllowance(void);
TARVEL_API unsigned char DisplayDealCost(void);

// Message-loop hooks, for the thread that runs the host's message loop.
TARVEL_API BOOL FilterDllMsg(MSG* message);
TARVEL_API void ProcessDllIdle(void);

}  // extern "C"

#endif  // TARVEL_TARVEL_H
