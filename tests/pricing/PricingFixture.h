// Test helpers for the pricing methods: a fresh data folder per test, the
// process-wide parameters and customer context set to a known state, update
// lines for the small tables (applied with the same driver as `tarvel load`),
// and record insertion through the table classes for the wide ones.
#ifndef TARVEL_TESTS_PRICING_PRICINGFIXTURE_H
#define TARVEL_TESTS_PRICING_PRICINGFIXTURE_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "frame/SystemParameters.h"
#include "pricing/CustomerContext.h"
#include "pricing/Trace.h"
#include "tables/CItemUnitDB.h"
#include "tarvel/tarvel.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFolder.h"
#include "tests/support/UpdateFiles.h"

namespace tarvel_test {

// One update line of `length` bytes with its newline last; fields are put
// at their columns over blanks.
class UpdateLine {
  public:
    explicit UpdateLine(size_t length) : m_line(length - 1, ' ') { m_line += '\n'; }
    UpdateLine& Text(size_t column, std::string_view text) {
        m_line.replace(column, text.size(), text);
        return *this;
    }
    // A number in `width` columns and its sign column after them.
    UpdateLine& Number(size_t column, double value, int width = 10) {
        char text[32];
        std::snprintf(text, sizeof text, "%*.4f%c", width, std::fabs(value), value < 0 ? '-' : ' ');
        return Text(column, text);
    }
    operator std::string() const { return m_line; }

  private:
    std::string m_line;
};

// A ROUND.DB line: code, increment in cents (may be negative), ceiling.
inline std::string RoundLine(char code, int increment, bool ceiling) {
    char text[16];
    std::snprintf(text, sizeof text, "%05d%c", std::abs(increment), increment < 0 ? '-' : ' ');
    return UpdateLine(19)
        .Text(0, std::string(1, code))
        .Text(1, "RULE")
        .Text(11, text)
        .Text(17, ceiling ? "Y" : "N");
}

// A PRICECD.DB line: code, matrix column, market level.
inline std::string PriceCodeLine(std::string_view code, int column, int level = 1) {
    char number[16];
    UpdateLine line(42);
    std::snprintf(number, sizeof number, "%05d", column);
    line.Text(2, number).Text(7, "CODE");
    std::snprintf(number, sizeof number, "%05d", level);
    return line.Text(32, number).Text(37, code);
}

// Collects trace notes.
class NoteList : public pricing::Trace {
  public:
    std::string all;

  protected:
    void Write(std::string_view note) override {
        all += note;
        all += '\n';
    }
};

class PricingTest : public ::testing::Test {
  protected:
    // Every method in the working sequence; freight not added; quotes seen
    // and not editable; no customer held.
    void SetUp() override {
        Param()->m_costLevel = 3;
        Param()->m_bAddFreight = false;
        Param()->m_bEnableMatrixPlus = false;
        Param()->m_bEditQuote = false;
        Param()->m_seqCostPlus = 1;
        Param()->m_seqPurchaseContract = 2;
        Param()->m_seqPriceContract = 3;
        Param()->m_seqMarket = 4;
        Param()->m_seqSpecial = 5;
        Param()->m_seqLastMargin = 6;
        Param()->m_seqMatrix = 7;
        Param()->m_seqCustom = -1;
        Param()->m_seqCount = 7;
        Param()->m_strCustomProgram = "";
        ResetContext();
        Context().m_bProductLineMarkup = false;
    }

    // Applies update text to Table (its file created when missing) as `tarvel
    // load` does; the run must report nothing.
    template <class Table>
    void Load(const std::string& text, int version = 1026) {
        for (const std::string& message : ApplyUpdateText<Table>(m_folder, text, version))
            ADD_FAILURE() << message;
    }

    // Inserts record through Table's insert operation (the file created when missing).
    template <class Table, class Record>
    void Insert(int (Table::*insert)(Record&), Record record) {
        InsertRecord(insert, std::move(record));
    }

    // An item unit I1/CS: S cost 10, O cost 8, A cost 7, I cost 9, freight
    // 1, alternate costs 6 and 5, matrix code MX, no rounding rule.
    static CItemUnit Unit() {
        CItemUnit unit;
        unit.m_itemNumber = "I1";
        unit.m_unit = "CS";
        unit.m_salesCost = 10;
        unit.m_costO = 8;
        unit.m_costA = 7;
        unit.m_costI = 9;
        unit.m_freight = 1;
        unit.m_altCost = 6;
        unit.m_altCost2 = 5;
        unit.m_matrixCode = "MX";
        return unit;
    }

    // A deviated cost block in force: I 3, O 2, S 4.
    static DeviatedCostData Deviated() {
        DeviatedCostData dev{};
        dev.found = 1;
        dev.costI = 3;
        dev.costO = 2;
        dev.costS = 4;
        return dev;
    }

    TestFolder m_folder;
};

}  // namespace tarvel_test

#endif
