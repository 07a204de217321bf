// Contracts, specials and quotes that no customer who could reach them ever
// gets: each customer's working sequence is read as pricing reads it, and a
// rule is priced past when, for every customer its keys fit, an earlier
// step of the sequence always yields (the matrix, the bid-price program, or
// cost plus with the customer's or chain's markup) or the sequence has no
// step for it.
#include <map>
#include <set>

#include "frame/CallEnvironment.h"
#include "pricing/LoadCustomerContext.h"
#include "pricing/SequenceWalk.h"
#include "tarvel/tarvel.h"
#include "tools/LinePricing.h"
#include "tools/desk/Audit.h"
#include "tools/desk/TableRecords.h"

namespace desk {

namespace {

using pricing::SequenceMethod;

struct Customer {
    std::string number, chain, group;
    // Why the customer never reaches a method's step; absent: it does.
    std::map<SequenceMethod, std::string> blocked;
};

// The program that prices every line it is asked to.
constexpr const char* kAlwaysYieldingProgram = "DP_BIDPRI.P";

// Why a method of the working sequence never runs for the context's
// customer; "" when it can run.
std::string Blocker(const pricing::CustomerPricingContext& context, SequenceMethod method) {
    std::vector<pricing::SequenceStep> steps = pricing::WorkingSteps(context);
    for (const pricing::SequenceStep& step : steps) {
        if (step.method == method) return "";
        bool always = step.method == SequenceMethod::kMatrix ||
                      (step.method == SequenceMethod::kCostPlus && context.m_bMarkupOn) ||
                      (step.method == SequenceMethod::kCustom &&
                       KeyText(context.m_strCustomProgram.c_str()) == kAlwaysYieldingProgram);
        if (always) {
            std::string why =
                "step " + std::to_string(step.position) + " " + pricing::MethodName(step.method);
            if (step.method == SequenceMethod::kCostPlus) why += " (markup on)";
            if (step.method == SequenceMethod::kCustom)
                why += std::string(" (") + kAlwaysYieldingProgram + ")";
            return why + " always yields first";
        }
    }
    return std::string("the sequence has no ") + pricing::MethodName(method) + " step";
}

// The customers with the methods each never reaches; a customer whose
// working sequence has no step at all is a finding of its own.
std::vector<Customer> ReadCustomers(std::vector<Finding>* findings) {
    std::vector<Customer> customers;
    ForEachRecord("CUST.DB", [&](const RecordFields& r) {
        customers.push_back({KeyText(r.Text("m_customerNumber")),
                             KeyText(r.Text("m_chainCode")),
                             KeyText(r.Text("m_customerGroup")),
                             {}});
    });
    frame::CallEnvironment call;
    for (Customer& c : customers) {
        if (!pricing::LoadCustomerPricingContext(call.Env(), c.number.c_str())) continue;
        if (pricing::WorkingSteps(call.Env().customer).empty())
            findings->push_back(
                {kNoSequence, "CUST.DB", "customer " + c.number,
                 "neither its own pricing sequence, its chain's nor the installation's has a "
                 "step: DefaultPrice finds no price for it"});
        for (SequenceMethod m : {SequenceMethod::kPriceContract, SequenceMethod::kPurchaseContract,
                                 SequenceMethod::kSpecialPrice}) {
            std::string why = Blocker(call.Env().customer, m);
            if (!why.empty()) c.blocked[m] = why;
        }
    }
    return customers;
}

// Keys a rule is limited by: blank means any.
struct Reach {
    std::string customer, chain, group;
    bool Fits(const Customer& c) const {
        return (customer.empty() || customer == c.number) && (chain.empty() || chain == c.chain) &&
               (group.empty() || group == c.group);
    }
};

// The finding for a rule that reaches reached (customers fitting its keys):
// none when some customer gets to its method.
void Judge(const char* table, const std::string& record,
           const std::vector<const Customer*>& reached, SequenceMethod method,
           std::vector<Finding>* findings) {
    if (reached.empty()) {
        findings->push_back({kUnreachable, table, record,
                             "no customer in CUST.DB fits its customer, group and chain"});
        return;
    }
    std::map<std::string, std::vector<std::string>> reasons;
    for (const Customer* c : reached) {
        auto it = c->blocked.find(method);
        if (it == c->blocked.end()) return;
        reasons[it->second].push_back(c->number);
    }
    std::string why;
    for (const auto& [reason, numbers] : reasons) {
        std::string who;
        for (size_t i = 0; i < numbers.size() && i < 5; ++i) who += (i ? ", " : "") + numbers[i];
        if (numbers.size() > 5) who += " and " + std::to_string(numbers.size() - 5) + " more";
        why += (why.empty() ? "" : "; ") + who + ": " + reason;
    }
    findings->push_back({kPricedPast, table, record, why});
}

std::vector<const Customer*> Fitting(const std::vector<Customer>& customers, const Reach& reach) {
    std::vector<const Customer*> fit;
    for (const Customer& c : customers)
        if (reach.Fits(c)) fit.push_back(&c);
    return fit;
}

std::string KeysText(const Reach& reach) {
    std::string text;
    if (!reach.customer.empty()) text += " customer " + reach.customer;
    if (!reach.chain.empty()) text += " chain " + reach.chain;
    if (!reach.group.empty()) text += " group " + reach.group;
    return text;
}

// The customers a special reaches: every customer without a special number
// or with a header for all customers (less those its list excludes); else
// those its customer list includes. Null when its header is missing (the
// special never applies; not this check's finding).
bool SpecialReach(const std::string& number, const std::map<std::string, bool>& allCustomers,
                  const std::multimap<std::string, std::pair<Reach, bool>>& lists,
                  const std::vector<Customer>& customers, std::vector<const Customer*>* reached) {
    if (number.empty()) {
        for (const Customer& c : customers) reached->push_back(&c);
        return true;
    }
    auto header = allCustomers.find(number);
    if (header == allCustomers.end()) return false;
    auto [begin, end] = lists.equal_range(number);
    for (const Customer& c : customers) {
        // The first list entry that fits, customer before chain before group.
        const std::pair<Reach, bool>* entry = nullptr;
        int rank = 4;
        for (auto it = begin; it != end; ++it) {
            const Reach& r = it->second.first;
            int level = !r.customer.empty() ? 1 : !r.chain.empty() ? 2 : 3;
            if (r.Fits(c) && level < rank) {
                rank = level;
                entry = &it->second;
            }
        }
        bool applies = header->second ? (!entry || entry->second) : entry != nullptr;
        if (applies) reached->push_back(&c);
    }
    return true;
}

}  // namespace

void AuditRuleReach(std::vector<Finding>* findings) {
    const std::vector<Customer> customers = ReadCustomers(findings);

    ForEachRecord("PCONT.DB", [&](const RecordFields& r) {
        Reach reach{KeyText(r.Text("m_customerNumber")), KeyText(r.Text("m_chainCode")),
                    KeyText(r.Text("m_groupCode"))};
        Judge("PCONT.DB",
              "contract " + r.Text("m_contractNumber") + KeysText(reach) + " item " +
                  r.Text("m_itemCode") + " " + r.Text("m_unit"),
              Fitting(customers, reach), SequenceMethod::kPriceContract, findings);
    });
    ForEachRecord("PRCHCONT.DB", [&](const RecordFields& r) {
        Reach reach{KeyText(r.Text("m_customerNumber")), KeyText(r.Text("m_chainCode")), ""};
        Judge("PRCHCONT.DB",
              "purchase contract " + r.Text("m_contractNumber") + KeysText(reach) + " item " +
                  r.Text("m_itemCode") + " " + r.Text("m_unit"),
              Fitting(customers, reach), SequenceMethod::kPurchaseContract, findings);
    });

    std::map<std::string, bool> allCustomers;
    ForEachRecord("SPCLHDR.DB", [&](const RecordFields& r) {
        allCustomers[KeyText(r.Text("m_specialNumber"))] = r.Number("m_bAllCustomers") != 0;
    });
    std::multimap<std::string, std::pair<Reach, bool>> lists;
    ForEachRecord("SPCLCST.DB", [&](const RecordFields& r) {
        lists.emplace(
            KeyText(r.Text("m_specialNumber")),
            std::make_pair(Reach{KeyText(r.Text("m_customerNumber")),
                                 KeyText(r.Text("m_chainCode")), KeyText(r.Text("m_groupCode"))},
                           r.Number("m_bInclude") != 0));
    });
    ForEachRecord("SPECIAL.DB", [&](const RecordFields& r) {
        std::string number = KeyText(r.Text("m_specialNumber"));
        std::vector<const Customer*> reached;
        if (!SpecialReach(number, allCustomers, lists, customers, &reached)) return;
        Judge("SPECIAL.DB",
              "special" + (number.empty() ? "" : " " + number) + " item " + r.Text("m_itemNumber") +
                  " " + r.Text("m_unit"),
              reached, SequenceMethod::kSpecialPrice, findings);
    });

    // A quote loses to a price contract when contract prices may not be
    // overridden: it is priced past when such a contract prices every line
    // it reaches (asked of DefaultPrice itself).
    if (AllowContractEdit()) return;
    ForEachRecord("MNPRICE.DB", [&](const RecordFields& r) {
        Reach reach{KeyText(r.Text("m_customerNumber")), KeyText(r.Text("m_chainCode")),
                    KeyText(r.Text("m_groupCode"))};
        std::vector<const Customer*> reached = Fitting(customers, reach);
        const std::string record =
            "quote" + KeysText(reach) + " item " + r.Text("m_itemNumber") + " " + r.Text("m_unit");
        if (reached.empty()) {
            findings->push_back({kUnreachable, "MNPRICE.DB", record,
                                 "no customer in CUST.DB fits its customer, group and chain"});
            return;
        }
        for (const Customer* c : reached) {
            tool::LineRequest request;
            request.customer = c->number;
            request.item = r.Text("m_itemNumber");
            request.unit = r.Text("m_unit");
            tool::PricedLine line = tool::PriceLine(request, false);
            if (line.status != 0 || !line.block.contractFlag) return;
        }
        findings->push_back(
            {kPricedPast, "MNPRICE.DB", record,
             "a price contract prices every line it reaches, and contract prices may not be "
             "overridden (AllowContractEdit is off)"});
    });
}

}  // namespace desk
