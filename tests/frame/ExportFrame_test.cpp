// The export frame: module state, exceptions at the boundary, and the
// message-loop hooks.
#include "frame/ExportFrame.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <vector>

#include "frame/CPriceDLL.h"
#include "frame/ExportFailures.h"
#include "tarvel/tarvel.h"
#include "tests/support/TestFolder.h"

namespace {

// A library object whose hooks a test can script.
class ScriptedApp : public CPriceDLL {
  public:
    // Records the message and answers 1 for a non-null one, so FilterDllMsg's result shows whether
    // this hook was reached; when throwInHooks is set it throws before answering, and the test
    // expects 0 instead.
    BOOL PreTranslateMessage(MSG* message) override {
        seenMessage = message;
        if (throwInHooks) AfxThrowMemoryException();
        return message ? 1 : 0;
    }
    // Logs every count it is given and asks for more while count < moreIdleWork; with moreIdleWork
    // at 0 the first call (count 0) already answers no, so exactly one call is logged.
    BOOL OnIdle(long count) override {
        idleCounts.push_back(count);
        if (throwInHooks) AfxThrowMemoryException();
        return count < moreIdleWork;
    }
    // Counts each call before the optional throw and only then chains to the real load, so a
    // throwing call is still counted but loads nothing.
    void LoadSystemParameters() override {
        ++loads;
        if (throwInHooks) AfxThrowMemoryException();
        CPriceDLL::LoadSystemParameters();
    }

    // Shared switch for all three hooks; each test sets it after its non-throwing checks.
    bool throwInHooks = false;
    long moreIdleWork = 0;  // OnIdle asks for more while count < this
    MSG* seenMessage = nullptr;
    // Filled by OnIdle and cleared by the tests between runs so each expected vector starts empty.
    std::vector<long> idleCounts;
    int loads = 0;
};

// Calls come from a host whose own module state is current; the library's
// object is the scripted one while the test runs.
class ExportFrameTest : public ::testing::Test {
  protected:
    // hostState is a member, so the host state is already current here; the reload therefore
    // passes through the export boundary while the real library object is still installed, and
    // loads on the scripted object start at 0.
    void SetUp() override {
        ReloadSystemParameters();  // the library is started (on the real object)
        m_saved = frame::LibraryModuleState()->m_pCurrentWinApp;
        // From here on, every export reaches the scripted hooks instead of the real object.
        frame::LibraryModuleState()->m_pCurrentWinApp = &app;
    }
    // Puts the real library object back so later tests and fixtures see it again.
    void TearDown() override { frame::LibraryModuleState()->m_pCurrentWinApp = m_saved; }

    tarvel_test::TestFolder folder;
    ScriptedApp app;
    // hostState is declared after host, so it is built after host and destroyed before it.
    CModuleState host{"host", nullptr};
    CModuleStateGuard hostState{&host};

  private:
    CWinApp* m_saved = nullptr;
};

// RunExport takes the body and a failure callable; the body's value 7 comes back unchanged and the
// failure callable is not used.
TEST_F(ExportFrameTest, BodyRunsInTheLibraryStateAndTheHostStateReturns) {
    CModuleState* inside = nullptr;
    int result = frame::RunExport(
        [&] {
            inside = AfxGetModuleState();
            return 7;
        },
        [] { return -1; });
    EXPECT_EQ(result, 7);
    EXPECT_EQ(inside, frame::LibraryModuleState());
    // After the call the host state is answered again, so AfxGetApp gives null rather than the
    // scripted library object.
    EXPECT_EQ(AfxGetApp(), nullptr);
    EXPECT_EQ(AfxGetModuleState(), &host);
}

// A library exception is deleted at the boundary and answered by the
// export's failure value; so is any other exception.
TEST_F(ExportFrameTest, CaughtExceptionsGiveTheFailureValue) {
    // Two library exceptions and two standard ones; each must produce the same failure result at
    // the boundary.
    const std::vector<std::function<void()>> throwers = {
        [] { AfxThrowMemoryException(); },
        [] { AfxThrowFileException(CFileException::fileNotFound, "X.DB"); },
        [] { throw std::bad_alloc(); },
        [] { throw std::runtime_error("other"); },
    };
    for (size_t i = 0; i < throwers.size(); ++i) {
        SCOPED_TRACE(i);
        // The same throw is run through an int export and an unsigned char export; kStatus is -1
        // and kRejected is 0, so each export type gets its own failure value.
        int status = frame::RunExport(
            [&]() -> int {
                throwers[i]();
                return 0;
            },
            [] { return frame::failure::kStatus; });
        EXPECT_EQ(status, -1);
        unsigned char accepted = frame::RunExport(
            [&]() -> unsigned char {
                throwers[i]();
                return 1;
            },
            [] { return frame::failure::kRejected; });
        EXPECT_EQ(accepted, 0);  // ValidatePrice: FALSE
        EXPECT_EQ(AfxGetModuleState(), &host);
    }
}

TEST_F(ExportFrameTest, FailureValuesClearTheFoundFlags) {
    // The body always throws, so only the onException callable decides the result; the body's int
    // return type is never reached.
    auto fails = [](auto onException) {
        return frame::RunExport([]() -> int { AfxThrowMemoryException(); }, onException);
    };

    SpecialPriceData special{};
    special.specialFound = special.dealFound = 1;
    // The failure helper clears both found flags and returns -1, so a host never reads a stale hit
    // after a failed call.
    EXPECT_EQ(fails([&] { return frame::failure::CalcSpecialPrice(&special); }), -1);
    EXPECT_EQ(special.specialFound, 0);
    EXPECT_EQ(special.dealFound, 0);

    DeviatedCostData devCost{};
    devCost.found = devCost.amountsFlag = 1;
    EXPECT_EQ(fails([&] { return frame::failure::GetDeviatedCostData(&devCost); }), -1);
    EXPECT_EQ(devCost.found, 0);
    EXPECT_EQ(devCost.amountsFlag, 0);

    AllowanceData allowance{};
    allowance.found = 1;
    EXPECT_EQ(fails([&] { return frame::failure::GetAllowanceData(&allowance); }), -1);
    EXPECT_EQ(allowance.found, 0);

    MatrixPriceData matrix{};
    matrix.found = 1;
    EXPECT_EQ(fails([&] { return frame::failure::MatrixPrice(&matrix); }), -1);
    EXPECT_EQ(matrix.found, 0);

    // A null record is accepted and still yields -1.
    EXPECT_EQ(fails([] { return frame::failure::MatrixPrice(nullptr); }), -1);
}

TEST_F(ExportFrameTest, FilterDllMsgAsksTheApplicationObject) {
    MSG message{};
    EXPECT_EQ(FilterDllMsg(&message), 1);
    EXPECT_EQ(app.seenMessage, &message);

    // A throwing hook turns into 0 from FilterDllMsg, and the host state comes back.
    app.throwInHooks = true;
    EXPECT_EQ(FilterDllMsg(&message), 0);
    EXPECT_EQ(AfxGetModuleState(), &host);
}

TEST_F(ExportFrameTest, ProcessDllIdleCallsOnIdleWhileItAsksForMore) {
    // ProcessDllIdle starts at count 0 and calls again with the next count while OnIdle asks for
    // more.
    ProcessDllIdle();
    EXPECT_EQ(app.idleCounts, (std::vector<long>{0}));

    app.idleCounts.clear();
    // With moreIdleWork at 3, counts 0, 1 and 2 ask for more and count 3 does not, so four calls
    // are logged.
    app.moreIdleWork = 3;
    ProcessDllIdle();
    EXPECT_EQ(app.idleCounts, (std::vector<long>{0, 1, 2, 3}));

    app.idleCounts.clear();
    app.throwInHooks = true;
    // The first call throws, which ends the loop after one logged count.
    ProcessDllIdle();
    EXPECT_EQ(app.idleCounts, (std::vector<long>{0}));
    EXPECT_EQ(AfxGetModuleState(), &host);
}

TEST_F(ExportFrameTest, ReloadRunsTheLoadOfTheLibraryObject) {
    // The export runs the scripted object's load, so the count moves from 0 to 1.
    ReloadSystemParameters();
    EXPECT_EQ(app.loads, 1);
    app.throwInHooks = true;
    // A throwing load still counts, and the host state is restored afterwards.
    ReloadSystemParameters();
    EXPECT_EQ(app.loads, 2);
    EXPECT_EQ(AfxGetModuleState(), &host);
}

// Every export, on its normal way, leaves the host's state current.
TEST_F(ExportFrameTest, EveryExportRestoresTheHostState) {
    // Zero-initialized records; only the state left current is checked, not any result.
    DefaultPriceData defaultPrice{};
    MatrixPriceData matrix{};
    ContractPriceData contract{};
    SpecialPriceData special{};
    WhsMarkupPriceData markup{};
    QuotePriceData quote{};
    DeviatedCostData devCost{};
    AllowanceData allowance{};
    ChangePriceData change{};
    MSG message{};
    double value = 1.5;
    float price = 2.5f;
    // Round, ValidatePrice, ChangePrice and DisplayCalculator are given null for their other
    // pointer arguments.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"DefaultPrice", [&] { DefaultPrice(&defaultPrice); }},
        {"MatrixPrice", [&] { MatrixPrice(&matrix, &devCost); }},
        {"ContractPrice", [&] { ContractPrice(&contract, &devCost); }},
        {"CalcSpecialPrice", [&] { CalcSpecialPrice(&special); }},
        {"WhsMarkupPrice", [&] { WhsMarkupPrice(&markup, &devCost); }},
        {"QuotePrice", [&] { QuotePrice(&quote); }},
        {"Round", [&] { Round(nullptr, &value); }},
        {"GetDeviatedCostData", [&] { GetDeviatedCostData(&devCost); }},
        {"GetAllowanceData", [&] { GetAllowanceData(&allowance); }},
        {"ValidatePrice", [&] { ValidatePrice(nullptr, &price, 1, 1, 1, 0, 'S', 0, 0); }},
        {"ChangePrice", [&] { ChangePrice(&change, nullptr); }},
        {"DisplayCalculator", [&] { DisplayCalculator(&value, nullptr); }},
        {"ReloadSystemParameters", [] { ReloadSystemParameters(); }},
        {"CostLevel", [] { CostLevel(); }},
        {"AllowContractEdit", [] { AllowContractEdit(); }},
        {"NoSpecialOrderItems", [] { NoSpecialOrderItems(); }},
        {"MarginBaseCost", [] { MarginBaseCost(); }},
        {"EnableInventory", [] { EnableInventory(); }},
        {"EnableQuote", [] { EnableQuote(); }},
        {"EnableMenuCosting", [] { EnableMenuCosting(); }},
        {"EditQuote", [] { EditQuote(); }},
        {"UseTaxClass", [] { UseTaxClass(); }},
        {"SubtractAllowance", [] { SubtractAllowance(); }},
        {"DisplayDealCost", [] { DisplayDealCost(); }},
        {"FilterDllMsg", [&] { FilterDllMsg(&message); }},
        {"ProcessDllIdle", [] { ProcessDllIdle(); }},
    };
    // Guards the list length; adding or removing an export means updating both the list and this
    // count.
    EXPECT_EQ(calls.size(), 26u);
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        call();
        EXPECT_EQ(AfxGetModuleState(), &host);
    }
}

}  // namespace
