/*
 * Lets the user choose how an order line is priced, and at what price. The constructor turns its
 * arguments into a PriceLine and calls FindPriceCandidates once to get each method's availability,
 * price and code; every later step reads those candidates. OnInitDialog builds one radio button
 * per method from the customer's pricing sequence, fills the price code list and preselects the
 * incoming method. Choosing a method reprices through Refresh, while keying a price, a margin or a
 * calculator result makes the price a keyed one. OnOK validates the price and stores the method
 * code, price and costs for the caller.
 */
#include "dialogs/CPriceDlg.h"

#include <algorithm>
#include <cstdio>

#include "dialogs/CCalcDlg.h"
#include "dialogs/PriceFigures.h"
#include "dialogs/PriceTemplate.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UserInterface.h"
#include "pricing/CustomerContext.h"
#include "pricing/Environment.h"
#include "pricing/LastMarginPrice.h"
#include "pricing/RequestText.h"
#include "pricing/ValidatePrice.h"
#include "tables/CostCode.h"

using namespace dialogs;
namespace figures = dialogs;

namespace {

// A null argument reads as an empty string.
std::string Text(const char* text) { return text ? text : ""; }

// The price code of a combo box entry ("%-4.4s - %.25s"): its first four characters.
std::string EntryCode(const CPriceCode& code) {
    // Goes through FixedText in the same way as m_incomingCode, so Preselect can compare the two
    // directly.
    return pricing::FixedText(code.m_priceCode.str(), 4, true);
}

// The methods of the working sequence in the order they are tested for a
// step, with their positions.
struct SequenceSlot {
    // The method's step in the customer's sequence; only positions from 1 to m_seqCount are used.
    int32_t position;
    Method method;
};

// The off-margin minimum of ValidatePrice is taken over the O cost when
// margins are based on it, else over the sales cost.
unsigned char MarginBaseByte(const pricing::SystemParameters& params) {
    return params.m_marginBase == 'O' ? 0 : 1;
}

}  // namespace

CPriceDlg::CPriceDlg(const pricing::Environment& env, const char* itemNumber, const char* unit,
                     const char* lineText, const char* methodCode, unsigned char dialogByteB,
                     float price, float lastMarginPct, unsigned char lastMarginRequest, float costS,
                     float lastPrice, float lastCost, float costO, float dialogValue, float costI,
                     HWND parent)
    : CDialog(PriceSelectionTemplate(), parent), m_env(env) {
    PriceLine line;
    line.itemNumber = pricing::FixedText(Text(itemNumber), 12, true);
    line.unit = pricing::FixedText(Text(unit), 3, true);
    line.lastMarginRequest = lastMarginRequest != 0;
    line.price = price;
    line.lastMarginPct = lastMarginPct;
    line.costS = costS;
    line.costO = costO;
    line.costI = costI;
    line.lastPrice = lastPrice;
    line.lastCost = lastCost;
    // The candidates are found only here, and nothing in this dialog changes them afterwards.
    m_candidates = FindPriceCandidates(env, line);

    m_strLineText = Text(lineText).c_str();
    m_dialogByteB = dialogByteB;
    m_dialogValue = dialogValue;
    m_incomingCode = pricing::FixedText(Text(methodCode), 4, true);
    m_strMethod = m_incomingCode.c_str();
    // When a quote is available, its code replaces the incoming one; OnOK returns m_strMethod when
    // Quote is chosen.
    if (m_candidates.available[kQuote]) m_strMethod = m_candidates.code[kQuote].c_str();
    m_price = figures::Bounded(price);
    m_lastMarginPct = lastMarginPct;
    m_lastPrice = lastPrice;
    m_lastCost = lastCost;
    m_costS = costS;
    m_costO = costO;
    m_costI = costI;
    // Deal costs are the deviated costs only when deal costs are displayed and found is 1;
    // otherwise they equal the line's own costs.
    m_bDeviatedDealCosts = m_env.params.m_bDisplayDealCost && m_candidates.devCost.found == 1;
    const DeviatedCostData& dev = m_candidates.devCost;
    m_dealCostS = m_bDeviatedDealCosts ? dev.costS : costS;
    m_dealCostO = m_bDeviatedDealCosts ? dev.costO : costO;
    m_dealCostI = m_bDeviatedDealCosts ? dev.costI : costI;
    // A user who may see no cost starts without the margin, which would tell it.
    m_bShowMargin = m_env.params.m_costLevel > 0;
    m_strPrice = figures::PriceText(m_price).c_str();

    BindRange(Notify::kClicked, kFirstButton, kLastButton, [this](int id) {
        // A button in the range that maps to no method gives a negative value and is ignored.
        int method = MethodOfButton(id);
        if (method >= 0) Choose(static_cast<Method>(method));
    });
    // Picking a price code from the list switches to Matrix pricing.
    Bind(Notify::kSelChange, IDC_PRICE_CODE, [this] { Choose(kMatrix); });
    Bind(Notify::kKillFocus, IDC_PRICE_CODE, [this] { OnPriceCodeLeave(); });
    Bind(Notify::kChange, IDC_PRICE, [this] { OnPriceChange(); });
    Bind(Notify::kChange, IDC_MARGIN, [this] { OnMarginChange(); });
    Bind(Notify::kClicked, IDC_MARGIN_SWITCH, [this] { OnMarginSwitch(); });
    Bind(Notify::kChange, IDC_SALES_COST, [this] { OnSalesCostChange(); });
    // When focus leaves the field, it is rewritten from m_costS, so it shows the value as it was
    // read.
    Bind(Notify::kKillFocus, IDC_SALES_COST,
         [this] { SetDlgItemText(IDC_SALES_COST, figures::CostText(m_costS).c_str()); });
    Bind(Notify::kClicked, IDC_CALCULATOR, [this] { OnCalculator(); });
}

void CPriceDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, IDC_PRICE, m_strPrice);
    DDX_Text(dx, IDC_MARGIN, m_strMargin);
    DDX_Text(dx, IDC_COST_CODE, m_strCost);
}

bool CPriceDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The order matters: the buttons must exist before Preselect checks one, the list must be
    // filled before Preselect searches it, and Refresh comes last to price the chosen method.
    CreateMethodButtons();
    FillPriceCodes();
    Preselect(m_incomingCode);
    SetDlgItemText(IDC_SALES_COST, figures::CostText(m_costS).c_str());
    EnableDlgItem(IDC_MARGIN, m_bShowMargin);
    // The price code belongs to Matrix; without a Matrix button it cannot be used.
    EnableDlgItem(IDC_PRICE_CODE, HasButton(kMatrix));
    Refresh();
    return true;
}

// ---- Building ---------------------------------------------------------------

void CPriceDlg::CreateMethodButtons() {
    const pricing::CustomerPricingContext& c = m_env.customer;
    // Quote, Manual and One-Time Deal always come first, ahead of the sequence methods.
    m_buttons = {kQuote, kManual, kOneTimeDeal};
    // clang-format off
    const SequenceSlot tested[] = {
        {c.m_seqPriceContract, kPriceContract},
        {c.m_seqPurchaseContract, kPurchaseContract},
        {c.m_seqCostPlus, kCostPlus},
        {c.m_seqMarket, kMarketCost},
        {c.m_seqMatrix, kMatrix},
        {c.m_seqLastMargin, kLastMargin},
        {c.m_seqSpecial, kSpecial},
        {c.m_seqCustom, kProduce},
    };
    // clang-format on
    // Every step from 1 to the step count, in order; only the positions that
    // some method holds can add a button, so a step count of any size costs
    // nothing.
    std::vector<int32_t> steps;
    // For example, Matrix at 2, Last Margin at 5 and Special at 9 with a step count of 6 give the
    // steps 2 and 5.
    for (const SequenceSlot& slot : tested)
        if (slot.position >= 1 && slot.position <= c.m_seqCount) steps.push_back(slot.position);
    std::sort(steps.begin(), steps.end());
    steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
    for (int32_t step : steps) {
        for (const SequenceSlot& slot : tested) {
            // When two methods share a step, the one earlier in tested wins. Because of the break,
            // a custom step without a produce program adds no button, even if another method holds
            // the same step.
            if (slot.position != step) continue;
            // The custom step shows produce pricing only.
            if (slot.method != kProduce || m_candidates.produceProgram)
                m_buttons.push_back(slot.method);
            break;
        }
    }
    if (m_env.params.m_bAllowNoCharge) m_buttons.push_back(kNoCharge);

    int count = static_cast<int>(m_buttons.size());
    for (int slot = 0; slot < count; ++slot) {
        Method method = m_buttons[slot];
        // Only Manual, One-Time Deal and No Charge check themselves when clicked; the other
        // buttons are checked by Choose, which can refuse them.
        bool automatic = method == kManual || method == kOneTimeDeal || method == kNoCharge;
        unsigned flags = automatic ? ui::style::kAutoRadio : ui::style::kNone;
        if (slot == 0) flags |= ui::style::kGroup;
        // A method without a candidate gets a disabled button, and Preselect and Choose refuse it
        // as well.
        if (!m_candidates.available[method]) flags |= ui::style::kDisabled;
        CreateDlgItem(MethodButtonDefinition(slot, count, ButtonId(method), Label(method), flags));
    }
}

void CPriceDlg::FillPriceCodes() {
    int customerEntry = -1;
    for (const CPriceCode& code : m_candidates.priceCodes) {
        CString description = code.m_description;
        description.TrimRight();
        char entry[64];
        // "%-4.4s" pads or cuts the code to four characters and "%.25s" cuts the trimmed
        // description to 25, so each entry fits in 64 bytes.
        std::snprintf(entry, sizeof entry, "%-4.4s - %.25s", code.m_priceCode.c_str(),
                      description.c_str());
        // MethodPrice and OnOK index priceCodes by the list's selection, so the list has to keep
        // the order of priceCodes.
        int index = ComboAddString(IDC_PRICE_CODE, entry);
        if (EntryCode(code) == m_candidates.customerPriceCode && customerEntry < 0)
            customerEntry = index;
    }
    // Selects the first entry whose code is the customer's price code; when no entry matches, -1
    // is passed.
    ComboSetCurSel(IDC_PRICE_CODE, customerEntry);
}

bool CPriceDlg::HasButton(Method method) const {
    return std::find(m_buttons.begin(), m_buttons.end(), method) != m_buttons.end();
}

void CPriceDlg::Preselect(const std::string& code) {
    Method method = MethodOfCode(code);
    // For a Matrix code, the list moves to that code's entry even if FillPriceCodes selected the
    // customer's code. An unknown code is shown as text without its trailing spaces, so "AB  "
    // shows as "AB".
    if (method == kMatrix) {
        int entry = -1;
        const std::vector<CPriceCode>& codes = m_candidates.priceCodes;
        for (size_t i = 0; i < codes.size() && entry < 0; ++i)
            if (EntryCode(codes[i]) == code) entry = static_cast<int>(i);
        ComboSetCurSel(IDC_PRICE_CODE, entry);
        if (entry < 0) {
            std::string shown = code.substr(0, code.find_last_not_of(' ') + 1);
            SetDlgItemText(IDC_PRICE_CODE, shown.c_str());
        }
    }
    // A method with no button or no candidate falls back to Manual.
    if (!HasButton(method) || !m_candidates.available[method]) method = kManual;
    m_method = method;
    CheckRadioButton(kFirstButton, kLastButton, ButtonId(method));
}

// ---- Choosing and showing -----------------------------------------------------

void CPriceDlg::Choose(Method method) {
    // An unusable method beeps and leaves the current choice and price unchanged.
    if (!HasButton(method) || !m_candidates.available[method]) {
        ui::MessageBeep(MB_SIMPLEBEEP);
        return;
    }
    CheckRadioButton(kFirstButton, kLastButton, ButtonId(method));
    m_method = method;
    // Choosing any method, Price Contract included, drops a keyed contract price, so the
    // contract's own price comes back.
    m_bContractPriceKeyed = false;
    Refresh();
}

double CPriceDlg::KeyedPrice() const {
    return figures::FieldNumber(GetDlgItemText(IDC_PRICE).str());
}

double CPriceDlg::MethodPrice() const {
    // Methods that need a typed value read the price field. Matrix with no code selected, and
    // Market Cost with no candidate, also fall back to that field.
    switch (m_method) {
        case kNoCharge:
            return 0;
        case kManual:
        case kOneTimeDeal:
            return KeyedPrice();
        case kLastMargin:
            // Over the line's S cost as it stands; the price is cut to cents when shown.
            return pricing::LastMarginPrice({m_lastPrice, m_lastCost, m_lastMarginPct}, m_costS,
                                            m_costS, /*wholeCents=*/false);
        case kMatrix: {
            int entry = ComboGetCurSel(IDC_PRICE_CODE);
            if (entry < 0) return KeyedPrice();
            return m_candidates.MatrixPrice(m_candidates.priceCodes[entry],
                                            {m_costS, m_costO, m_costI});
        }
        case kMarketCost:
            return m_candidates.available[kMarketCost] ? m_candidates.price[kMarketCost]
                                                       : KeyedPrice();
        case kPriceContract:
            return m_bContractPriceKeyed ? KeyedPrice() : m_candidates.price[kPriceContract];
        default:
            return m_candidates.price[m_method];
    }
}

double CPriceDlg::MarginCost() const {
    double s = m_env.params.m_bDisplayDealCost ? m_dealCostS : m_costS;
    if (m_method == kPriceContract && m_candidates.contractCosts.s > 0)
        s = m_candidates.contractCosts.s;
    switch (m_env.params.m_marginBase) {
        case 'I':
            return m_env.params.m_bDisplayDealCost ? m_dealCostI : m_costI;
        case 'O':
            return m_env.params.m_bDisplayDealCost ? m_dealCostO : m_costO;
        // Any base other than 'I' or 'O' uses the S cost.
        default:
            return s;
    }
}

void CPriceDlg::ShowMargin() {
    // With the margin hidden, the field is emptied instead of showing a value.
    m_strMargin = m_bShowMargin
                      ? figures::MarginText(figures::SalesMargin(m_price, MarginCost())).c_str()
                      : "";
    SetDlgItemText(IDC_MARGIN, m_strMargin);
}

void CPriceDlg::Refresh() {
    m_strCost = "";
    // Cost level 0 shows no cost, level 1 shows the S cost, and a higher level shows the S and O
    // costs on two lines. Each is the deal cost when deal costs are displayed.
    if (m_env.params.m_costLevel >= 1) {
        bool deal = m_env.params.m_bDisplayDealCost;
        m_strCost = EncodeCost(static_cast<float>(deal ? m_dealCostS : m_costS), true, false);
        if (m_env.params.m_costLevel > 1) {
            m_strCost += "\n";
            m_strCost += EncodeCost(static_cast<float>(deal ? m_dealCostO : m_costO), true, false);
        }
    }
    SetDlgItemText(IDC_COST_CODE, m_strCost);

    // Whatever the method, its price goes through Cents and then Bounded before it is shown.
    m_price = figures::Bounded(figures::Cents(MethodPrice()));
    m_strPrice = figures::PriceText(m_price).c_str();
    SetDlgItemText(IDC_PRICE, m_strPrice);
    ShowMargin();
}

// ---- Keying ---------------------------------------------------------------------

void CPriceDlg::KeepKeyedPrice() {
    // A keyed price keeps Price Contract chosen but makes MethodPrice read the field. Manual and
    // One-Time Deal already read it. Any other method gives way to Manual, so typing over a Matrix
    // price selects Manual.
    if (m_method == kPriceContract) {
        m_bContractPriceKeyed = true;
    } else if (m_method != kManual && m_method != kOneTimeDeal) {
        m_method = kManual;
        CheckRadioButton(kFirstButton, kLastButton, ButtonId(kManual));
    }
}

void CPriceDlg::OnPriceChange() {
    std::string typed = GetDlgItemText(IDC_PRICE).str();
    std::string cleaned = figures::KeyedText(typed);
    // The field is rewritten only when cleaning has changed the typed text.
    if (cleaned != typed) SetDlgItemText(IDC_PRICE, cleaned.c_str());
    m_strPrice = cleaned.c_str();
    m_price = figures::KeyedNumber(cleaned);
    ShowMargin();
    KeepKeyedPrice();
}

void CPriceDlg::OnMarginChange() {
    // While the margin is hidden, any change beeps and is ignored.
    if (!m_bShowMargin) {
        ui::MessageBeep(MB_SIMPLEBEEP);
        return;
    }
    std::string typed = GetDlgItemText(IDC_MARGIN).str();
    std::string cleaned = figures::KeyedText(typed);
    double margin = figures::KeyedNumber(cleaned);
    // A margin above kMaxMargin is held at that limit, and the field shows the held value.
    if (margin > figures::kMaxMargin) {
        margin = figures::kMaxMargin;
        cleaned = figures::MarginText(margin);
    }
    if (cleaned != typed) SetDlgItemText(IDC_MARGIN, cleaned.c_str());
    m_strMargin = cleaned.c_str();
    // The price is derived from the margin over MarginCost and, unlike in Refresh, does not go
    // through Cents or Bounded.
    m_price = figures::PriceForMargin(MarginCost(), margin);
    m_strPrice = figures::PriceText(m_price).c_str();
    SetDlgItemText(IDC_PRICE, m_strPrice);
    KeepKeyedPrice();
}

void CPriceDlg::OnMarginSwitch() {
    m_bShowMargin = !m_bShowMargin;
    EnableDlgItem(IDC_MARGIN, m_bShowMargin);
    // Refresh reprices as well, so the shown price follows the chosen method again.
    Refresh();
}

void CPriceDlg::OnSalesCostChange() {
    // A keyed S cost moves the deal S cost with it unless deviated deal costs are in use. Refresh
    // then reprices, since the Matrix and Last Margin prices are taken over the S cost.
    m_costS = figures::KeyedNumber(GetDlgItemText(IDC_SALES_COST).str());
    if (!m_bDeviatedDealCosts) m_dealCostS = m_costS;
    Refresh();
}

void CPriceDlg::OnCalculator() {
    // The calculator starts at the price in cents. Its result counts as a keyed price only when
    // the calculator ends with IDOK.
    CCalcDlg calculator(figures::Cents(m_price), GetSafeHwnd());
    if (calculator.DoModal() != IDOK) return;
    m_price = figures::Bounded(figures::Cents(calculator.m_accumulator));
    m_strPrice = figures::PriceText(m_price).c_str();
    SetDlgItemText(IDC_PRICE, m_strPrice);
    ShowMargin();
    KeepKeyedPrice();
}

void CPriceDlg::OnPriceCodeLeave() {
    int before = ComboGetCurSel(IDC_PRICE_CODE);
    // Typed text that is not found in the list selects the first entry. Only a change of selection
    // switches to Matrix, or reprices if Matrix is already chosen.
    int found = ComboFindString(IDC_PRICE_CODE, -1, GetDlgItemText(IDC_PRICE_CODE));
    if (found < 0) found = 0;
    found = ComboSetCurSel(IDC_PRICE_CODE, found);
    if (found == before) return;
    if (m_method != kMatrix)
        Choose(kMatrix);
    else
        Refresh();
}

// ---- OK -------------------------------------------------------------------------

void CPriceDlg::OnOK() {
    // The fields are read into the members before the checks below.
    UpdateData(true);
    int entry = ComboGetCurSel(IDC_PRICE_CODE);
    // Matrix with no code selected shows a warning and keeps the dialog open.
    if (m_method == kMatrix && entry < 0) {
        ui::MessageBox(GetSafeHwnd(), "Select a Price Code for Matrix Pricing", "Warning",
                       MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The returned code is the quote's code for Quote, the selected entry's code for Matrix and
    // the candidate's code for any other method.
    CString code = m_method == kQuote    ? m_strMethod
                   : m_method == kMatrix ? CString(EntryCode(m_candidates.priceCodes[entry]))
                                         : CString(m_candidates.code[m_method]);
    // A price contract with its own costs prices the line at them.
    pricing::LineCosts costs{m_costS, m_costO, m_costI};
    if (m_method == kPriceContract) {
        const pricing::LineCosts& own = m_candidates.contractCosts;
        if (own.s > 0) costs.s = own.s;
        if (own.o > 0) costs.o = own.o;
        if (own.i > 0) costs.i = own.i;
    }
    // Refresh recomputes m_price from the chosen method, so the price that is validated is that
    // method's price, read from the field for the keyed methods.
    Refresh();

    float price = static_cast<float>(m_price);
    const CItemUnit& unit = m_candidates.itemUnit;
    // ValidatePrice may change the price through its pointer. When it returns false, the dialog
    // stays open and nothing below is stored.
    if (!pricing::ValidatePrice(m_env, GetSafeHwnd(), &price, static_cast<float>(costs.s),
                                static_cast<float>(costs.o), static_cast<float>(costs.i), m_method,
                                MarginBaseByte(m_env.params), unit.m_minMargin, unit.m_minPrice))
        return;
    // Only at this point are the code, price and costs stored, for the caller to read after IDOK.
    m_strMethod = code;
    m_price = price;
    m_costS = costs.s;
    m_costO = costs.o;
    m_costI = costs.i;
    EndDialog(IDOK);
}
