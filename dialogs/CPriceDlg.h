// CPriceDlg: the price selection dialog ("Price Selection"). It lists the
// pricing methods available for the customer that the customer pricing
// context holds and one item unit, in the order of the customer's pricing
// sequence, shows the chosen method's price, the sales margin and (for users
// allowed to see costs) the costs in cost code, and lets the person choose a
// method, a price code for Matrix, or key a price or a margin.
//
// The method buttons: "Price Quote", "Manual Price" and "One Time Deal"
// first; then one button per step of the working sequence, for the first
// method holding that step in the order Price Contract, Purchase Contract,
// Cost Plus, Market Cost, Matrix, Last Margin, Special Price, Custom (which
// is "Produce Pricing" when the custom program is KA_PRICE.P, else nothing);
// then "No Charge" when the installation allows it. A method that is not
// available has a disabled button; only a method with an enabled button can
// be chosen (anything else beeps).
//
// The dialog starts with the method of the line's method code
// (PriceMethods.h) when that method has a button and is available, else with
// Manual Price, the line's price in the price field. A price keyed in any
// method but Manual Price, One Time Deal and Price Contract switches to
// Manual Price; a price keyed in Price Contract stays the price.
//
// OK: Matrix needs a price code (else the warning "Select a Price Code for
// Matrix Pricing"); then the price is checked with ValidatePrice and the
// dialog closes with IDOK only when it is accepted (possibly raised to a
// minimum). On IDOK m_strMethod, m_price and the costs m_costS (S),
// m_costO and m_costI hold the choice; on Cancel nothing is meant to be
// taken from the dialog.
#ifndef TARVEL_DIALOGS_CPRICEDLG_H
#define TARVEL_DIALOGS_CPRICEDLG_H

#include <cstdint>
#include <vector>

#include "dialogs/PriceCandidates.h"
#include "dialogs/PriceMethods.h"
#include "platform/ui/CDialog.h"
#include "tarvel/CString.h"

class CPriceDlg : public CDialog {
  public:
    // Texts are read up to a zero byte (null reads as empty). Works out every
    // method's candidate at once (PriceCandidates.h).
    // env is read while the dialog lives (the caller keeps what it refers to).
    CPriceDlg(const pricing::Environment& env, const char* itemNumber, const char* unit,
              const char* lineText, const char* methodCode, unsigned char dialogByteB, float price,
              float lastMarginPct, unsigned char lastMarginRequest, float costS, float lastPrice,
              float lastCost, float costO, float dialogValue, float costI, HWND parent);

    // The methods that have a button, in the order of their buttons (after
    // the dialog started).
    const std::vector<dialogs::Method>& MethodButtons() const { return m_buttons; }

    CString m_strMethod;     // the chosen method's code (at most 4 characters)
    double m_price = 0;      // the chosen method's price, at two decimals
    double m_costS = 0;      // the line's S cost
    double m_costO = 0;      // the line's O cost
    double m_costI = 0;      // the line's I cost
    double m_dealCostS = 0;  // the same costs net of deals: the deviated
    double m_dealCostO = 0;  // costs when deal costs are displayed and the
    double m_dealCostI = 0;  // customer has one, else the line's
    int32_t m_method = dialogs::kManual;
    bool m_bShowMargin = true;  // the margin field is in use
    PriceCandidates m_candidates;
    CString m_strPrice, m_strMargin, m_strCost;

    // What the host handed over and the dialog keeps without using.
    CString m_strLineText;
    unsigned char m_dialogByteB = 0;
    double m_dialogValue = 0;

  protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;

  private:
    pricing::Environment m_env;

    void CreateMethodButtons();
    // The price code box: every code as "%-4.4s - %.25s", the customer's selected.
    void FillPriceCodes();
    // Starts with the method of code (see the class comment).
    void Preselect(const std::string& code);
    bool HasButton(dialogs::Method method) const;
    // Chooses method when it has an enabled button; beeps otherwise.
    void Choose(dialogs::Method method);
    // Costs, price of the chosen method, margin: into members and fields.
    void Refresh();
    // The chosen method's price before it is rounded to cents.
    double MethodPrice() const;
    // The number the price field holds.
    double KeyedPrice() const;
    // The cost a margin is taken over (margin base; deal costs when shown).
    double MarginCost() const;
    void ShowMargin();
    // A price was keyed (or taken from the calculator): the chosen method
    // keeps it (Manual Price, One Time Deal, Price Contract), or Manual Price
    // is chosen.
    void KeepKeyedPrice();
    void OnPriceChange();
    void OnMarginChange();
    void OnMarginSwitch();
    void OnSalesCostChange();
    void OnCalculator();
    void OnPriceCodeLeave();

    double m_lastMarginPct = 0;
    double m_lastPrice = 0;
    double m_lastCost = 0;
    bool m_bDeviatedDealCosts = false;   // the deal costs are the customer's deviated costs
    bool m_bContractPriceKeyed = false;  // a price keyed under Price Contract stays
    std::string m_incomingCode;          // the line's method code, upper case, 4 characters
    std::vector<dialogs::Method> m_buttons;
};

#endif
