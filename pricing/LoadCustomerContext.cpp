/*
 * Fills the shared customer pricing context in env.customer from CUST.DB, PRICESEQ.DB, WHSMRKUP.DB
 * and CHAIN.DB, and reads nothing when the context already holds the requested number. The entry
 * point first resets the working sequence to the system's. It then overlays the customer's or
 * chain's sequence through UseSequence, caches the customer's codes, and picks a markup group
 * through UseMarkup, the customer's before the chain's. A guard object blanks the cached number
 * when an exception leaves the load part way, so no later call mistakes half-read values for a
 * complete customer.
 */
#include "pricing/LoadCustomerContext.h"

#include <string>

#include "pricing/RequestText.h"
#include "tables/CChainDB.h"
#include "tables/CCustomerDB.h"
#include "tables/CPriceSeqDB.h"
#include "tables/CWhsMarkupDB.h"

namespace pricing {

namespace {

// Copies each step position of the found sequence and its custom program name over the system
// values set just before.
void UseSequence(CustomerPricingContext& context, const CPriceSeq& seq) {
    context.m_seqCostPlus = seq.m_costPlus;
    context.m_seqLastMargin = seq.m_lastMargin;
    context.m_seqMarket = seq.m_marketCost;
    context.m_seqMatrix = seq.m_matrix;
    context.m_seqPriceContract = seq.m_priceContract;
    context.m_seqPurchaseContract = seq.m_purchaseContract;
    context.m_seqSpecial = seq.m_specialPrice;
    context.m_seqCustom = seq.m_custom;
    context.m_seqCount = seq.m_steps;
    context.m_strCustomProgram = seq.m_customProgram;
}

// The markup group of a customer or a chain (both carry the same members).
template <class Holder>
void UseMarkup(CustomerPricingContext& context, const Holder& holder) {
    // Turning markup on here is what keeps the chain's markup from being read afterwards.
    context.m_bMarkupOn = true;
    context.m_markupValue = holder.m_markupValue;
    context.m_markupAddOn = holder.m_markupAddOn;
    context.m_bZeroPrice = holder.m_zeroPrice;
    context.m_markupCostLetter = holder.m_markupCost;
    context.m_markupMethodLetter = holder.m_markupMethod;
}

// Whether WHSMRKUP.DB holds a row for the customer's chain, else its group,
// else the customer itself.
bool ProductLineMarkupExists(const CustomerPricingContext& context, Trace* trace) {
    CWhsMarkupDB table;
    if (table.Open() != 0) return false;
    // Key 0 takes the chain code, 1 the group code and 2 the customer number; only status 0 counts
    // as a row found.
    auto exists = [&](int keyNumber, const CString& text) {
        int rc = table.FindMarkup(keyNumber, text);
        if (trace)
            trace->Note("product line markup key %d '%s': status %d", keyNumber, text.c_str(), rc);
        return rc == 0;
    };
    // Evaluation short-circuits: a blank chain or group skips its lookup, the first hit stops the
    // rest, and the customer key is tried only when neither earlier key hits.
    return (!IsBlank(context.m_chainCode.str()) && exists(0, context.m_chainCode)) ||
           (!IsBlank(context.m_groupCode.str()) && exists(1, context.m_groupCode)) ||
           exists(2, context.m_customerNumber);
}

}  // namespace

bool LoadCustomerPricingContext(const Environment& env, const char* customerNumber, Trace* trace) {
    CustomerPricingContext& context = env.customer;
    // Normalized to six characters so that it compares with m_customerNumber, which is cached
    // through the same FixedText call further down.
    std::string number = FixedText(customerNumber ? customerNumber : "", 6, true);
    if (context.m_customerNumber == number.c_str()) {
        if (trace) trace->Note("customer '%s' already loaded", number.c_str());
        return true;
    }
    // Reset before any read, so that a failed customer read leaves the system's sequence and not
    // the previous customer's.
    UseSystemSequence(context, env.params);
    // A read that fails part way raises out of here: the context then holds
    // no customer, so that no later call takes the half-read values for the
    // customer's.
    struct HoldsNoneUnlessDone {
        CustomerPricingContext& context;
        bool done = false;
        // The destructor runs on every exit, but both return paths set done first, so only a throw
        // blanks the number.
        ~HoldsNoneUnlessDone() {
            if (!done) context.m_customerNumber = "      ";
        }
    } loading{context};

    CCustomerDB customers;
    CCustomer customer;
    int rc = customers.Open();
    if (rc == 0) rc = customers.GetPricingTerms(number.c_str(), customer);
    if (trace) trace->Note("customer '%s': status %d", number.c_str(), rc);
    // The previous customer's number and markup stay cached; done is set so the guard leaves them
    // alone.
    if (rc != 0) {
        loading.done = true;
        return false;
    }

    std::string chain = FixedText(customer.m_chainCode.str(), 4, true);
    CPriceSeqDB sequences;
    CPriceSeq seq;
    rc = sequences.Open();
    if (rc == 0) rc = sequences.LookupSequence(chain.c_str(), number.c_str(), seq);
    if (trace)
        trace->Note("pricing sequence: status %d, %s", rc,
                    rc != 0                               ? "the system's"
                    : IsBlank(seq.m_customerNumber.str()) ? "the chain's"
                                                          : "the customer's own");
    // When the lookup fails, the system sequence from the reset stays in force.
    if (rc == 0) UseSequence(context, seq);

    context.m_customerNumber = FixedText(customer.m_customerNumber.str(), 6, true);
    context.m_chainCode = chain;
    context.m_groupCode = FixedText(customer.m_customerGroup.str(), 8, true);
    context.m_priceCode = FixedText(customer.m_priceCode.str(), 4, true);
    context.m_flagSource = customer.m_flagSource;

    // Both flags are cleared because the context may still hold the previous customer's markup.
    context.m_bMarkupOn = false;
    context.m_bProductLineMarkup = false;
    if (customer.m_markupOn) UseMarkup(context, customer);
    // Runs after the chain, group and customer codes are cached, because it keys on them.
    context.m_bProductLineMarkup = ProductLineMarkupExists(context, trace);

    // The chain's markup applies only with a chain code and no customer markup; a failed CHAIN.DB
    // read leaves markup off.
    if (!IsBlank(chain) && !context.m_bMarkupOn) {
        CChainDB chains;
        CChain record;
        rc = chains.Open();
        if (rc == 0) rc = chains.GetMarkupTerms(record, chain.c_str());
        if (trace) trace->Note("chain '%s': status %d", chain.c_str(), rc);
        if (rc == 0 && record.m_markupOn) UseMarkup(context, record);
    }
    if (trace)
        trace->Note("markup %s, product line markups %s", context.m_bMarkupOn ? "on" : "off",
                    context.m_bProductLineMarkup ? "exist" : "none");
    loading.done = true;
    return true;
}

}  // namespace pricing
