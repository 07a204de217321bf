/*
 * Writes a cost as letters of a ten-character code word. The code word and the reverse flag are
 * process-wide and are loaded from CONTROL.DB on the first EncodeCost after start or after
 * ResetCostCode. ENCODE_STATUS chooses how costs show: OFF gives blanks, NORMAL gives plain
 * digits, ENCODE or a missing status reads INV_CONTROL.COST_CODE, and any other value gives digits
 * read backwards.
 */
#include "tables/CostCode.h"

#include <cmath>
#include <cstdlib>

#include "tables/CControlDB.h"

namespace {

// Empty means not loaded yet, which is the test EncodeCost makes before loading.
CString g_codeWord;
bool g_reverse = false;

void LoadCodeWord() {
    CControlDB table;
    g_reverse = false;
    if (table.Open() != 0) {
        g_codeWord = "VADAZIDADO";
        return;
    }
    CControl status;
    bool readCostCode = true;
    if (table.GetValue(status, "ENCODE_STATUS") == 0) {
        const CString& value = status.m_strValue;
        if (value == "OFF") {
            g_codeWord = CString(' ', 10);
            readCostCode = false;
        } else if (value == "NORMAL") {
            g_codeWord = "1234567890";
            readCostCode = false;
        } else if (value != "ENCODE") {
            g_codeWord = "1234567890";
            g_reverse = true;
            readCostCode = false;
        }
    }
    if (readCostCode) {
        CControl code;
        if (table.GetValue(code, "INV_CONTROL.COST_CODE") == 0)
            g_codeWord = code.m_strValue.Left(10);
        else
            g_codeWord = "VADAZIDADO";
    }
    table.Close();
}

}  // namespace

void ResetCostCode() {
    g_codeWord.Empty();
    g_reverse = false;
}

CString EncodeCost(float value, bool decimals, bool showPoint) {
    if (g_codeWord.IsEmpty()) LoadCodeWord();
    if (!std::isfinite(value)) return "?";
    CString formatted;
    // Whole units are clamped to ±2e9 before the int cast so that the conversion stays in int
    // range.
    if (decimals)
        formatted.Format("%3.2f", static_cast<double>(value));
    else
        formatted.Format("%2.2d",
                         static_cast<int>(std::trunc(std::fmax(std::fmin(value, 2e9), -2e9))));
    CString code;
    int n = formatted.GetLength();
    for (int k = 0; k < n; ++k) {
        // Reversed reading walks from the end, so "12.50" is coded as "05.21" would be.
        char c = formatted[g_reverse ? n - 1 - k : k];
        if (c == '-') {
            code += '-';
        } else if (c == '.') {
            if (showPoint) code += '.';
        } else if (c >= '0' && c <= '9') {
            // '1' maps to index 0 and '9' to index 8, while '0' maps to the tenth letter (index
            // 9). With "1234567890", 12.5 with decimals becomes "12.50" and codes as "1250", or as
            // "12.50" with showPoint.
            int index = c == '0' ? 9 : c - '1';
            if (index < g_codeWord.GetLength()) code += g_codeWord[index];
        }
    }
    return code;
}
