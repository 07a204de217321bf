// The rule audit: each kind of finding on a small fixture made for it (the
// sample with one change, through update files or the table classes), and
// its absence from the fixture without that change.
#include "tools/desk/Audit.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>

#include "tables/CChainDB.h"
#include "tables/CItemUnitDB.h"
#include "tables/CPriceCodeDB.h"
#include "tables/CPriceContractDB.h"
#include "tables/CPriceSeqDB.h"
#include "tables/CPricingDB.h"
#include "tables/CSpecialDB.h"
#include "tests/desk/DeskFixture.h"
#include "tests/pricing/PricingFixture.h"

namespace tarvel_test {
namespace {

// Seconds in a day, used to date fixtures one day before or ten days after now.
constexpr std::time_t kDay = 24 * 60 * 60;

// Applies one update line to a table of the current folder.
void LoadLine(const TestFolder& folder, const char* table, const std::string& line) {
    // Loading is expected to produce no messages; the table name labels any failure.
    EXPECT_EQ(LoadUpdateFile(table, folder.Write("line.txt", line)), std::vector<std::string>())
        << table;
}

// Builds a fixed price with cost letter 'S'. Start and end are -1, the values that the OLD and
// SOON cases overwrite.
CPriceContract Contract(const char* number, const char* customer, const char* chain,
                        const char* item, const char* unit, float price) {
    CPriceContract c;
    c.m_contractNumber = number;
    c.m_customerNumber = customer;
    c.m_chainCode = chain;
    c.m_itemCode = item;
    c.m_unit = unit;
    c.m_bFixedPrice = 1;
    c.m_fixedPrice = price;
    c.m_costLetter = 'S';
    c.m_startDate = -1;
    c.m_endDate = -1;
    return c;
}

// A pricing sequence for a chain or a customer: the matrix first, the price
// contract second, nothing else; steps as given.
CPriceSeq Sequence(const char* chain, const char* customer, int steps) {
    CPriceSeq seq;
    seq.m_chainCode = chain;
    seq.m_customerNumber = customer;
    seq.m_description = "AUDIT FIXTURE";
    seq.m_matrix = 1;
    seq.m_priceContract = 2;
    // The chained assignment sets every step other than matrix and price contract to -1.
    seq.m_costPlus = seq.m_lastMargin = seq.m_marketCost = seq.m_purchaseContract =
        seq.m_specialPrice = seq.m_custom = -1;
    seq.m_steps = steps;
    return seq;
}

// The sample's control line of a key, with its value text replaced.
std::string ControlLine(const std::string& key, const std::string& from, const std::string& to) {
    // Copies the line holding key, newline included, and replaces the last occurrence of from in
    // it. For example, "BY" becomes "BN" at the end of the REM_CONTROL.OVERRIDE_CONTRACT line.
    std::string text = TestFolder::Read(kSampleDir + "/CONTROL.txt");
    size_t at = text.find(key);
    std::string line = text.substr(at, text.find('\n', at) + 1 - at);
    line.replace(line.rfind(from), from.size(), to);
    return line;
}

// A finding counts as this case only when both kind and record equal the case's texts.
struct Case {
    const char* kind;
    const char* record;  // the finding's record
    std::function<void(const TestFolder&, std::time_t now)> add;
    // For a finding the sample has: the change that takes it away (add is
    // then nothing).
    std::function<void(const TestFolder&)> remove = nullptr;
};

// Stores the explanation of the first matching finding in why; why is left untouched when none
// matches.
bool Has(const std::vector<desk::Finding>& findings, const Case& c, std::string* why) {
    for (const desk::Finding& f : findings)
        if (f.kind == c.kind && f.record == c.record) {
            *why = f.why;
            return true;
        }
    return false;
}

// A case with an empty add and a remove is a finding that the sample already has: the test takes
// it away for the "without" run and loads the sample unchanged for the "with" run.
const Case kCases[] = {
    {desk::kPricedPast, "contract BB-PATTY chain BURG item 300110 CS",
     [](const TestFolder&, std::time_t) {
         // Steps 2 with the matrix ahead of the contract is what sends BURG's contract into the
         // priced-past finding.
         InsertRecord(&CPriceSeqDB::InsertPriceSeq, Sequence("BURG", "", 2));
     }},
    {desk::kPricedPast, "quote customer D00001 item 200110 CS",
     [](const TestFolder& f, std::time_t) {
         InsertRecord(&CPriceContractDB::InsertContract,
                      Contract("Q-BEATER", "D00001", "", "200110", "CS", 30));
         LoadLine(f, "CONTROL.DB", ControlLine("REM_CONTROL.OVERRIDE_CONTRACT", "BY", "BN"));
         // The control line alone is not enough; the parameters are reloaded so the audit sees the
         // new value.
         ReloadSystemParameters();
     }},
    {desk::kUnreachable, "contract LOST customer Z99999 item 100100 CS",
     [](const TestFolder&, std::time_t) {
         InsertRecord(&CPriceContractDB::InsertContract,
                      Contract("LOST", "Z99999", "", "100100", "CS", 20));
     }},
    {desk::kExpired, "contract OLD",
     [](const TestFolder&, std::time_t now) {
         CPriceContract c = Contract("OLD", "D00001", "", "100100", "EA", 5);
         c.m_endDate = now - kDay;
         InsertRecord(&CPriceContractDB::InsertContract, c);
     }},
    {desk::kNotYetValid, "contract SOON",
     [](const TestFolder&, std::time_t now) {
         CPriceContract c = Contract("SOON", "D00001", "", "100100", "EA", 5);
         c.m_startDate = now + 10 * kDay;
         InsertRecord(&CPriceContractDB::InsertContract, c);
     }},
    {desk::kExpired, "special item 100100 EA",
     [](const TestFolder&, std::time_t now) {
         CSpecial s;
         s.m_itemNumber = "100100";
         s.m_unit = "EA";
         s.m_endTime = now - kDay;
         s.m_bSpecialPrice = true;
         s.m_specialAmount = 4;
         InsertRecord(&CSpecialDB::InsertSpecial, s);
     }},
    {desk::kNoMatrixRecord, "matrix code DAIRY",
     [](const TestFolder&, std::time_t) {
         CPricingDB pricing;
         ASSERT_EQ(pricing.Open(), 0);
         ASSERT_EQ(pricing.DeletePricing("DAIRY"), 0);
     }},
    {desk::kColumnOutOfRange, "price code XX",
     [](const TestFolder& f, std::time_t) { LoadLine(f, "PRICECD.DB", PriceCodeLine("XX", 21)); }},
    {desk::kMarkupTooHigh, "chain BURG",
     [](const TestFolder&, std::time_t) {
         CChainDB chains;
         CChain chain;
         ASSERT_EQ(chains.Open(), 0);
         ASSERT_EQ(chains.GetChain(chain, "BURG"), 0);
         chain.m_markupOn = true;
         // A markup of 100 on chain BURG is what the case expects to be flagged as too high.
         chain.m_markupValue = 100;
         ASSERT_EQ(chains.UpdateChain(chain), 0);
     }},
    {desk::kMissingChain, "customer G00002",
     [](const TestFolder&, std::time_t) {
         CChainDB chains;
         ASSERT_EQ(chains.Open(), 0);
         // With GROC deleted, the case expects customer G00002 to be reported for a missing chain.
         ASSERT_EQ(chains.DeleteChain("GROC"), 0);
     }},
    {desk::kMissingPriceCode, "customer D00004", [](const TestFolder&, std::time_t) {},
     [](const TestFolder& f) { LoadLine(f, "PRICECD.DB", PriceCodeLine("ZZ", 1)); }},
    {desk::kNoSequence, "customer D00002",
     [](const TestFolder&, std::time_t) {
         InsertRecord(&CPriceSeqDB::InsertPriceSeq, Sequence("", "D00002", 0));
     }},
    {desk::kQuestionedPrice, "item 400200 CS", [](const TestFolder&, std::time_t) {},
     [](const TestFolder&) {
         CItemUnitDB units;
         CItemUnit unit;
         ASSERT_EQ(units.Open(), 0);
         ASSERT_EQ(units.GetItemUnit(unit, "400200", "CS"), 0);
         unit.m_levelPrice[4] = 0;  // level 5, 31.00, below the minimum margin over its cost
         ASSERT_EQ(units.UpdateItemUnit(unit), 0);
     }},
};

// One case each, so that each loads its two fixtures on its own.
class AuditCase : public ::testing::TestWithParam<size_t> {};

// Each case is run twice against two freshly loaded sample folders, once without the case's change
// and once with it. Both runs use the same now.
TEST_P(AuditCase, FindingOnItsFixtureAndNotWithout) {
    const Case& c = kCases[GetParam()];
    SCOPED_TRACE(std::string(c.kind) + ": " + c.record);
    const std::time_t now = std::time(nullptr);
    std::string why;
    {
        // The inner scope ends the "without" folder's lifetime before the "with" folder is loaded.
        TestFolder without;
        LoadDataFolder(without.path());
        if (c.remove) c.remove(without);
        EXPECT_FALSE(Has(desk::AuditDataFolder(now), c, &why)) << why;
    }
    TestFolder with;
    LoadDataFolder(with.path());
    c.add(with, now);
    EXPECT_TRUE(Has(desk::AuditDataFolder(now), c, &why));
}

INSTANTIATE_TEST_SUITE_P(Kinds, AuditCase, ::testing::Range<size_t>(0, std::size(kCases)));

TEST(Audit, APricedPastContractSaysWhichStepGetsThereFirst) {
    TestFolder folder;
    LoadDataFolder(folder.path());
    // Passing time 0 is harmless because case 0's add ignores the time.
    kCases[0].add(folder, 0);
    std::string why;
    ASSERT_TRUE(Has(desk::AuditDataFolder(std::time(nullptr)), kCases[0], &why));
    EXPECT_EQ(why, "B00001, B00002: step 1 Matrix always yields first");
}

TEST(Audit, TheCommandWritesTheFindingsAndExitsOneWhenThereAreAny) {
    TestFolder folder;
    LoadDataFolder(folder.path());
    CommandRun run = RunDesk(folder, "audit", {}, {});
    EXPECT_EQ(run.status, tool::kExitProblems);
    ASSERT_EQ(run.report["report"], "audit");
    // Two findings in the untouched sample, the same two that the cases with a remove take away.
    EXPECT_EQ(run.report["tables"]["findings"].size(),
              2u);  // D00004's price code, 400200 CS level 5
    EXPECT_EQ(run.report["facts"]["findings"], "2");
}

}  // namespace
}  // namespace tarvel_test
