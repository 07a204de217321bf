// The pricing entry points behind the exports: the same parameters and
// results as the exports of the same names (tarvel/tarvel.h), run inside the
// export frame. They may throw CException* (caught by the frame).
#ifndef TARVEL_PRICING_PRICINGENTRYPOINTS_H
#define TARVEL_PRICING_PRICINGENTRYPOINTS_H

#include "tarvel/tarvel.h"

namespace pricing {

int DefaultPrice(DefaultPriceData* request);
int MatrixPrice(MatrixPriceData* request, DeviatedCostData* devCost);
int ContractPrice(ContractPriceData* request, DeviatedCostData* devCost);
int CalcSpecialPrice(SpecialPriceData* request);
int WhsMarkupPrice(WhsMarkupPriceData* request, DeviatedCostData* devCost);
int QuotePrice(QuotePriceData* request);
int Round(CItemUnit* itemUnit, double* price);
int GetDeviatedCostData(DeviatedCostData* request);
int GetAllowanceData(AllowanceData* request);
unsigned char ValidatePrice(HWND parent, float* price, float costS, float costO, float costI,
                            int method, unsigned char marginBase, float minMargin, float minPrice);

}  // namespace pricing

#endif
