// The fixed-point conversion of a number: the decimal digits of the number
// rounded to a number of decimals, the position of the decimal point and the
// sign, in the manner of the run-time library's _fcvt.
//
//   12.5    with 12 decimals: digits "12500000000000", point 2
//   0.05    with 12 decimals: digits "50000000000", point -1
//   1e-10   with 12 decimals: digits "100", point -9
//   0       (or anything that rounds to 0): digits "000000000000", point 0
//
// Leading zeros are never part of the digits, except for a number that
// rounds to 0, whose digits are the zeros of the decimals. The sign is that
// of the rounded number (a number that rounds to 0 is not negative).
#ifndef TARVEL_DIALOGS_FIXEDDIGITS_H
#define TARVEL_DIALOGS_FIXEDDIGITS_H

#include <string>

struct FixedDigits {
    std::string digits;
    int point = 0;  // digits before the decimal point; negative: zeros after it first
    bool negative = false;
};

// value rounded to decimals (0 to 17) places; value must be finite.
FixedDigits ToFixedDigits(double value, int decimals);

#endif
