// The pricing and dialog exports: each runs its entry point inside the export
// frame and answers a caught exception as the host expects (ExportFailures.h).
// Each call prices in the calling thread's environment (CallEnvironment.h).
// A pricing method reads inside one read scope of the record manager: each
// file it reads shows one state for the whole call (and costs one read
// transaction, not one per read). Price validation and the dialogs, which
// may wait for the user, read outside any scope. Every table read of these
// exports is strict (store/StoreFailure.h): a read the store cannot answer
// makes the export answer its failure value, never a price reached past it.
#include "dialogs/DialogEntryPoints.h"
#include "frame/CallEnvironment.h"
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

// Runs body(env) in the export frame with strict table reads, inside a read
// scope when reads is set.
template <class Body, class OnException>
auto RunWithEnvironment(bool reads, Body&& body, OnException&& onException) {
    return RunExport(
        [&] {
            store::StrictReads strict;
            frame::CallEnvironment call;
            if (!reads) return body(call.Env());
            recman::ReadScope scope;
            return body(call.Env());
        },
        onException);
}

template <class Body, class OnException>
auto RunPricing(Body&& body, OnException&& onException) {
    return RunWithEnvironment(true, body, onException);
}
}  // namespace

extern "C" {

TARVEL_API int DefaultPrice(DefaultPriceData* request) {
    return RunPricing(
        [&](const pricing::Environment& env) { return pricing::DefaultPrice(env, request); },
        Failed);
}

TARVEL_API int MatrixPrice(MatrixPriceData* request, DeviatedCostData* devCost) {
    return RunPricing(
        [&](const pricing::Environment& env) {
            return pricing::MatrixPrice(env, request, devCost);
        },
        [&] { return failure::MatrixPrice(request); });
}

TARVEL_API int ContractPrice(ContractPriceData* request, DeviatedCostData* devCost) {
    return RunPricing(
        [&](const pricing::Environment& env) {
            return pricing::ContractPrice(env, request, devCost);
        },
        Failed);
}

TARVEL_API int CalcSpecialPrice(SpecialPriceData* request) {
    return RunPricing(
        [&](const pricing::Environment& env) { return pricing::CalcSpecialPrice(request); },
        [&] { return failure::CalcSpecialPrice(request); });
}

TARVEL_API int WhsMarkupPrice(WhsMarkupPriceData* request, DeviatedCostData* devCost) {
    return RunPricing(
        [&](const pricing::Environment& env) {
            return pricing::WhsMarkupPrice(env, request, devCost);
        },
        Failed);
}

TARVEL_API int QuotePrice(QuotePriceData* request) {
    return RunPricing(
        [&](const pricing::Environment& env) { return pricing::QuotePrice(env, request); }, Failed);
}

TARVEL_API int Round(CItemUnit* itemUnit, double* price) {
    return RunPricing(
        [&](const pricing::Environment& env) { return pricing::Round(itemUnit, price); }, Failed);
}

TARVEL_API int GetDeviatedCostData(DeviatedCostData* request) {
    return RunPricing(
        [&](const pricing::Environment& env) { return pricing::GetDeviatedCostData(request); },
        [&] { return failure::GetDeviatedCostData(request); });
}

TARVEL_API int GetAllowanceData(AllowanceData* request) {
    return RunPricing(
        [&](const pricing::Environment& env) { return pricing::GetAllowanceData(request); },
        [&] { return failure::GetAllowanceData(request); });
}

TARVEL_API unsigned char ValidatePrice(HWND parent, float* price, float costS, float costO,
                                       float costI, int method, unsigned char marginBase,
                                       float minMargin, float minPrice) {
    return RunWithEnvironment(
        false,
        [&](const pricing::Environment& env) {
            return pricing::ValidatePrice(env, parent, price, costS, costO, costI, method,
                                          marginBase, minMargin, minPrice);
        },
        [] { return failure::kRejected; });
}

TARVEL_API int ChangePrice(ChangePriceData* request, HWND parent) {
    return RunWithEnvironment(
        false,
        [&](const pricing::Environment& env) { return dialogs::ChangePrice(env, request, parent); },
        Failed);
}

TARVEL_API int DisplayCalculator(double* value, HWND parent) {
    return RunExport([&] { return dialogs::DisplayCalculator(value, parent); }, Failed);
}

}  // extern "C"
