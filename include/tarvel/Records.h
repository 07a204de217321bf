// Records that cross between the host and the library.
#ifndef TARVEL_RECORDS_H
#define TARVEL_RECORDS_H

#include <cstdint>
#include <ctime>

#include "tarvel/CObject.h"
#include "tarvel/CString.h"

#ifndef TARVEL_BOOL_DEFINED
#define TARVEL_BOOL_DEFINED
typedef int BOOL;
#endif

// One unit of measure of an item (ITEMUNIT.DB): the costs prices are built
// from, the ten market-level prices and the rounding code. A host may hand
// its own object to the pricing exports; the member order is fixed.
class CItemUnit : public CObject {
  public:
    CString m_unitKey10;
    CString m_itemNumber;
    CString m_unitDescription;
    CString m_matrixCode;
    CString m_unit;
    CString m_levelCode[10];
    CString m_unitText8A, m_unitText8B, m_unitText8C, m_unitText8D;
    CString m_unitText20A, m_unitText20B;
    bool m_keepHistory = false, m_unitFlagB = false, m_unitFlagC = false;
    char m_unitKeyChar = ' ';
    char m_roundingCode = ' ';
    int32_t m_unitNumber = 0;
    float m_unitAmountA = 0, m_unitAmountB = 0, m_referencePrice = 0, m_freight = 0, m_costA = 0,
          m_costI = 0, m_costO = 0, m_minMargin = 0, m_unitAmountE = 0, m_salesCost = 0,
          m_weight = 0, m_altCost = 0, m_altCost2 = 0, m_minPrice = 0, m_unitAmountG = 0,
          m_unitAmountH = 0, m_unitAmountI = 0;
    float m_levelPrice[10] = {};
    float m_unitAmountJ = 0;
};

// A price contract (PCONT.DB) for a customer, a customer group within a
// chain, or a chain.
class CPriceContract : public CObject {
  public:
    CString m_contractNumber, m_customerNumber, m_chainCode, m_itemCode, m_unit, m_priceCode,
        m_groupCode;
    char m_costLetter = 0;
    char m_methodLetter = 0;
    char m_costType = 'I';
    BOOL m_bFixedPrice = 0;
    float m_costI = 0, m_costO = 0, m_value = 0, m_cost = 0, m_fixedPrice = 0;
    int64_t m_startDate = 0;
    int64_t m_endDate = 0;

    // The start date for comparisons: 1970-01-01 01:01:01 local time in place of no date (-1).
    int64_t StartDate() const {
        return m_startDate == -1 ? LocalTime(1970, 1, 1, 1, 1, 1) : m_startDate;
    }
    // The end date for comparisons: 2037-12-31 23:59:59 local time in place of no date (-1).
    int64_t EndDate() const {
        return m_endDate == -1 ? LocalTime(2037, 12, 31, 23, 59, 59) : m_endDate;
    }

  private:
    static int64_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_sec = second;
        t.tm_isdst = -1;
        return static_cast<int64_t>(std::mktime(&t));
    }
};

// A price quote or manual price (MNPRICE.DB).
class CManualPrice : public CObject {
  public:
    CString m_customerNumber, m_chainCode, m_groupCode, m_itemNumber, m_unit, m_quoteNumber;
    int32_t m_number = 0;
    char m_code = ' ';
    char m_methodLetter = ' ';
    float m_value = 0;
    CString m_priceCode;
    bool m_bNoQuote = false;
};

#endif  // TARVEL_RECORDS_H
