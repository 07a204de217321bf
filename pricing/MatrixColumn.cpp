/*
 * Looks up a pricing matrix cell: the price code's record supplies the column number, the matrix
 * code selects the PRICING.DB row, and ReadMatrixColumn copies the column's value and method
 * letter plus the row's cost letter. FindMatrixColumn reads the price code itself, while
 * FindMatrixColumnOf reuses a record the caller holds and notes status 0 so both paths trace
 * alike.
 */
#include "pricing/MatrixColumn.h"

#include "tables/CPriceCodeDB.h"
#include "tables/CPricingDB.h"

namespace pricing {

bool ReadMatrixColumn(const CPricing& row, int k, MatrixColumn& column) {
    // Columns are numbered from 1, so k indexes the row's arrays at k - 1; k = 20 reads index 19.
    if (k < 1 || k > CPricing::kColumns) return false;
    column.value = row.m_value[k - 1];
    column.methodLetter = row.m_methodLetter[k - 1];
    column.costLetter = row.m_costLetter;
    return true;
}

namespace {

// The column that code names of the matrix record matrixCode.
bool ColumnOfRow(const CPriceCode& code, const CString& matrixCode, MatrixColumn& column,
                 Trace* trace) {
    CPricingDB matrix;
    CPricing row;
    int rc = matrix.Open();
    if (rc == 0) rc = matrix.GetPricing(matrixCode, row);
    if (trace) trace->Note("matrix record '%s': status %d", matrixCode.c_str(), rc);
    // A failed open or missing row returns here, before column is written.
    if (rc != 0) return false;

    int k = code.m_matrixColumn;
    if (!ReadMatrixColumn(row, k, column)) {
        if (trace) trace->Note("matrix column %d names no column", k);
        return false;
    }
    if (trace)
        trace->Note("matrix column %d: value %.4f, method '%c', cost letter '%c'", k, column.value,
                    column.methodLetter, column.costLetter);
    return true;
}

}  // namespace

bool FindMatrixColumn(const char* priceCode, const CString& matrixCode, MatrixColumn& column,
                      Trace* trace) {
    CPriceCodeDB codes;
    CPriceCode code;
    int rc = codes.Open();
    if (rc == 0) rc = codes.GetPriceCode(priceCode, code);
    if (trace) trace->Note("price code '%s': status %d", priceCode, rc);
    if (rc != 0) return false;
    return ColumnOfRow(code, matrixCode, column, trace);
}

bool FindMatrixColumnOf(const char* priceCode, const CPriceCode& code, const CString& matrixCode,
                        MatrixColumn& column, Trace* trace) {
    if (trace) trace->Note("price code '%s': status %d", priceCode, 0);
    return ColumnOfRow(code, matrixCode, column, trace);
}

}  // namespace pricing
