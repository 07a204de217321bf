// The cost code: a cost written as letters of the installation's ten-letter
// code word (digit 1 is the first letter, ..., 9 the ninth, 0 the tenth), so
// that the price dialog can show costs without figures.
#ifndef TARVEL_TABLES_COSTCODE_H
#define TARVEL_TABLES_COSTCODE_H

#include "tarvel/CString.h"

// The code of value: with decimals two decimals ("%3.2f"), else whole units
// ("%2.2d" of the value cut toward zero); showPoint keeps the decimal point.
// The code word is read from CONTROL.DB at the first call of the process
// (ENCODE_STATUS, INV_CONTROL.COST_CODE) and kept; "VADAZIDADO" when the
// table does not open or names none. A digit beyond a short code word shows
// nothing. A value that is not finite codes as "?".
CString EncodeCost(float value, bool decimals, bool showPoint);

// Forgets the code word so that the next call reads it again (tests).
void ResetCostCode();

#endif
