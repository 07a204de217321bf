/*
 * Prices one order line by filling a DefaultPriceData block from a LineRequest, calling
 * DefaultPrice and packaging the outcome as a PricedLine. While the call runs, a NoteList can be
 * installed through CallTraceScope to collect the pricing trace. The last store failure is read
 * afterwards to explain a nonzero status. OutputFields, Amount and PricedFields then turn the
 * block into named text fields for the console or JSON.
 */
#include "tools/LinePricing.h"

#include <cstdio>
#include <string_view>

#include "pricing/CallTrace.h"
#include "pricing/DefaultPrice.h"
#include "pricing/MethodCode.h"
#include "pricing/Trace.h"
#include "store/StoreFailure.h"

namespace tool {

namespace {

// Trace sink that keeps each note handed to Write, in the order written, so they can be moved out
// after the call.
class NoteList : public pricing::Trace {
  public:
    std::vector<std::string> notes;

  protected:
    void Write(std::string_view note) override { notes.emplace_back(note); }
};

// Writes text left-aligned and blank-padded to N-1 characters, cut to N-1, and NUL-terminated by
// snprintf. Example for char[7]: "AB" becomes "AB    ", and "ABCDEFGH" becomes "ABCDEF".
template <size_t N>
void Put(char (&field)[N], const std::string& text) {
    std::snprintf(field, N, "%-*.*s", static_cast<int>(N - 1), static_cast<int>(N - 1),
                  text.c_str());
}

// Prints the flag's number, not the character, so 1 becomes "1".
std::string Flag(unsigned char value) { return std::to_string(static_cast<unsigned>(value)); }

}  // namespace

// Checked in this order, so only the first text that is too long is named. Put would cut a longer
// text silently, so callers reject it with this before pricing.
std::string TooLong(const LineRequest& r) {
    if (r.customer.size() > 6) return "--customer";
    if (r.item.size() > 12) return "--item";
    if (r.unit.size() > 3) return "--unit";
    if (r.lastPriceCode.size() > 4) return "--last-price-code";
    return "";
}

PricedLine PriceLine(const LineRequest& request, bool explain) {
    PricedLine line;
    // The block is value-initialized in PricedLine, so every member not set below goes into the
    // call as zero.
    DefaultPriceData& d = line.block;
    Put(d.customerNumber, request.customer);
    Put(d.itemNumber, request.item);
    Put(d.unit, request.unit);
    Put(d.lastPriceCode, request.lastPriceCode);
    d.lastPrice = request.lastPrice;
    d.lastCost = request.lastCost;
    d.lastMarginRequest = request.lastMargin ? 1 : 0;
    d.altCost = request.altCost ? 1 : 0;
    d.sequencePrice = -1;
    d.finalPrice = -1;

    NoteList trace;
    {
        // The braces end the scope right after the call, so the trace is attached only around
        // DefaultPrice; without explain no sink is handed over and notes stay empty.
        pricing::CallTraceScope scope(explain ? &trace : nullptr);
        line.status = DefaultPrice(&d);
    }
    line.notes = std::move(trace.notes);
    store::StoreFailureNote failure = store::LastStoreFailure();
    // Both conditions are needed: a nonzero status with no store failure, such as -1 for an
    // unknown item unit, leaves storeFailure empty.
    if (line.status != 0 && failure.status != 0) {
        line.storeFailure = "reading " + std::string(failure.table.c_str()) +
                            " failed with status " + std::to_string(failure.status);
        if (explain) line.notes.push_back(line.storeFailure + ": no price");
    }
    // Starts-with test; the last note carrying kReachedNote wins, with that prefix stripped.
    // Without explain there are no notes, so how stays empty.
    for (const std::string& note : line.notes)
        if (note.rfind(pricing::kReachedNote, 0) == 0)
            line.how = note.substr(pricing::kReachedNote.size());
    return line;
}

std::string TraceText(const std::vector<std::string>& notes) {
    std::string text;
    for (const std::string& note : notes) text += note + "\n";
    return text;
}

std::vector<std::pair<std::string, std::string>> PricedFields(const PricedLine& line,
                                                              bool explain) {
    std::vector<std::pair<std::string, std::string>> fields = OutputFields(line.block);
    // The trace goes in as one field, its notes joined with line ends.
    if (explain) fields.emplace_back("explain", TraceText(line.notes));
    return fields;
}

// Formats four decimals, then drops trailing zeros down to two. Example: 12.5 gives "12.5000",
// trimmed to "12.50"; 1.2345 stays whole; -1 gives "-1.00".
std::string Amount(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", value);
    std::string s = text;
    size_t point = s.find('.');
    while (point != std::string::npos && s.size() > point + 3 && s.back() == '0') s.pop_back();
    return s;
}

// Names are the block's member names and the order is fixed, so text and JSON output list fields
// alike.
std::vector<std::pair<std::string, std::string>> OutputFields(const DefaultPriceData& d) {
    return {
        {"finalPrice", Amount(d.finalPrice)},
        {"methodCode", pricing::MethodCodeText(d.methodCode)},
        {"sequencePrice", Amount(d.sequencePrice)},
        {"quotePrice", Amount(d.quotePrice)},
        {"quoteMethodCode", pricing::MethodCodeText(d.quoteMethodCode)},
        {"specialPrice", Amount(d.specialPrice)},
        {"dealAmount", Amount(d.dealAmount)},
        {"allowanceAmount", Amount(d.allowanceAmount)},
        {"contractFlag", Flag(d.contractFlag)},
        {"specialFlag", Flag(d.specialFlag)},
        {"dealFlag", Flag(d.dealFlag)},
        {"allowanceFlag", Flag(d.allowanceFlag)},
        {"devAmountsFlag", Flag(d.devAmountsFlag)},
        {"devAmount[0]", Amount(d.devAmount[0])},
        {"devAmount[1]", Amount(d.devAmount[1])},
        {"devAmount[2]", Amount(d.devAmount[2])},
        {"lineFlag", Flag(d.lineFlag)},
        {"lineCost", Amount(d.lineCost)},
        {"lineCostI", Amount(d.lineCostI)},
        {"lineCostO", Amount(d.lineCostO)},
        {"lastMarginPct", Amount(d.lastMarginPct)},
        {"costChangePct", Amount(d.costChangePct)},
        {"refMarkupPct", Amount(d.refMarkupPct)},
    };
}

}  // namespace tool
