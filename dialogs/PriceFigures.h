// The figures of the price selection dialog: how keyed texts are read, how a
// margin and a price follow from each other, and how they are shown.
#ifndef TARVEL_DIALOGS_PRICEFIGURES_H
#define TARVEL_DIALOGS_PRICEFIGURES_H

#include <string>
#include <string_view>

namespace dialogs {

// The largest amount the dialog works with; keyed numbers and computed
// prices are held within +-kMaxAmount (so they fit the host's floats).
inline constexpr double kMaxAmount = 99999999.99;
// The highest margin that can be keyed, in percent.
inline constexpr double kMaxMargin = 99.99;

// text with every character other than a digit, a blank or '.' replaced by
// a blank ("12,50" -> "12 50", "-3" -> " 3").
std::string KeyedText(std::string_view text);

// The leading number of a field's text, blanks and a minus sign allowed
// before it ("  -12.50" -> -12.5, "12 50" -> 12, "1.2.3" -> 1.2, "" -> 0),
// held within +-kMaxAmount however many digits it has.
double FieldNumber(std::string_view text);

// The number that a keyed text gives: FieldNumber of KeyedText(text), so
// never negative ("-3" -> 3).
double KeyedNumber(std::string_view text);

// value held within +-kMaxAmount; not a number gives 0.
double Bounded(double value);

// Whole cents: the whole part of value x 100 + 0.5, divided by 100.
double Cents(double value);

// The sales margin in percent of price over cost, at two decimals: the whole
// part of (1 - cost / price) x 10000 + 0.5, divided by 100; 0 for a price of 0.
double SalesMargin(double price, double cost);

// The price at which cost gives margin (below 100), at whole cents.
double PriceForMargin(double cost, double margin);

// The price field's text: "%9.2f" ("    12.50").
std::string PriceText(double price);
// The margin field's text: "%4.2f" ("16.67", "0.00").
std::string MarginText(double margin);
// The sales cost field's text: "%3.2f".
std::string CostText(double cost);

}  // namespace dialogs

#endif
