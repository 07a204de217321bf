#include "pricing/SpecialPrice.h"

#include <ctime>
#include <string>

#include "pricing/RequestText.h"
#include "store/DateText.h"
#include "tables/CSpecialCustDB.h"
#include "tables/CSpecialDB.h"
#include "tables/CSpecialHdrDB.h"

namespace pricing {

namespace {

constexpr int64_t kNoDate = -1;

// A start time that lies before now; no start time counts as the start of
// 1970-01-03, local time.
bool StartedBefore(int64_t startTime, int64_t now) {
    if (startTime != kNoDate) return startTime < now;
    return store::CompareLocalTime(1970, 1, 3, 0, 0, 0, now) < 0;
}

// An end time that lies before now; no end time never does.
bool EndedBefore(int64_t endTime, int64_t now) { return endTime != kNoDate && endTime < now; }

// An end time that lies after now; no end time always does.
bool RunsPast(int64_t endTime, int64_t now) { return endTime == kNoDate || endTime > now; }

// The party asking for specials.
struct Party {
    std::string customer;  // 6
    std::string chain;     // 4, blanks for none
    std::string group;     // 8
};

// The header and customer list tables, opened when a special first names a
// header and kept for the rest of the walk; a table that does not open is
// tried again for the next special.
class SpecialCheck {
  public:
    SpecialCheck(const Party& party, int64_t now, Trace* trace)
        : m_party(party), m_now(now), m_trace(trace) {}

    // Whether the special with this number (not blank) applies to the party.
    bool Admits(const CString& specialNumber) {
        CSpecialHdr header;
        int rc = Open(m_headers);
        if (rc == 0) rc = m_headers.FindHeader(specialNumber, header);
        if (rc != 0) {
            if (m_trace)
                m_trace->Note("header '%s': status %d, special does not apply",
                              specialNumber.c_str(), rc);
            return false;
        }
        if (!StartedBefore(header.m_startTime, m_now) || EndedBefore(header.m_endTime, m_now)) {
            if (m_trace)
                m_trace->Note("header '%s' not in force (start %lld, end %lld)",
                              specialNumber.c_str(), static_cast<long long>(header.m_startTime),
                              static_cast<long long>(header.m_endTime));
            return false;
        }
        if (Open(m_list) != 0) {
            if (m_trace)
                m_trace->Note("no customer list; all customers: %s",
                              header.m_bAllCustomers ? "yes" : "no");
            return header.m_bAllCustomers;
        }
        CSpecialCust entry;
        bool listed = Listed(specialNumber, entry);
        if (!header.m_bAllCustomers) return listed;
        return !listed || entry.m_bInclude;
    }

  private:
    template <class Table>
    static int Open(Table& table) {
        return table.IsOpen() ? 0 : table.Open();
    }

    // The party's entry in the list: the customer's, else the chain's (when
    // there is a chain), else the group's.
    bool Listed(const CString& number, CSpecialCust& entry) {
        const char* n = number.c_str();
        CString keys[3] = {
            CSpecialCustDB::MakeListKey(m_party.customer.c_str(), "", "", n),
            CSpecialCustDB::MakeListKey("", m_party.chain.c_str(), "", n),
            CSpecialCustDB::MakeListKey("", "", m_party.group.c_str(), n),
        };
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && IsBlank(m_party.chain)) continue;
            int rc = m_list.FindByListKey(keys[i], entry);
            if (m_trace) m_trace->Note("list key '%s': status %d", keys[i].c_str(), rc);
            if (rc == 0) return true;
        }
        return false;
    }

    const Party& m_party;
    int64_t m_now;
    Trace* m_trace;
    CSpecialHdrDB m_headers;
    CSpecialCustDB m_list;
};

}  // namespace

int CalcSpecialPrice(SpecialPriceData* request) { return CalcSpecialPrice(request, nullptr); }

int CalcSpecialPrice(SpecialPriceData* request, Trace* trace) {
    return CalcSpecialPriceAt(request, static_cast<int64_t>(std::time(nullptr)), trace);
}

int CalcSpecialPriceAt(SpecialPriceData* request, int64_t now, Trace* trace) {
    if (!request) return -1;
    request->dealAmount = 0;
    request->specialFound = 0;
    request->dealFound = 0;
    std::string item = FieldText(request->itemNumber, true);
    std::string unit = FieldText(request->unit, true);
    Party party{FieldText(request->customerNumber, true), FieldText(request->chainCode, true),
                FieldText(request->groupCode, true)};

    CSpecialDB specials;
    CSpecial special;
    int rc = specials.Open();
    if (rc == 0) rc = specials.FindFirst(item.c_str(), unit.c_str(), true, special);
    if (trace) trace->Note("specials of '%s' '%s': status %d", item.c_str(), unit.c_str(), rc);

    SpecialCheck check(party, now, trace);
    while (rc == 0 && FixedText(special.m_itemNumber.str(), 12) == item &&
           FixedText(special.m_unit.str(), 3) == unit) {
        CString number = special.m_specialNumber;
        bool applies = false;
        if (!RunsPast(special.m_endTime, now)) {
            if (trace)
                trace->Note("special '%s' ended (%lld)", number.c_str(),
                            static_cast<long long>(special.m_endTime));
        } else if (special.m_bRestricted && !request->includeRestricted) {
            if (trace) trace->Note("special '%s' restricted", number.c_str());
        } else {
            applies = IsBlank(number.str()) || check.Admits(number);
        }
        if (applies) {
            request->restricted = special.m_bRestricted ? 1 : 0;
            if (special.m_bSpecialPrice) {
                request->specialFound = 1;
                request->specialPrice = special.m_specialAmount;
            } else {
                request->dealFound = 1;
                request->dealAmount += special.m_specialAmount;
            }
            if (trace)
                trace->Note("special '%s' applies: %s %.4f", number.c_str(),
                            special.m_bSpecialPrice ? "price" : "deal", special.m_specialAmount);
        }
        rc = specials.FindNext(CSpecialDB::kItemKey, true, special);
    }
    return 0;
}

}  // namespace pricing
