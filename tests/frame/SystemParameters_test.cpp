// The parameter load: data folder, user level, CONTROL.DB values, and the
// hand-over to the customer pricing context, through the exports a host uses.
#include "frame/SystemParameters.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "frame/UserLevel.h"
#include "platform/ProfileFile.h"
#include "pricing/CustomerContext.h"
#include "tarvel/tarvel.h"
#include "tests/support/ControlLines.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFolder.h"

namespace fs = std::filesystem;
using namespace tarvel_test;

namespace {

class SystemParametersTest : public ::testing::Test {
  protected:
    // With the variable unset, the documents folder has to come from the user-dirs file or the
    // default under HOME.
    void SetUp() override { unsetenv("XDG_DOCUMENTS_DIR"); }

    // CONTROL.DB in the data folder holds exactly these lines; then a reload.
    void LoadWith(const std::string& lines) {
        // The table replaces what was there, and the reload then reads it from the data folder.
        ApplyControlLines(folder, lines, 0, true);
        ReloadSystemParameters();
    }

    // Compared as a string against folder.path() and folder.File(...), so the paths must match
    // exactly.
    static std::string Cwd() { return fs::current_path().string(); }

    TestFolder folder;
};

// A table that sets every setting away from its default.
std::string EverySetting() {
    // The custom program name is written in lower case and comes back upper-cased;
    // SUBTRACT_ALLOWANCE and DISPLAY_DEAL_COST are written false, yet both still read 1; MARKET is
    // 4 but MARKET_SEQ 5 places the market.
    return FlagLine("AR_CONTROL.TAX_CLASS&", true) + FlagLine("REM_CONTROL.ALLOW_NOCHARGE", true) +
           FlagLine("REM_CONTROL.SUBTRACT_ALLOWANCE", false) +
           FlagLine("OE_CONTROL.DISPLAY_DEAL_COST", false) +
           FlagLine("REM_CONTROL.ENABLE_LASTPCODE", true) +
           FlagLine("OE_CONTROL.CHECK_OFF_MARG", false) +
           FlagLine("OE_CONTROL.CHECK_SLS_MARG", false) +
           FlagLine("OE_CONTROL.CHECK_HI_MARG", false) +
           NumberLine("OE_CONTROL.MIN_OFF_MARG", 5.5) +
           NumberLine("OE_CONTROL.MIN_SLS_MARG", 10.25) +
           NumberLine("OE_CONTROL.MAX_SLS_MARG", 60) + IntegerLine("SLS_CONTROL.COST_PLUS_SEQ", 3) +
           IntegerLine("SLS_CONTROL.PURCH_CON_SEQ", 1) +
           IntegerLine("SLS_CONTROL.PRICE_CON_SEQ", 2) + IntegerLine("SLS_CONTROL.MARKET", 4) +
           IntegerLine("SLS_CONTROL.MARKET_SEQ", 5) + IntegerLine("SLS_CONTROL.SPECIAL_SEQ", 6) +
           IntegerLine("SLS_CONTROL.LAST_MARGIN_SEQ", 7) +
           IntegerLine("SLS_CONTROL.MATRIX_SEQ", 8) + IntegerLine("SLS_CONTROL.CUSTOM_SEQ", 9) +
           IntegerLine("SLS_CONTROL.SEQ", 10) + FlagLine("SLS_CONTROL.ENABLE_MATRIXPLUS", true) +
           FlagLine("SLS_CONTROL.SUBTRACT_DEAL_LM", true) +
           FlagLine("INV_CONTROL.INV_ADD_FRT", true) +
           TextLine("SLS_CONTROL.CUSTOM_PROG", "dp_bidpri.p") +
           FlagLine("REM_CONTROL.ENABLE_INVENTORY", true) +
           FlagLine("REM_CONTROL.AUTH_MENUCOST", true) +
           FlagLine("REM_CONTROL.ENABLE_QUOTE", true) + FlagLine("CALL_REMOTE.EDIT_QUOTE", false) +
           FlagLine("REM_CONTROL.OVERRIDE_CONTRACT", true) +
           FlagLine("OE_CONTROL.NO_SPECIALS&", true) +
           TextLine("SLS_CONTROL.PRICE_MARGIN_BASE", "O");
}

TEST_F(SystemParametersTest, EverySettingReachesItsMember) {
    // SALESMNGR gives cost level 2, which lets the requested margin base 'O' stand.
    ASSERT_TRUE(WriteUserLevel("SALESMNGR"));
    LoadWith(EverySetting());

    EXPECT_EQ(UseTaxClass(), 1);
    EXPECT_TRUE(Param()->m_bAllowNoCharge);
    EXPECT_EQ(SubtractAllowance(), 1);  // on whatever the table says
    EXPECT_EQ(DisplayDealCost(), 1);
    EXPECT_TRUE(Param()->m_bEnableLastPriceCode);
    EXPECT_FALSE(Param()->m_bCheckOffMargin);
    EXPECT_FALSE(Param()->m_bCheckSalesMargin);
    EXPECT_FALSE(Param()->m_bCheckHighMargin);
    EXPECT_DOUBLE_EQ(Param()->m_minOffMargin, 5.5);
    EXPECT_DOUBLE_EQ(Param()->m_minSalesMargin, 10.25);
    EXPECT_DOUBLE_EQ(Param()->m_maxSalesMargin, 60.0);
    EXPECT_EQ(Param()->m_seqCostPlus, 3);
    EXPECT_EQ(Param()->m_seqPurchaseContract, 1);
    EXPECT_EQ(Param()->m_seqPriceContract, 2);
    // 5 from MARKET_SEQ, not 4 from the older MARKET setting.
    EXPECT_EQ(Param()->m_seqMarket, 5);
    EXPECT_EQ(Param()->m_seqSpecial, 6);
    EXPECT_EQ(Param()->m_seqLastMargin, 7);
    EXPECT_EQ(Param()->m_seqMatrix, 8);
    EXPECT_EQ(Param()->m_seqCustom, 9);
    EXPECT_EQ(Param()->m_seqCount, 10);
    EXPECT_TRUE(Param()->m_bEnableMatrixPlus);
    EXPECT_TRUE(Param()->m_bSubtractDealLastMargin);
    EXPECT_TRUE(Param()->m_bAddFreight);
    EXPECT_STREQ(Param()->m_strCustomProgram, "DP_BIDPRI.P");
    EXPECT_EQ(EnableInventory(), 1);
    EXPECT_EQ(EnableMenuCosting(), 1);
    EXPECT_EQ(CostLevel(), 2);  // the profile's; the installation sets none
    EXPECT_EQ(EnableQuote(), 1);
    EXPECT_EQ(EditQuote(), 0);
    EXPECT_EQ(AllowContractEdit(), 1);
    EXPECT_EQ(NoSpecialOrderItems(), 1);
    EXPECT_EQ(MarginBaseCost(), 'O');

    // The listing for printing names every member with its value.
    auto list = SystemParameterList(frame::CurrentParameters()->values);
    // 32 named members; the cost level comes first, shown as text, and the margin base comes last.
    EXPECT_EQ(list.size(), 32u);
    EXPECT_EQ(list.front().first, "g_costLevel");
    EXPECT_EQ(list.front().second, "2");
    EXPECT_EQ(list.back().first, "g_marginBase");
}

// Without CONTROL.DB the installation defaults are set and every other
// member keeps the value of the last load.
TEST_F(SystemParametersTest, NoControlTableSetsDefaultsAndKeepsTheRest) {
    ASSERT_TRUE(WriteUserLevel("SALESMNGR"));
    LoadWith(EverySetting());
    // rfind with position 0 is a prefix test, so every file whose name starts with CONTROL.DB is
    // removed, not just the exact name.
    for (const auto& entry : fs::directory_iterator(folder.path()))
        if (entry.path().filename().string().rfind("CONTROL.DB", 0) == 0) fs::remove(entry.path());
    ReloadSystemParameters();

    // Installation defaults: margins 0, 0 and 50; sequence positions 1 to 7 with no custom step
    // (-1) and a count of 7; all three margin checks on; the other switches off; no custom
    // program.
    EXPECT_DOUBLE_EQ(Param()->m_minOffMargin, 0.0);
    EXPECT_DOUBLE_EQ(Param()->m_minSalesMargin, 0.0);
    EXPECT_DOUBLE_EQ(Param()->m_maxSalesMargin, 50.0);
    EXPECT_EQ(Param()->m_seqPurchaseContract, 1);
    EXPECT_EQ(Param()->m_seqPriceContract, 2);
    EXPECT_EQ(Param()->m_seqCostPlus, 3);
    EXPECT_EQ(Param()->m_seqMarket, 4);
    EXPECT_EQ(Param()->m_seqSpecial, 5);
    EXPECT_EQ(Param()->m_seqLastMargin, 6);
    EXPECT_EQ(Param()->m_seqMatrix, 7);
    EXPECT_EQ(Param()->m_seqCustom, -1);
    EXPECT_EQ(Param()->m_seqCount, 7);
    EXPECT_FALSE(Param()->m_bAllowNoCharge);
    EXPECT_FALSE(Param()->m_bEnableLastPriceCode);
    EXPECT_FALSE(Param()->m_bEnableMatrixPlus);
    EXPECT_FALSE(Param()->m_bAddFreight);
    EXPECT_TRUE(Param()->m_bCheckOffMargin);
    EXPECT_TRUE(Param()->m_bCheckSalesMargin);
    EXPECT_TRUE(Param()->m_bCheckHighMargin);
    EXPECT_STREQ(Param()->m_strCustomProgram, "");

    // Kept from the last load.
    EXPECT_EQ(UseTaxClass(), 1);
    EXPECT_EQ(SubtractAllowance(), 1);
    EXPECT_EQ(DisplayDealCost(), 1);
    EXPECT_TRUE(Param()->m_bSubtractDealLastMargin);
    EXPECT_EQ(EnableInventory(), 1);
    EXPECT_EQ(EnableMenuCosting(), 1);
    EXPECT_EQ(EnableQuote(), 1);
    EXPECT_EQ(AllowContractEdit(), 1);
    EXPECT_EQ(NoSpecialOrderItems(), 1);
    EXPECT_EQ(CostLevel(), 2);
    EXPECT_EQ(MarginBaseCost(), 'O');

    // A kept margin base never exceeds what the user's level now allows.
    ASSERT_TRUE(WriteUserLevel("SALESREP"));
    ReloadSystemParameters();
    EXPECT_EQ(CostLevel(), 1);
    EXPECT_EQ(MarginBaseCost(), 'S');
}

// A table that opens but lacks a setting gives that setting's default.
TEST_F(SystemParametersTest, MissingSettingsTakeTheirDefaults) {
    // Level 3 (SUPERSALES), but with no PRICE_MARGIN_BASE setting the margin base is still 'S'.
    ASSERT_TRUE(WriteUserLevel("SUPERSALES"));
    LoadWith(FlagLine("SOME.OTHER_SETTING", true));
    EXPECT_EQ(UseTaxClass(), 0);
    EXPECT_FALSE(Param()->m_bAllowNoCharge);
    // Unlike most switches, subtract allowance and display deal cost default to on when the table
    // lacks them.
    EXPECT_EQ(SubtractAllowance(), 1);
    EXPECT_EQ(DisplayDealCost(), 1);
    EXPECT_TRUE(Param()->m_bCheckOffMargin);
    EXPECT_TRUE(Param()->m_bCheckSalesMargin);
    EXPECT_TRUE(Param()->m_bCheckHighMargin);
    EXPECT_DOUBLE_EQ(Param()->m_minOffMargin, 0.0);
    EXPECT_DOUBLE_EQ(Param()->m_maxSalesMargin, 50.0);
    EXPECT_STREQ(Param()->m_strCustomProgram, "");
    EXPECT_EQ(EnableQuote(), 0);
    EXPECT_EQ(EditQuote(), 0);
    EXPECT_EQ(AllowContractEdit(), 0);
    EXPECT_EQ(CostLevel(), 3);
    EXPECT_EQ(MarginBaseCost(), 'S');
}

// Expected positions for one table; -1 means the step is not in the sequence.
struct SequenceCase {
    const char* name;
    std::string lines;
    int costPlus, market, special, matrix, count;
};

// When a table is present, every position it does not name is -1 (not the 1 to 7 defaults of a
// missing table), and the count is the highest position found unless SLS_CONTROL.SEQ gives it.
TEST_F(SystemParametersTest, SequencePositionsAndCount) {
    const SequenceCase cases[] = {
        {"no sequence settings", FlagLine("SOME.OTHER_SETTING", true), -1, -1, -1, -1, 0},
        {"count is the highest position found",
         IntegerLine("SLS_CONTROL.COST_PLUS_SEQ", 1) + IntegerLine("SLS_CONTROL.SPECIAL_SEQ", 4) +
             IntegerLine("SLS_CONTROL.MATRIX_SEQ", 6),
         1, -1, 4, 6, 6},
        {"the old market setting counts but does not place the market",
         IntegerLine("SLS_CONTROL.MARKET", 9) + IntegerLine("SLS_CONTROL.COST_PLUS_SEQ", 2), 2, -1,
         -1, -1, 9},
        {"the newer market setting places it",
         IntegerLine("SLS_CONTROL.MARKET", 9) + IntegerLine("SLS_CONTROL.MARKET_SEQ", 3), -1, 3, -1,
         -1, 9},
        {"an explicit count wins",
         IntegerLine("SLS_CONTROL.MATRIX_SEQ", 6) + IntegerLine("SLS_CONTROL.SEQ", 3), -1, -1, -1,
         6, 3},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoadWith(c.lines);
        EXPECT_EQ(Param()->m_seqCostPlus, c.costPlus);
        EXPECT_EQ(Param()->m_seqMarket, c.market);
        EXPECT_EQ(Param()->m_seqSpecial, c.special);
        EXPECT_EQ(Param()->m_seqMatrix, c.matrix);
        EXPECT_EQ(Param()->m_seqPurchaseContract, -1);
        EXPECT_EQ(Param()->m_seqCustom, -1);
        EXPECT_EQ(Param()->m_seqCount, c.count);
    }
}

// EditQuote is 1 only when both quoting and editing are on, and contract edit is allowed either by
// OVERRIDE_CONTRACT or by an effective quote edit (first case); quote editing without quoting
// (second case) grants neither.
TEST_F(SystemParametersTest, EditingQuotesNeedsQuotesAndAllowsContractEdit) {
    struct Case {
        bool enableQuote, editQuote, overrideContract;
        int expectEnable, expectEdit, expectContractEdit;
    } const cases[] = {
        {true, true, false, 1, 1, 1}, {false, true, false, 0, 0, 0}, {false, true, true, 0, 0, 1},
        {true, false, true, 1, 0, 1}, {true, false, false, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.enableQuote << c.editQuote << c.overrideContract);
        LoadWith(FlagLine("REM_CONTROL.ENABLE_QUOTE", c.enableQuote) +
                 FlagLine("CALL_REMOTE.EDIT_QUOTE", c.editQuote) +
                 FlagLine("REM_CONTROL.OVERRIDE_CONTRACT", c.overrideContract));
        EXPECT_EQ(EnableQuote(), c.expectEnable);
        EXPECT_EQ(EditQuote(), c.expectEdit);
        EXPECT_EQ(AllowContractEdit(), c.expectContractEdit);
    }
}

// The user's level comes from the scrambled profile value; the
// installation's CALL_REMOTE.COST_LEVEL, when set, wins.
TEST_F(SystemParametersTest, CostLevel) {
    // Profile levels map SUPERSALES 3, SALESMNGR 2, SALESREP 1, and anything else (including lower
    // case or no profile) to 0; any installation value overrides: I... gives 3, O... gives 2, S...
    // gives 1 in either case, while any other letter or an empty value gives 0.
    struct Case {
        const char* status;        // null: no profile value
        const char* installation;  // null: no COST_LEVEL setting
        int expected;
    } const cases[] = {
        {"SUPERSALES", nullptr, 3}, {"SALESMNGR", nullptr, 2}, {"SALESREP", nullptr, 1},
        {"salesrep", nullptr, 0},   {nullptr, nullptr, 0},     {"SALESREP", "inventory", 3},
        {"SALESREP", "I", 3},       {"SUPERSALES", "o", 2},    {"SUPERSALES", "Sales", 1},
        {"SUPERSALES", "X", 0},     {"SUPERSALES", "", 0},
    };
    // The profile file WriteUserLevel writes to; removing it gives the no-profile case.
    std::string profilePath = platform::FilePath("Holmvark", "Corvanta");
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.status ? c.status : "(none)") << " / "
                                          << (c.installation ? c.installation : "(none)"));
        if (c.status)
            ASSERT_TRUE(WriteUserLevel(c.status));
        else
            fs::remove(profilePath);
        LoadWith(c.installation ? ControlLine("CALL_REMOTE.COST_LEVEL", 'T', c.installation)
                                : FlagLine("SOME.OTHER_SETTING", true));
        EXPECT_EQ(CostLevel(), c.expected);
    }
}

// Values written raw with WriteString, bypassing WriteUserLevel, are not read as a level, whether
// their length is even or odd.
TEST_F(SystemParametersTest, UnreadableProfileValueGivesNoLevel) {
    std::string path = platform::FilePath("Holmvark", "Corvanta");
    for (const char* stored : {"SUPERSALES", "ABC"}) {  // plain text; odd length
        SCOPED_TRACE(stored);
        ASSERT_TRUE(platform::WriteString(path, "Generic", "Status", stored));
        LoadWith(FlagLine("SOME.OTHER_SETTING", true));
        EXPECT_EQ(CostLevel(), 0);
    }
}

TEST_F(SystemParametersTest, MarginBaseFollowsTheLevel) {
    struct Case {
        const char* status;
        const char* requested;  // null: no PRICE_MARGIN_BASE setting
        char expected;
    } const cases[] = {
        {"SUPERSALES", "I", 'I'}, {"SUPERSALES", "INVENTORY", 'I'}, {"SUPERSALES", "O", 'O'},
        {"SUPERSALES", "S", 'S'}, {"SUPERSALES", nullptr, 'S'},     {"SALESMNGR", "I", 'O'},
        {"SALESMNGR", "O", 'O'},  {"SALESMNGR", "X", 'S'},          {"SALESREP", "I", 'S'},
        {"NOBODY", "O", 'S'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.status << " / " << (c.requested ? c.requested : "-"));
        ASSERT_TRUE(WriteUserLevel(c.status));
        LoadWith(c.requested ? TextLine("SLS_CONTROL.PRICE_MARGIN_BASE", c.requested)
                             : FlagLine("SOME.OTHER_SETTING", true));
        EXPECT_EQ(MarginBaseCost(), c.expected);
    }
}

// Every load resets the customer pricing context (of each thread, at its next
// call) and hands it the system sequence; whether product line markups exist
// survives the load.
TEST_F(SystemParametersTest, LoadResetsTheCustomerContext) {
    // Context returns this thread's context by reference, so c observes the reset made on a later
    // call.
    pricing::CustomerPricingContext& c = Context();
    c.m_customerNumber = "123456";
    c.m_chainCode = "CH01";
    c.m_groupCode = "GROUP001";
    c.m_priceCode = "PC01";
    c.m_flagSource = 'C';
    c.m_bMarkupOn = true;
    c.m_markupValue = 12.0f;
    c.m_markupAddOn = 1.0f;
    c.m_bZeroPrice = true;
    c.m_markupCostLetter = 'O';
    c.m_markupMethodLetter = 'M';
    c.m_bProductLineMarkup = true;
    c.m_seqMatrix = 99;

    LoadWith(EverySetting());
    EXPECT_STREQ(c.m_customerNumber, "123456");  // until the thread's next call
    // This call applies the reset the load left pending for this thread.
    Context();

    // Codes are reset to spaces of fixed widths: 6, 4, 8 and 4.
    EXPECT_STREQ(c.m_customerNumber, "      ");
    EXPECT_STREQ(c.m_chainCode, "    ");
    EXPECT_STREQ(c.m_groupCode, "        ");
    EXPECT_STREQ(c.m_priceCode, "    ");
    EXPECT_EQ(c.m_flagSource, ' ');
    EXPECT_FALSE(c.m_bMarkupOn);
    EXPECT_EQ(c.m_markupValue, 0.0f);
    EXPECT_EQ(c.m_markupAddOn, 0.0f);
    EXPECT_FALSE(c.m_bZeroPrice);
    EXPECT_EQ(c.m_markupCostLetter, ' ');
    EXPECT_EQ(c.m_markupMethodLetter, ' ');
    EXPECT_TRUE(c.m_bProductLineMarkup);

    // The sequence comes from this load, so the 99 written into the context is replaced by 8.
    EXPECT_EQ(c.m_seqCostPlus, 3);
    EXPECT_EQ(c.m_seqPurchaseContract, 1);
    EXPECT_EQ(c.m_seqPriceContract, 2);
    EXPECT_EQ(c.m_seqMarket, 5);
    EXPECT_EQ(c.m_seqSpecial, 6);
    EXPECT_EQ(c.m_seqLastMargin, 7);
    EXPECT_EQ(c.m_seqMatrix, 8);
    EXPECT_EQ(c.m_seqCustom, 9);
    EXPECT_EQ(c.m_seqCount, 10);
    EXPECT_STREQ(c.m_strCustomProgram, "DP_BIDPRI.P");
}

// The data folder follows the profile location: a changed location moves
// it, an unchanged one leaves the current directory alone.
TEST_F(SystemParametersTest, ReloadMovesTheDataFolderWhenTheLocationChanges) {
    // The first load applies the test folder's location and moves into it.
    LoadWith(NumberLine("OE_CONTROL.MAX_SLS_MARG", 60));
    EXPECT_EQ(Cwd(), folder.path());
    EXPECT_DOUBLE_EQ(Param()->m_maxSalesMargin, 60.0);

    // The 70 table is written while other is current and the working directory is moved back
    // afterwards, so only a changed location can carry the reload to it.
    std::string other = folder.File("other");
    fs::create_directories(other);
    fs::current_path(other);
    ApplyControlLines(folder, NumberLine("OE_CONTROL.MAX_SLS_MARG", 70));
    fs::current_path(folder.path());

    // Both locations are pointed at other, so the next reload sees a change.
    setenv("QUILLON_PROFILE_LOCATION", other.c_str(), 1);
    setenv("QUILLON_DATABASE_LOCATION", other.c_str(), 1);
    ReloadSystemParameters();
    EXPECT_EQ(Cwd(), other);
    EXPECT_DOUBLE_EQ(Param()->m_maxSalesMargin, 70.0);

    // The location has not changed since the last reload, so the directory chosen by hand stays
    // current and its 60 table is read.
    fs::current_path(folder.path());
    ReloadSystemParameters();
    EXPECT_EQ(Cwd(), folder.path());
    EXPECT_DOUBLE_EQ(Param()->m_maxSalesMargin, 60.0);
}

// An empty profile location puts the data in the documents folder's
// "Corvanta", made when missing.
TEST_F(SystemParametersTest, EmptyLocationUsesTheDocumentsFolder) {
    // An empty location leads to Documents/Corvanta under the test folder, created because it did
    // not exist.
    ReloadSystemParameters();  // the test folder's location is applied
    setenv("QUILLON_PROFILE_LOCATION", "", 1);
    ReloadSystemParameters();
    EXPECT_EQ(Cwd(), folder.File("Documents/Corvanta"));

    // The user's own documents folder, as the desktop names it.
    setenv("QUILLON_PROFILE_LOCATION", folder.path().c_str(), 1);
    // Applying the test folder's location first makes the next empty setting count as a change
    // again.
    ReloadSystemParameters();
    // $HOME in the documents entry is expanded, giving Mine/Papers/Corvanta under the test folder.
    folder.Write("config/user-dirs.dirs",
                 "# written by xdg-user-dirs-update\n"
                 "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                 "XDG_DOCUMENTS_DIR=\"$HOME/Mine/Papers\"\n");
    setenv("QUILLON_PROFILE_LOCATION", "", 1);
    ReloadSystemParameters();
    EXPECT_EQ(Cwd(), folder.File("Mine/Papers/Corvanta"));

    // Unchanged location: the current directory stays where it is.
    fs::current_path(folder.path());
    // Still empty, so nothing changed and the directory is left as it is.
    ReloadSystemParameters();
    EXPECT_EQ(Cwd(), folder.path());
}

TEST_F(SystemParametersTest, NoDocumentsFolderLeavesTheCurrentDirectory) {
    ReloadSystemParameters();
    std::string home = std::getenv("HOME");
    // With HOME and XDG_CONFIG_HOME both gone, no documents folder can be found, so the empty
    // location leaves the directory untouched.
    unsetenv("HOME");
    unsetenv("XDG_CONFIG_HOME");
    setenv("QUILLON_PROFILE_LOCATION", "", 1);
    ReloadSystemParameters();
    EXPECT_EQ(Cwd(), folder.path());
    // HOME is put back for the tests that follow.
    setenv("HOME", home.c_str(), 1);
}

}  // namespace
