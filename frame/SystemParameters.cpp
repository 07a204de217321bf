#include "frame/SystemParameters.h"

#include <algorithm>
#include <cctype>
#include <variant>

#include "store/FieldLayout.h"
#include "tables/CControlDB.h"

// Constant-initialised, so that the store is in place before any dynamic
// initialiser of the library can start it.
constinit int32_t g_costLevel = 0;
constinit bool g_bUseTaxClass = false;
constinit bool g_bAllowNoCharge = false;
constinit bool g_bSubtractAllowance = false;
constinit bool g_bDisplayDealCost = false;
constinit bool g_bEnableLastPriceCode = false;
constinit bool g_bCheckOffMargin = false;
constinit bool g_bCheckSalesMargin = false;
constinit bool g_bCheckHighMargin = false;
constinit double g_minOffMargin = 0.0;
constinit double g_minSalesMargin = 0.0;
constinit double g_maxSalesMargin = 0.0;
constinit int32_t g_seqCostPlus = 0;
constinit int32_t g_seqPurchaseContract = 0;
constinit int32_t g_seqPriceContract = 0;
constinit int32_t g_seqMarket = 0;
constinit int32_t g_seqSpecial = 0;
constinit int32_t g_seqLastMargin = 0;
constinit int32_t g_seqMatrix = 0;
constinit int32_t g_seqCustom = 0;
constinit int32_t g_seqCount = 0;
constinit bool g_bEnableMatrixPlus = false;
constinit bool g_bSubtractDealLastMargin = false;
constinit bool g_bAddFreight = false;
constinit CString g_strCustomProgram;
constinit bool g_bEnableInventory = false;
constinit bool g_bMenuCosting = false;
constinit bool g_bEnableQuote = false;
constinit bool g_bEditQuote = false;
constinit bool g_bAllowContractEdit = false;
constinit bool g_bNoSpecialOrderItems = false;
constinit char g_marginBase = 'S';

namespace {

// The installation's values when CONTROL.DB cannot be opened.
void SetDefaults() {
    g_minOffMargin = 0.0;
    g_minSalesMargin = 0.0;
    g_maxSalesMargin = 50.0;
    g_seqPurchaseContract = 1;
    g_seqPriceContract = 2;
    g_seqCostPlus = 3;
    g_seqMarket = 4;
    g_seqSpecial = 5;
    g_seqLastMargin = 6;
    g_seqMatrix = 7;
    g_seqCustom = -1;
    g_seqCount = 7;
    g_bAllowNoCharge = false;
    g_bEnableLastPriceCode = false;
    g_bEnableMatrixPlus = false;
    g_bAddFreight = false;
    g_bCheckOffMargin = true;
    g_bCheckSalesMargin = true;
    g_bCheckHighMargin = true;
    g_strCustomProgram = "";
    // The margin base is kept, but never beyond what the user's level allows.
    g_marginBase = MarginBaseFor(g_costLevel, g_marginBase);
}

// Reads settings of one open control table; every reader gives its default
// for a setting that is missing or cannot be read.
class Settings {
  public:
    explicit Settings(CControlDB& table) : m_table(table) {}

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
        m_highest = std::max(m_highest, record.m_nValue);
        return record.m_nValue;
    }

    int32_t Highest() const { return m_highest; }

  private:
    CControlDB& m_table;
    int32_t m_highest = 0;
};

char FirstUpper(const CString& text) {
    return text.IsEmpty() ? '\0'
                          : static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
}

}  // namespace

char MarginBaseFor(int32_t costLevel, char requested) {
    if (costLevel <= 1) return 'S';
    if (costLevel == 3 && requested == 'I') return 'I';
    if (requested == 'I' || requested == 'O') return 'O';
    return 'S';
}

void ReadControlValues() {
    CControlDB table;
    if (table.Open() != 0) {
        SetDefaults();
        return;
    }
    Settings settings(table);
    CControl record;

    g_bUseTaxClass = settings.Flag("AR_CONTROL.TAX_CLASS&", false);
    g_bAllowNoCharge = settings.Flag("REM_CONTROL.ALLOW_NOCHARGE", false);
    g_bSubtractAllowance = settings.Flag("REM_CONTROL.SUBTRACT_ALLOWANCE", true);
    // Whatever REM_CONTROL.SUBTRACT_ALLOWANCE and OE_CONTROL.DISPLAY_DEAL_COST
    // hold, an installation with a control table shows deal costs and
    // subtracts allowances.
    g_bDisplayDealCost = true;
    g_bSubtractAllowance = true;
    g_bEnableLastPriceCode = settings.Flag("REM_CONTROL.ENABLE_LASTPCODE", false);
    g_bCheckOffMargin = settings.Flag("OE_CONTROL.CHECK_OFF_MARG", true);
    g_bCheckSalesMargin = settings.Flag("OE_CONTROL.CHECK_SLS_MARG", true);
    g_bCheckHighMargin = settings.Flag("OE_CONTROL.CHECK_HI_MARG", true);
    g_minOffMargin = settings.Number("OE_CONTROL.MIN_OFF_MARG", 0.0);
    g_minSalesMargin = settings.Number("OE_CONTROL.MIN_SLS_MARG", 0.0);
    g_maxSalesMargin = settings.Number("OE_CONTROL.MAX_SLS_MARG", 50.0);

    g_seqCostPlus = settings.Position("SLS_CONTROL.COST_PLUS_SEQ");
    g_seqPurchaseContract = settings.Position("SLS_CONTROL.PURCH_CON_SEQ");
    g_seqPriceContract = settings.Position("SLS_CONTROL.PRICE_CON_SEQ");
    // The old name of the market position counts towards the sequence's
    // length only; the market position itself is always the newer setting.
    settings.Position("SLS_CONTROL.MARKET");
    g_seqMarket = settings.Position("SLS_CONTROL.MARKET_SEQ");
    g_seqSpecial = settings.Position("SLS_CONTROL.SPECIAL_SEQ");
    g_seqLastMargin = settings.Position("SLS_CONTROL.LAST_MARGIN_SEQ");
    g_seqMatrix = settings.Position("SLS_CONTROL.MATRIX_SEQ");
    g_seqCustom = settings.Position("SLS_CONTROL.CUSTOM_SEQ");
    g_seqCount = settings.Find("SLS_CONTROL.SEQ", record) ? record.m_nValue : settings.Highest();

    g_bEnableMatrixPlus = settings.Flag("SLS_CONTROL.ENABLE_MATRIXPLUS", false);
    g_bSubtractDealLastMargin = settings.Flag("SLS_CONTROL.SUBTRACT_DEAL_LM", false);
    g_bAddFreight = settings.Flag("INV_CONTROL.INV_ADD_FRT", false);
    g_strCustomProgram = settings.Find("SLS_CONTROL.CUSTOM_PROG", record)
                             ? CString(record.m_strValue).MakeUpper()
                             : CString();
    g_bEnableInventory = settings.Flag("REM_CONTROL.ENABLE_INVENTORY", false);
    g_bMenuCosting = settings.Flag("REM_CONTROL.AUTH_MENUCOST", false);

    // The installation's cost level, when set, wins over the user's.
    if (settings.Find("CALL_REMOTE.COST_LEVEL", record)) {
        switch (FirstUpper(record.m_strValue)) {
            case 'I':
                g_costLevel = 3;
                break;
            case 'O':
                g_costLevel = 2;
                break;
            case 'S':
                g_costLevel = 1;
                break;
            default:
                g_costLevel = 0;
        }
    }

    // Editing quotes needs quotes, and implies overriding contract prices.
    g_bEnableQuote = settings.Flag("REM_CONTROL.ENABLE_QUOTE", false);
    g_bEditQuote = g_bEnableQuote && settings.Flag("CALL_REMOTE.EDIT_QUOTE", false);
    g_bAllowContractEdit = g_bEditQuote || settings.Flag("REM_CONTROL.OVERRIDE_CONTRACT", false);
    g_bNoSpecialOrderItems = settings.Flag("OE_CONTROL.NO_SPECIALS&", false);

    g_marginBase = 'S';
    if (g_costLevel > 1 && settings.Find("SLS_CONTROL.PRICE_MARGIN_BASE", record))
        g_marginBase =
            MarginBaseFor(g_costLevel, record.m_strValue.IsEmpty() ? '\0' : record.m_strValue[0]);
}

std::vector<std::pair<std::string, std::string>> SystemParameterList() {
    using Ref =
        std::variant<const int32_t*, const bool*, const double*, const CString*, const char*>;
    static const std::pair<const char*, Ref> kMembers[] = {
        {"g_costLevel", &g_costLevel},
        {"g_bUseTaxClass", &g_bUseTaxClass},
        {"g_bAllowNoCharge", &g_bAllowNoCharge},
        {"g_bSubtractAllowance", &g_bSubtractAllowance},
        {"g_bDisplayDealCost", &g_bDisplayDealCost},
        {"g_bEnableLastPriceCode", &g_bEnableLastPriceCode},
        {"g_bCheckOffMargin", &g_bCheckOffMargin},
        {"g_bCheckSalesMargin", &g_bCheckSalesMargin},
        {"g_bCheckHighMargin", &g_bCheckHighMargin},
        {"g_minOffMargin", &g_minOffMargin},
        {"g_minSalesMargin", &g_minSalesMargin},
        {"g_maxSalesMargin", &g_maxSalesMargin},
        {"g_seqCostPlus", &g_seqCostPlus},
        {"g_seqPurchaseContract", &g_seqPurchaseContract},
        {"g_seqPriceContract", &g_seqPriceContract},
        {"g_seqMarket", &g_seqMarket},
        {"g_seqSpecial", &g_seqSpecial},
        {"g_seqLastMargin", &g_seqLastMargin},
        {"g_seqMatrix", &g_seqMatrix},
        {"g_seqCustom", &g_seqCustom},
        {"g_seqCount", &g_seqCount},
        {"g_bEnableMatrixPlus", &g_bEnableMatrixPlus},
        {"g_bSubtractDealLastMargin", &g_bSubtractDealLastMargin},
        {"g_bAddFreight", &g_bAddFreight},
        {"g_strCustomProgram", &g_strCustomProgram},
        {"g_bEnableInventory", &g_bEnableInventory},
        {"g_bMenuCosting", &g_bMenuCosting},
        {"g_bEnableQuote", &g_bEnableQuote},
        {"g_bEditQuote", &g_bEditQuote},
        {"g_bAllowContractEdit", &g_bAllowContractEdit},
        {"g_bNoSpecialOrderItems", &g_bNoSpecialOrderItems},
        {"g_marginBase", &g_marginBase},
    };
    std::vector<std::pair<std::string, std::string>> list;
    for (const auto& [name, ref] : kMembers)
        list.emplace_back(name, std::visit([](auto p) { return layout::ValueText(*p); }, ref));
    return list;
}
