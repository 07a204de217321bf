/*
 * Turns the installation's control table into a pricing::SystemParameters and lists one as name
 * and value text. ReadControlValues opens the table once and reads each setting through Settings,
 * which falls back to a default per setting and tracks the highest sequence position, so that a
 * missing sequence length can be derived. When the table cannot be opened, SetDefaults fills only
 * the members it names. MarginBaseFor limits a requested margin base by cost level.
 * SystemParameterList renders each member of a fixed table of member pointers through
 * store::ValueText.
 */
#include "frame/SystemParameters.h"

#include <algorithm>
#include <cctype>
#include <variant>

#include "store/FieldLayout.h"
#include "tables/CControlDB.h"

namespace {

// The installation's values when CONTROL.DB cannot be opened.
void SetDefaults(pricing::SystemParameters& p) {
    p.m_minOffMargin = 0.0;
    p.m_minSalesMargin = 0.0;
    p.m_maxSalesMargin = 50.0;
    // The seven built-in methods take positions 1 to 7 in this order, the custom program is off
    // (-1), and the length 7 equals the highest position used.
    p.m_seqPurchaseContract = 1;
    p.m_seqPriceContract = 2;
    p.m_seqCostPlus = 3;
    p.m_seqMarket = 4;
    p.m_seqSpecial = 5;
    p.m_seqLastMargin = 6;
    p.m_seqMatrix = 7;
    p.m_seqCustom = -1;
    p.m_seqCount = 7;
    p.m_bAllowNoCharge = false;
    p.m_bEnableLastPriceCode = false;
    p.m_bEnableMatrixPlus = false;
    p.m_bAddFreight = false;
    p.m_bCheckOffMargin = true;
    p.m_bCheckSalesMargin = true;
    p.m_bCheckHighMargin = true;
    p.m_strCustomProgram = "";
    // The margin base is kept, but never beyond what the user's level allows.
    p.m_marginBase = MarginBaseFor(p.m_costLevel, p.m_marginBase);
}

// Reads settings of one open control table; every reader gives its default
// for a setting that is missing or cannot be read.
class Settings {
  public:
    explicit Settings(CControlDB& table) : m_table(table) {}

    // A setting counts as found only when GetValue answers 0; any other answer, missing or
    // unreadable alike, makes every reader below take its default.
    bool Find(const char* key, CControl& record) { return m_table.GetValue(record, key) == 0; }

    bool Flag(const char* key, bool missing) {
        CControl record;
        return Find(key, record) ? record.m_bValue : missing;
    }

    double Number(const char* key, double missing) {
        CControl record;
        return Find(key, record) ? record.m_dValue : missing;
    }

    // A position of the sequence (-1 when missing); a found position raises
    // the highest position seen.
    int32_t Position(const char* key) {
        CControl record;
        if (!Find(key, record)) return -1;
        // m_highest starts at 0, so when no position is found at all Highest() gives 0, and a
        // negative stored position never lowers it.
        m_highest = std::max(m_highest, record.m_nValue);
        return record.m_nValue;
    }

    int32_t Highest() const { return m_highest; }

  private:
    CControlDB& m_table;
    int32_t m_highest = 0;
};

char FirstUpper(const CString& text) {
    // An empty text gives '\0', which matches no cost letter and so takes the switch's default.
    return text.IsEmpty() ? '\0'
                          : static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
}

}  // namespace

char MarginBaseFor(int32_t costLevel, char requested) {
    // Worked cases: level 0 or 1 always gives 'S'; level 2 asking 'I' gets 'O'; level 3 asking 'I'
    // keeps 'I'; a level above 1 asking 'O' gets 'O'; any other letter, lower case included, gives
    // 'S'.
    if (costLevel <= 1) return 'S';
    if (costLevel == 3 && requested == 'I') return 'I';
    if (requested == 'I' || requested == 'O') return 'O';
    return 'S';
}

void ReadControlValues(pricing::SystemParameters& p) {
    CControlDB table;
    // Open answers 0 on success; on any other answer, the members SetDefaults does not name keep
    // the caller's values, m_costLevel among them.
    if (table.Open() != 0) {
        SetDefaults(p);
        return;
    }
    Settings settings(table);
    CControl record;

    p.m_bUseTaxClass = settings.Flag("AR_CONTROL.TAX_CLASS&", false);
    p.m_bAllowNoCharge = settings.Flag("REM_CONTROL.ALLOW_NOCHARGE", false);
    p.m_bSubtractAllowance = settings.Flag("REM_CONTROL.SUBTRACT_ALLOWANCE", true);
    // Whatever REM_CONTROL.SUBTRACT_ALLOWANCE and OE_CONTROL.DISPLAY_DEAL_COST
    // hold, an installation with a control table shows deal costs and
    // subtracts allowances.
    p.m_bDisplayDealCost = true;
    p.m_bSubtractAllowance = true;
    p.m_bEnableLastPriceCode = settings.Flag("REM_CONTROL.ENABLE_LASTPCODE", false);
    p.m_bCheckOffMargin = settings.Flag("OE_CONTROL.CHECK_OFF_MARG", true);
    p.m_bCheckSalesMargin = settings.Flag("OE_CONTROL.CHECK_SLS_MARG", true);
    p.m_bCheckHighMargin = settings.Flag("OE_CONTROL.CHECK_HI_MARG", true);
    p.m_minOffMargin = settings.Number("OE_CONTROL.MIN_OFF_MARG", 0.0);
    p.m_minSalesMargin = settings.Number("OE_CONTROL.MIN_SLS_MARG", 0.0);
    p.m_maxSalesMargin = settings.Number("OE_CONTROL.MAX_SLS_MARG", 50.0);

    p.m_seqCostPlus = settings.Position("SLS_CONTROL.COST_PLUS_SEQ");
    p.m_seqPurchaseContract = settings.Position("SLS_CONTROL.PURCH_CON_SEQ");
    p.m_seqPriceContract = settings.Position("SLS_CONTROL.PRICE_CON_SEQ");
    // The old name of the market position counts towards the sequence's
    // length only; the market position itself is always the newer setting.
    settings.Position("SLS_CONTROL.MARKET");
    p.m_seqMarket = settings.Position("SLS_CONTROL.MARKET_SEQ");
    p.m_seqSpecial = settings.Position("SLS_CONTROL.SPECIAL_SEQ");
    p.m_seqLastMargin = settings.Position("SLS_CONTROL.LAST_MARGIN_SEQ");
    p.m_seqMatrix = settings.Position("SLS_CONTROL.MATRIX_SEQ");
    p.m_seqCustom = settings.Position("SLS_CONTROL.CUSTOM_SEQ");
    // An explicit SLS_CONTROL.SEQ wins; without it the length is the highest position read, e.g.
    // positions 2, 5 and 3 give 5, or 6 if the old SLS_CONTROL.MARKET holds 6.
    p.m_seqCount = settings.Find("SLS_CONTROL.SEQ", record) ? record.m_nValue : settings.Highest();

    p.m_bEnableMatrixPlus = settings.Flag("SLS_CONTROL.ENABLE_MATRIXPLUS", false);
    p.m_bSubtractDealLastMargin = settings.Flag("SLS_CONTROL.SUBTRACT_DEAL_LM", false);
    p.m_bAddFreight = settings.Flag("INV_CONTROL.INV_ADD_FRT", false);
    p.m_strCustomProgram = settings.Find("SLS_CONTROL.CUSTOM_PROG", record)
                               ? CString(record.m_strValue).MakeUpper()
                               : CString();
    p.m_bEnableInventory = settings.Flag("REM_CONTROL.ENABLE_INVENTORY", false);
    p.m_bMenuCosting = settings.Flag("REM_CONTROL.AUTH_MENUCOST", false);

    // The installation's cost level, when set, wins over the user's.
    if (settings.Find("CALL_REMOTE.COST_LEVEL", record)) {
        // Only the first character counts, in either case: "inventory" gives 3, "sales" gives 1,
        // and an empty or other text gives 0; a missing setting leaves the user's level.
        switch (FirstUpper(record.m_strValue)) {
            case 'I':
                p.m_costLevel = 3;
                break;
            case 'O':
                p.m_costLevel = 2;
                break;
            case 'S':
                p.m_costLevel = 1;
                break;
            default:
                p.m_costLevel = 0;
        }
    }

    // Editing quotes needs quotes, and implies overriding contract prices.
    p.m_bEnableQuote = settings.Flag("REM_CONTROL.ENABLE_QUOTE", false);
    // The short-circuits mean CALL_REMOTE.EDIT_QUOTE is read only when quotes are enabled, and
    // REM_CONTROL.OVERRIDE_CONTRACT only when editing quotes is off.
    p.m_bEditQuote = p.m_bEnableQuote && settings.Flag("CALL_REMOTE.EDIT_QUOTE", false);
    p.m_bAllowContractEdit =
        p.m_bEditQuote || settings.Flag("REM_CONTROL.OVERRIDE_CONTRACT", false);
    p.m_bNoSpecialOrderItems = settings.Flag("OE_CONTROL.NO_SPECIALS&", false);

    // Reset first, so levels 0 and 1 or a missing setting give 'S'; the level used is the one
    // after the installation override above, and the stored first character is passed as it is,
    // not upper-cased, so a stored 'o' also gives 'S'.
    p.m_marginBase = 'S';
    if (p.m_costLevel > 1 && settings.Find("SLS_CONTROL.PRICE_MARGIN_BASE", record))
        p.m_marginBase =
            MarginBaseFor(p.m_costLevel, record.m_strValue.IsEmpty() ? '\0' : record.m_strValue[0]);
}

// Each entry pairs a printed name with a typed pointer into p, so the list shows p as it is at the
// call; the variant lets one table hold members of five types.
std::vector<std::pair<std::string, std::string>> SystemParameterList(
    const pricing::SystemParameters& p) {
    using Ref =
        std::variant<const int32_t*, const bool*, const double*, const CString*, const char*>;
    // clang-format off
    const std::pair<const char*, Ref> kMembers[] = {
        {"g_costLevel", &p.m_costLevel},
        {"g_bUseTaxClass", &p.m_bUseTaxClass},
        {"g_bAllowNoCharge", &p.m_bAllowNoCharge},
        {"g_bSubtractAllowance", &p.m_bSubtractAllowance},
        {"g_bDisplayDealCost", &p.m_bDisplayDealCost},
        {"g_bEnableLastPriceCode", &p.m_bEnableLastPriceCode},
        {"g_bCheckOffMargin", &p.m_bCheckOffMargin},
        {"g_bCheckSalesMargin", &p.m_bCheckSalesMargin},
        {"g_bCheckHighMargin", &p.m_bCheckHighMargin},
        {"g_minOffMargin", &p.m_minOffMargin},
        {"g_minSalesMargin", &p.m_minSalesMargin},
        {"g_maxSalesMargin", &p.m_maxSalesMargin},
        {"g_seqCostPlus", &p.m_seqCostPlus},
        {"g_seqPurchaseContract", &p.m_seqPurchaseContract},
        {"g_seqPriceContract", &p.m_seqPriceContract},
        {"g_seqMarket", &p.m_seqMarket},
        {"g_seqSpecial", &p.m_seqSpecial},
        {"g_seqLastMargin", &p.m_seqLastMargin},
        {"g_seqMatrix", &p.m_seqMatrix},
        {"g_seqCustom", &p.m_seqCustom},
        {"g_seqCount", &p.m_seqCount},
        {"g_bEnableMatrixPlus", &p.m_bEnableMatrixPlus},
        {"g_bSubtractDealLastMargin", &p.m_bSubtractDealLastMargin},
        {"g_bAddFreight", &p.m_bAddFreight},
        {"g_strCustomProgram", &p.m_strCustomProgram},
        {"g_bEnableInventory", &p.m_bEnableInventory},
        {"g_bMenuCosting", &p.m_bMenuCosting},
        {"g_bEnableQuote", &p.m_bEnableQuote},
        {"g_bEditQuote", &p.m_bEditQuote},
        {"g_bAllowContractEdit", &p.m_bAllowContractEdit},
        {"g_bNoSpecialOrderItems", &p.m_bNoSpecialOrderItems},
        {"g_marginBase", &p.m_marginBase},
    };
    // clang-format on
    std::vector<std::pair<std::string, std::string>> list;
    // std::visit calls the lambda with the pointer's own type, so ValueText gets an int32_t, bool,
    // double, CString or char and formats it by that type; entries keep the order of kMembers.
    for (const auto& [name, ref] : kMembers)
        list.emplace_back(name,
                          std::visit([](auto member) { return store::ValueText(*member); }, ref));
    return list;
}
