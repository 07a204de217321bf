// The pricing entry points behind the exports: the same parameters and
// results as the exports of the same names (tarvel/tarvel.h), run inside the
// export frame. They may throw CException* (caught by the frame). Those that
// read the system parameters or the customer pricing context take the
// caller's pricing environment (Environment.h).
#ifndef TARVEL_PRICING_PRICINGENTRYPOINTS_H
#define TARVEL_PRICING_PRICINGENTRYPOINTS_H

#include "pricing/Environment.h"
#include "tarvel/tarvel.h"

namespace pricing {

int DefaultPrice(const Environment& env, DefaultPriceData* request);
int MatrixPrice(const Environment& env, MatrixPriceData* request, DeviatedCostData* devCost);
int ContractPrice(const Environment& env, ContractPriceData* request, DeviatedCostData* devCost);
int CalcSpecialPrice(SpecialPriceData* request);
int WhsMarkupPrice(const Environment& env, WhsMarkupPriceData* request, DeviatedCostData* devCost);
int QuotePrice(const Environment& env, QuotePriceData* request);
int Round(CItemUnit* itemUnit, double* price);
int GetDeviatedCostData(DeviatedCostData* request);
int GetAllowanceData(AllowanceData* request);
unsigned char ValidatePrice(const Environment& env, HWND parent, float* price, float costS,
                            float costO, float costI, int method, unsigned char marginBase,
                            float minMargin, float minPrice);

}  // namespace pricing

#endif
