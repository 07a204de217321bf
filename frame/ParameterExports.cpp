// The parameter exports: the reload, and the eleven flag getters, each
// handing the host one value of the parameter store.
#include "frame/CPriceDLL.h"
#include "frame/ExportFrame.h"
#include "frame/ParameterStore.h"
#include "tarvel/tarvel.h"

using frame::RunFlagExport;

namespace {

// Maps each flag to exactly 1 or 0 for the unsigned char that the exports return.
unsigned char Byte(bool flag) { return flag ? 1 : 0; }

// The parameters in force, held for the one read of a flag export.
struct Values {
    // Holding the shared pointer keeps the published set alive during the read, even if a reload
    // on another thread replaces it in the meantime.
    std::shared_ptr<const frame::PublishedParameters> held = frame::CurrentParameters();
    // The temporary Values lives until the end of the full expression, so the pointer returned
    // here stays valid through the field read.
    const pricing::SystemParameters* operator->() const { return &held->values; }
};

}  // namespace

extern "C" {

TARVEL_API void ReloadSystemParameters(void) {
    frame::RunExport(
        [] {
            // dynamic_cast gives null when the application object is not a CPriceDLL or derived
            // from it, and then the reload does nothing.
            if (auto* library = dynamic_cast<CPriceDLL*>(AfxGetApp()))
                library->LoadSystemParameters();
        },
        [] {});
}

// Each getter takes the set in force at its own call, so two getters called around a reload on
// another thread may answer from different sets.
TARVEL_API int CostLevel(void) {
    return RunFlagExport([] { return Values()->m_costLevel; });
}

TARVEL_API unsigned char AllowContractEdit(void) {
    return RunFlagExport([] { return Byte(Values()->m_bAllowContractEdit); });
}

TARVEL_API unsigned char NoSpecialOrderItems(void) {
    return RunFlagExport([] { return Byte(Values()->m_bNoSpecialOrderItems); });
}

// Returns the stored char as it is, without passing it through Byte.
TARVEL_API char MarginBaseCost(void) {
    return RunFlagExport([] { return Values()->m_marginBase; });
}

TARVEL_API unsigned char EnableInventory(void) {
    return RunFlagExport([] { return Byte(Values()->m_bEnableInventory); });
}

TARVEL_API unsigned char EnableQuote(void) {
    return RunFlagExport([] { return Byte(Values()->m_bEnableQuote); });
}

TARVEL_API unsigned char EnableMenuCosting(void) {
    return RunFlagExport([] { return Byte(Values()->m_bMenuCosting); });
}

TARVEL_API unsigned char EditQuote(void) {
    return RunFlagExport([] { return Byte(Values()->m_bEditQuote); });
}

TARVEL_API unsigned char UseTaxClass(void) {
    return RunFlagExport([] { return Byte(Values()->m_bUseTaxClass); });
}

TARVEL_API unsigned char SubtractAllowance(void) {
    return RunFlagExport([] { return Byte(Values()->m_bSubtractAllowance); });
}

TARVEL_API unsigned char DisplayDealCost(void) {
    return RunFlagExport([] { return Byte(Values()->m_bDisplayDealCost); });
}

}  // extern "C"
