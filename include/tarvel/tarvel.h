// tarvel: the pricing library of the sales order entry.
//
// The one header a host includes. It declares the 26 exports of libtarvel.so
// (C linkage), the request blocks they read and write, and the records the
// host may share with the library (CItemUnit, CPriceContract, CManualPrice).
//
// Exports that return a 32-bit status return 0 for a normal end (found or not:
// look at the found flags of the block) and -1 for a failure. Texts in request
// blocks are read at their full widths; hosts blank-pad them.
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
TARVEL_API int DefaultPrice(DefaultPriceData* request);
TARVEL_API int MatrixPrice(MatrixPriceData* request, DeviatedCostData* devCost);
TARVEL_API int ContractPrice(ContractPriceData* request, DeviatedCostData* devCost);
TARVEL_API int CalcSpecialPrice(SpecialPriceData* request);
TARVEL_API int WhsMarkupPrice(WhsMarkupPriceData* request, DeviatedCostData* devCost);
TARVEL_API int QuotePrice(QuotePriceData* request);
TARVEL_API int Round(CItemUnit* itemUnit, double* price);
TARVEL_API int GetDeviatedCostData(DeviatedCostData* request);
TARVEL_API int GetAllowanceData(AllowanceData* request);
// TRUE when the price is accepted (possibly after the user's confirmation).
TARVEL_API unsigned char ValidatePrice(HWND parent, float* price, float costS, float costO,
                                       float costI, int method, unsigned char marginBase,
                                       float minMargin, float minPrice);

// Dialogs (the dialog result: 1 OK, 2 Cancel; -1 failure).
TARVEL_API int ChangePrice(ChangePriceData* request, HWND parent);
TARVEL_API int DisplayCalculator(double* value, HWND parent);

// System parameters and flags.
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

// Message-loop hooks.
TARVEL_API BOOL FilterDllMsg(MSG* message);
TARVEL_API void ProcessDllIdle(void);

}  // extern "C"

#endif  // TARVEL_TARVEL_H
