// The pricing and dialog exports: each runs its entry point inside the export
// frame and answers a caught exception as the host expects (ExportFailures.h).
// A pricing method reads inside one read scope of the record manager: each
// file it reads shows one state for the whole call (and costs one read
// transaction, not one per read). Price validation and the dialogs, which
// may wait for the user, read outside any scope. Every table read of these
// exports is strict (store/StoreFailure.h): a read the store cannot answer
// makes the export answer its failure value, never a price reached past it.
#include "dialogs/DialogEntryPoints.h"
#include "frame/ExportFailures.h"
#include "frame/ExportFrame.h"
#include "platform/recman/Engine.h"
#include "pricing/PricingEntryPoints.h"
#include "store/StoreFailure.h"
#include "tarvel/tarvel.h"

using frame::RunExport;
namespace failure = frame::failure;

namespace {
int Failed() { return failure::kStatus; }

template <class Body, class OnException>
auto RunStrict(Body&& body, OnException&& onException) -> decltype(body()) {
    return RunExport(
        [&] {
            store::StrictReads strict;
            return body();
        },
        onException);
}

template <class Body, class OnException>
auto RunPricing(Body&& body, OnException&& onException) -> decltype(body()) {
    return RunStrict(
        [&] {
            recman::ReadScope reads;
            return body();
        },
        onException);
}
}  // namespace

extern "C" {

TARVEL_API int DefaultPrice(DefaultPriceData* request) {
    return RunPricing([&] { return pricing::DefaultPrice(request); }, Failed);
}

TARVEL_API int MatrixPrice(MatrixPriceData* request, DeviatedCostData* devCost) {
    return RunPricing([&] { return pricing::MatrixPrice(request, devCost); },
                     [&] { return failure::MatrixPrice(request); });
}

TARVEL_API int ContractPrice(ContractPriceData* request, DeviatedCostData* devCost) {
    return RunPricing([&] { return pricing::ContractPrice(request, devCost); }, Failed);
}

TARVEL_API int CalcSpecialPrice(SpecialPriceData* request) {
    return RunPricing([&] { return pricing::CalcSpecialPrice(request); },
                     [&] { return failure::CalcSpecialPrice(request); });
}

TARVEL_API int WhsMarkupPrice(WhsMarkupPriceData* request, DeviatedCostData* devCost) {
    return RunPricing([&] { return pricing::WhsMarkupPrice(request, devCost); }, Failed);
}

TARVEL_API int QuotePrice(QuotePriceData* request) {
    return RunPricing([&] { return pricing::QuotePrice(request); }, Failed);
}

TARVEL_API int Round(CItemUnit* itemUnit, double* price) {
    return RunPricing([&] { return pricing::Round(itemUnit, price); }, Failed);
}

TARVEL_API int GetDeviatedCostData(DeviatedCostData* request) {
    return RunPricing([&] { return pricing::GetDeviatedCostData(request); },
                     [&] { return failure::GetDeviatedCostData(request); });
}

TARVEL_API int GetAllowanceData(AllowanceData* request) {
    return RunPricing([&] { return pricing::GetAllowanceData(request); },
                     [&] { return failure::GetAllowanceData(request); });
}

TARVEL_API unsigned char ValidatePrice(HWND parent, float* price, float costS, float costO,
                                       float costI, int method, unsigned char marginBase,
                                       float minMargin, float minPrice) {
    return RunStrict(
        [&] {
            return pricing::ValidatePrice(parent, price, costS, costO, costI, method, marginBase,
                                          minMargin, minPrice);
        },
        [] { return failure::kRejected; });
}

TARVEL_API int ChangePrice(ChangePriceData* request, HWND parent) {
    return RunStrict([&] { return dialogs::ChangePrice(request, parent); }, Failed);
}

TARVEL_API int DisplayCalculator(double* value, HWND parent) {
    return RunStrict([&] { return dialogs::DisplayCalculator(value, parent); }, Failed);
}

}  // extern "C"
