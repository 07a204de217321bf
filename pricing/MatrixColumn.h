// The column of the pricing matrix that a price code names for an item
// unit: the price code (PRICECD.DB) gives the column number, the item unit's
// matrix code the row (a PRICING.DB record), and the column holds a value and
// a method letter; the row holds the cost letter.
#ifndef TARVEL_PRICING_MATRIXCOLUMN_H
#define TARVEL_PRICING_MATRIXCOLUMN_H

#include "pricing/Trace.h"
#include "tables/CPriceCodeDB.h"
#include "tables/CPricingDB.h"
#include "tarvel/CString.h"

namespace pricing {

struct MatrixColumn {
    float value = 0.0f;
    char methodLetter = ' ';
    char costLetter = ' ';
};

// Fills column from column number k of the matrix record row: the column's
// value and method letter and the row's cost letter. False, column
// untouched, when k lies outside 1 to 20 (it names no column of the row).
bool ReadMatrixColumn(const CPricing& row, int k, MatrixColumn& column);

// Fills column from priceCode and matrixCode. False, column untouched, when
// PRICECD.DB or PRICING.DB cannot be opened, the price code or the matrix
// record is missing, or the code's matrix column lies outside 1 to 20 (it
// names no column of the record).
bool FindMatrixColumn(const char* priceCode, const CString& matrixCode, MatrixColumn& column,
                      Trace* trace);

// FindMatrixColumn for a price code whose record the caller has read
// already in this call (code, found for priceCode): the same answer and
// the same notes, without reading PRICECD.DB again.
bool FindMatrixColumnOf(const char* priceCode, const CPriceCode& code, const CString& matrixCode,
                        MatrixColumn& column, Trace* trace);

}  // namespace pricing

#endif
