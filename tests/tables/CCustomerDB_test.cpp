// CUST.DB: update lines of both lengths, the stored image, lookups, the
// refreshing update and the export line.
#include "tables/CCustomerDB.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/TestFolder.h"
#include "tests/tables/ColumnLine.h"
#include "tests/tables/SameMembers.h"

using tarvel_test::ApplyUpdate;
using tarvel_test::ColumnLine;
using tarvel_test::ExportAll;

namespace {

// The long line is seven columns longer than the short one: the last-margin flag at 615 and the
// six-column integer at 616, which FullLine writes only into the long line.
constexpr int kLongLine = 623;   // versions 777 and later
constexpr int kShortLine = 616;  // versions below 777

// An integer of five columns and its sign column, as the export writes it.
void Int(ColumnLine& line, size_t column, int value) {
    // The buffer holds the six characters and the terminator; for example 42 gives "   42 " and -7
    // gives "    7-".
    char text[16];
    std::snprintf(text, sizeof text, "%5d%c", std::abs(value), value < 0 ? '-' : ' ');
    line.Put(column, text);
}

// A customer line with a distinct value in every column that the line
// carries, each written the way the export writes it (so that the export of
// the loaded customer gives this line back).
std::string FullLine(int length) {
    ColumnLine l(static_cast<size_t>(length));
    l.Put(0, "1 MAIN STREET").Put(25, "SUITE 200").Put(50, "BUILDING C");
    // Each bracket names the m_custAmount slot that the column fills, so slot order is not column
    // order: column 130 is [0], 119 is [1] and 75 is [2].
    l.Amount(75, 100.25).Amount(86, -200.5).Amount(97, 3).Amount(108, 4);  // [2] [3] [4] [5]
    l.Amount(119, 1.5).Amount(130, 0.75);                                  // [1] [0]
    l.Put(141, "JANE DOE").Put(161, "YNY").Put(164, "CH01").Put(168, "SPRINGFIELD");
    l.Put(183, "L1").Put(188, "L3").Put(193, "L5").Put(198, "ab");
    l.Amount(200, 12.34).Put(211, "FYEG");
    Int(l, 215, 42);
    l.Put(221, "Y").Put(222, "REF3").Put(230, "N");
    Int(l, 231, -7);
    l.Put(237, "C00001");
    Int(l, 243, 123);
    l.Put(249, "Y").Put(250, "TEXT10").Put(260, "REF1").Put(268, "5551234567").Put(278, "Y");
    l.Put(279, "REF5").Put(287, "REF4").Put(295, "TEXTD").Put(306, "REF0").Put(314, "REF2");
    l.Amount(322, 15).Put(333, "Acme Foods").Put(358, "TEXTB").Amount(366, 1000);
    // These columns are m_custCode4List slots 0, 2 and 4; slots 1, 3 and 5 come from columns 183,
    // 188 and 193.
    l.Put(377, "L0").Put(382, "L2").Put(387, "L4").Put(392, "NY");
    l.Put(394, "OFFICE").Put(414, "FAX").Put(434, "3125550100").Put(444, "3125550199");
    l.Amount(454, 2.5).Put(465, "Y").Put(468, "NA");
    Int(l, 470, 999);
    l.Put(476, "TXC").Put(479, "C3X").Put(482, "BD").Put(484, "C2").Put(488, "YIL").Put(491, "Yx1");
    l.Put(494, "TEXTA").Put(502, "N").Amount(503, 50000).Put(514, "S").Put(517, "Y");
    l.Put(518, "62701-1234");
    l.Amount(528, 100000).Amount(539, 25000).Amount(550, -10).Amount(561, 0);
    l.Put(572, "GROUP001").Put(580, "HMS").Put(583, "TEXT14").Put(597, "P001");
    l.Put(601, "CODE06").Put(607, "T8X");
    // Only the long line gets these two fields. In a short line, column 615 is where the line
    // ends.
    if (length == kLongLine) {
        l.Put(615, "Y");
        Int(l, 616, 77);
    }
    return l;
}

// A customer line with its number and name only.
std::string CustomerLine(const std::string& number, const std::string& name) {
    // Every other column stays blank, so ChangeLineRewritesTheCustomer can see that members
    // missing from the line are cleared.
    return ColumnLine(kLongLine).Put(237, number).Put(333, name);
}

class CustomerTable : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(table.Create("CUST.DB"), 0); }

    // A missing customer fails the test without stopping it, and the default record is returned.
    CCustomer Read(const char* number) {
        CCustomer customer;
        EXPECT_EQ(table.GetCustomer(number, customer), 0) << number;
        return customer;
    }
    bool Exists(const char* number) {
        CCustomer customer;
        return table.GetCustomer(number, customer) == 0;
    }
    // The stored image of a customer.
    std::string Image(const char* number) {
        // The key is padded with blanks to six characters, so "G1" is looked up as "G1    " on key
        // 0.
        char key[7] = {};
        std::snprintf(key, sizeof key, "%-6s", number);
        std::string image(CCustomerDB::kRecordLength, '\0');
        uint16_t length = CCustomerDB::kRecordLength;
        EXPECT_EQ(table.GetEqual(image.data(), &length, key, 0), 0);
        return image;
    }

    tarvel_test::TestFolder folder;
    CCustomerDB table;
};

TEST_F(CustomerTable, LineColumnsReachTheirMembers) {
    EXPECT_TRUE(ApplyUpdate(table, FullLine(kLongLine), 777).empty());
    CCustomer c = Read("C00001");

    // Expected values are listed by slot: [0] is 0.75 from column 130 and [2] is 100.25 from
    // column 75.
    const float amounts[] = {0.75f, 1.5f, 100.25f, -200.5f, 3, 4};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(c.m_custAmount[i], amounts[i]) << i;
    const float limits[] = {100000, 25000, -10, 0};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(c.m_custLimit[i], limits[i]) << i;
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(c.m_custCode4List[i], "L" + std::to_string(i) + "  ") << i;
        EXPECT_EQ(c.m_custRef[i], "REF" + std::to_string(i) + "    ") << i;
    }
    // Ten phone digits from the line are held formatted, so 3125550100 reads back as "(312)
    // 555-0100".
    EXPECT_EQ(c.m_phone[0], "(312) 555-0100");
    EXPECT_EQ(c.m_phone[1], "(312) 555-0199");
    EXPECT_EQ(c.m_phone3, "(555) 123-4567");
    EXPECT_EQ(c.m_phoneLabel[0], "OFFICE              ");
    EXPECT_EQ(c.m_phoneLabel[1], "FAX                 ");
    EXPECT_EQ(c.m_zip, "62701-1234");
    EXPECT_EQ(c.m_custName, "Acme Foods               ");  // case kept
    EXPECT_EQ(c.m_custPrefix, "ab");
    EXPECT_EQ(c.m_chainCode, "CH01");
    EXPECT_EQ(c.m_customerGroup, "GROUP001");
    EXPECT_EQ(c.m_priceCode, "P001");
    EXPECT_EQ(c.m_custCode2, "C2");
    EXPECT_EQ(c.m_custText8, "T8X");  // its three stored characters
    EXPECT_EQ(c.m_custCharA, 'A');
    EXPECT_EQ(c.m_custNumberE, 999);
    EXPECT_EQ(c.m_custByteA, 'x');  // a byte is kept as it is
    EXPECT_EQ(c.m_custNumberA, 42);
    EXPECT_EQ(c.m_custNumberB, -7);
    EXPECT_TRUE(c.m_markupOn);
    EXPECT_FLOAT_EQ(c.m_markupValue, 15);
    EXPECT_FLOAT_EQ(c.m_markupAddOn, 2.5f);
    EXPECT_TRUE(c.m_zeroPrice);
    EXPECT_EQ(c.m_markupMethod, 'M');
    EXPECT_EQ(c.m_markupCost, 'S');
    EXPECT_EQ(c.m_flagSource, 'S');
    EXPECT_EQ(c.m_custCharH, 'H');
    EXPECT_TRUE(c.m_custFlagG);
    EXPECT_EQ(c.m_custNumberC, 77);
    EXPECT_FALSE(c.m_keepOnRefresh);

    // Where the image keeps them: zip and phones as digits, the text at 328
    // in the three bytes before m_custCharA.
    std::string image = Image("C00001");
    // Offsets into the raw record: the number at 2, the nine zip digits (the dash dropped) at 137,
    // the two ten-digit phones packed together at 166, and markup-on, method and cost as "YMS" at
    // 376.
    EXPECT_EQ(image.substr(2, 6), "C00001");
    EXPECT_EQ(image.substr(137, 9), "627011234");
    EXPECT_EQ(image.substr(166, 20), "31255501003125550199");
    EXPECT_EQ(image.substr(226, 10), "5551234567");
    EXPECT_EQ(image.substr(321, 1), "N");
    EXPECT_EQ(image.substr(323, 4), "P001");
    EXPECT_EQ(image.substr(328, 4), "T8XA");
    EXPECT_EQ(image.substr(376, 3), "YMS");
}

// The line's length follows the file's version; the last two fields come
// with version 777.
TEST_F(CustomerTable, LineLengthFollowsVersion) {
    // The version alone sets the expected line length. A line of the other length gives one format
    // message and no customer, as the last two cases show.
    struct Case {
        int version;
        int lineLength;
        bool applied;
        bool flagG;
        int numberC;
    } cases[] = {
        {776, kShortLine, true, false, 0},
        {777, kLongLine, true, true, 77},
        {777, kShortLine, false, false, 0},  // too short: format message
        {776, kLongLine, false, false, 0},   // column 615 is no line feed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << "/" << c.lineLength);
        // In the first round the customer is not there yet and the delete still answers 0, so each
        // round starts from an empty file.
        ASSERT_EQ(table.DeleteCustomer("C00001"), 0);
        std::vector<std::string> messages = ApplyUpdate(table, FullLine(c.lineLength), c.version);
        // The expected length follows the version even when the line is rejected, because it is
        // set before any line is read.
        EXPECT_EQ(table.GetUpdateLineLength(), c.version < 777 ? kShortLine : kLongLine);
        if (!c.applied) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].rfind("Invalid Record Format at offset ", 0), 0u);
            EXPECT_FALSE(Exists("C00001"));
            continue;
        }
        EXPECT_TRUE(messages.empty());
        CCustomer customer = Read("C00001");
        EXPECT_EQ(customer.m_custFlagG, c.flagG);
        EXPECT_EQ(customer.m_custNumberC, c.numberC);
        EXPECT_EQ(customer.m_custText8, "T8X");
    }
}

TEST_F(CustomerTable, DeleteLines) {
    ASSERT_TRUE(
        ApplyUpdate(table, CustomerLine("C00001", "ONE") + CustomerLine("C00002", "TWO")).empty());
    // Seven characters delete; a customer that is not there is no error.
    EXPECT_TRUE(ApplyUpdate(table, "C00001\nZZZZZZ\n").empty());
    EXPECT_FALSE(Exists("C00001"));
    EXPECT_TRUE(Exists("C00002"));
}

TEST_F(CustomerTable, ChangeLineRewritesTheCustomer) {
    ASSERT_TRUE(ApplyUpdate(table, FullLine(kLongLine)).empty());
    ASSERT_TRUE(ApplyUpdate(table, CustomerLine("C00001", "RENAMED")).empty());
    CCustomer c = Read("C00001");
    EXPECT_EQ(c.m_custName.Left(7), "RENAMED");
    // The chain code comes back as four blanks, not the CH01 of the first load.
    EXPECT_EQ(c.m_chainCode, "    ");  // every member comes from the new line
    EXPECT_FALSE(c.m_markupOn);
}

// Zip and phone: 9 and 10 digits in the record, held formatted.
TEST_F(CustomerTable, ZipAndPhoneForms) {
    struct Case {
        const char* zip;
        const char* phone;
        const char* storedZip;
        const char* storedPhone;
        const char* heldZip;
        const char* heldPhone;
    } cases[] = {
        {"12345-6789", "(123) 456-7890", "123456789", "1234567890", "12345-6789", "(123) 456-7890"},
        {"12345", "456-7890", "12345    ", "4567890   ", "12345-    ", "(456) 789-0   "},
        {"", "", "         ", "          ", "     -    ", "(   )    -    "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zip);
        CCustomer customer;
        customer.m_customerNumber = "Z1";
        customer.m_zip = c.zip;
        customer.m_phone[1] = c.phone;
        // The record is removed before each insert so every case starts from no Z1. The first
        // round removes a customer that is not there and still gets 0.
        ASSERT_EQ(table.DeleteCustomer("Z1"), 0);
        ASSERT_EQ(table.InsertCustomer(customer), 0);
        std::string image = Image("Z1");
        EXPECT_EQ(image.substr(137, 9), c.storedZip);
        EXPECT_EQ(image.substr(176, 10), c.storedPhone);
        CCustomer back = Read("Z1");
        EXPECT_EQ(back.m_zip, c.heldZip);
        EXPECT_EQ(back.m_phone[1], c.heldPhone);
    }
}

TEST_F(CustomerTable, LookupsByEveryKey) {
    ASSERT_TRUE(ApplyUpdate(table, FullLine(kLongLine)).empty());
    struct Case {
        int key;
        const char* text;
        int status;
    } cases[] = {
        {0, "C00001", 0}, {0, "c00001", 0},                            // numbers are upper case
        {0, "C00002", 4}, {1, "Acme Foods", 0}, {1, "ACME FOODS", 4},  // names keep their case
        {2, "ch01", 0},   {3, "GROUP001", 0},   {4, "CH01GROUP001", 0},
        {4, "CH01", 4},   {5, "C00001", 6},     {-1, "C00001", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.text);
        CCustomer customer;
        // "-" marks the record as untouched, so the check below proves that a failed lookup writes
        // nothing into it.
        customer.m_customerNumber = "-";
        ASSERT_EQ(table.GetCustomer(c.text, customer, c.key), c.status);
        EXPECT_EQ(customer.m_customerNumber, c.status == 0 ? "C00001" : "-");
    }
    CCustomer customer;
    // The walk calls reject an unknown key number with the same 6 as GetCustomer.
    EXPECT_EQ(table.GetFirstCustomer(customer, 7), 6);
    EXPECT_EQ(table.GetNextCustomer(customer, 5), 6);

    CCustomerDB closed;
    // A table object that was never opened answers 3.
    EXPECT_EQ(closed.GetCustomer("C00001", customer), 3);
}

TEST_F(CustomerTable, PricingTermsAreTheCustomersAndNothingElse) {
    ASSERT_TRUE(ApplyUpdate(table, FullLine(kLongLine)).empty());
    const CCustomer whole = Read("C00001");
    CCustomer terms;
    terms.m_custName = "untouched";
    // Only the listed pricing members are copied, so the name set above survives. A failed lookup
    // below (4) keeps the number from the earlier success.
    ASSERT_EQ(table.GetPricingTerms("c00001", terms), 0);
    tarvel_test::ExpectSameMembers(
        terms, whole, &CCustomer::m_customerNumber, &CCustomer::m_chainCode,
        &CCustomer::m_customerGroup, &CCustomer::m_priceCode, &CCustomer::m_flagSource,
        &CCustomer::m_markupOn, &CCustomer::m_markupValue, &CCustomer::m_markupAddOn,
        &CCustomer::m_markupCost, &CCustomer::m_markupMethod, &CCustomer::m_zeroPrice);
    EXPECT_EQ(terms.m_custName, "untouched");

    EXPECT_EQ(table.GetPricingTerms("C00002", terms), 4);
    EXPECT_EQ(terms.m_customerNumber, whole.m_customerNumber);
    CCustomerDB closed;
    EXPECT_EQ(closed.GetPricingTerms("C00001", terms), 3);
}

TEST_F(CustomerTable, WalkInKeyOrder) {
    ASSERT_TRUE(ApplyUpdate(table, CustomerLine("C00003", "ALPHA") +
                                       CustomerLine("C00001", "GAMMA") +
                                       CustomerLine("C00002", "BETA"))
                    .empty());
    struct Case {
        int key;
        std::vector<std::string> order;
    } cases[] = {
        {0, {"C00001", "C00002", "C00003"}},
        {1, {"C00003", "C00002", "C00001"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> seen;
        CCustomer customer;
        for (int rc = table.GetFirstCustomer(customer, c.key); rc == 0;
             rc = table.GetNextCustomer(customer, c.key))
            seen.push_back(customer.m_customerNumber.str());
        EXPECT_EQ(seen, c.order) << "key " << c.key;
    }
}

TEST_F(CustomerTable, UpdateKeepsBytesOutsideTheLayout) {
    CCustomer customer;
    customer.m_customerNumber = "G1";
    ASSERT_EQ(table.InsertCustomer(customer), 0);
    std::string image = Image("G1");
    // Bytes 246 and 501 are written straight into the raw record. UpdateCustomer must keep them,
    // since no member covers them.
    image[246] = 'Q';
    image[501] = 'R';
    uint16_t length = CCustomerDB::kRecordLength;
    char key[7] = "G1    ";
    ASSERT_EQ(table.Update(image.data(), &length, key, 0), 0);

    customer.m_city = "OTHERTOWN";
    ASSERT_EQ(table.UpdateCustomer(customer), 0);
    image = Image("G1");
    EXPECT_EQ(image[246], 'Q');
    EXPECT_EQ(image[501], 'R');
    EXPECT_EQ(image.substr(120, 9), "OTHERTOWN");

    CCustomer missing;
    missing.m_customerNumber = "NOPE";
    // Updating a customer that is not stored answers 4.
    EXPECT_EQ(table.UpdateCustomer(missing), 4);
}

// A refreshing update empties the file but for the customers marked for
// keeping, which are back (unchanged) before the first line is applied.
TEST_F(CustomerTable, RefreshKeepsMarkedCustomers) {
    ASSERT_TRUE(ApplyUpdate(table, FullLine(kLongLine) + CustomerLine("C00002", "TWO") +
                                       CustomerLine("C00003", "THREE"))
                    .empty());
    // C00001 and C00003 are marked; C00002 is left unmarked so the refresh removes it.
    for (const char* number : {"C00001", "C00003"}) {
        CCustomer customer = Read(number);
        customer.m_keepOnRefresh = true;
        ASSERT_EQ(table.UpdateCustomer(customer), 0);
    }
    std::string keptImage = Image("C00001");

    // The update changes a kept customer: an insert would fail (5) had it not
    // been restored first.
    EXPECT_TRUE(ApplyUpdate(table,
                            CustomerLine("C00003", "THREE AGAIN") + CustomerLine("C00004", "FOUR"),
                            777, true)
                    .empty());
    EXPECT_EQ(Image("C00001"), keptImage);
    EXPECT_FALSE(Exists("C00002"));
    EXPECT_EQ(Read("C00003").m_custName.Left(11), "THREE AGAIN");
    EXPECT_TRUE(Exists("C00004"));

    // An update file that cannot be used leaves the customers alone.
    EXPECT_FALSE(table.OpenUpdateFile("missing.txt", 0, 777, true));
    EXPECT_TRUE(table.Open() == 0 && Exists("C00004"));
}

TEST(CustomerRefresh, StartsAFileThatIsNotThereYet) {
    tarvel_test::TestFolder folder;
    CCustomerDB table;
    // The table object is never created or opened here; the refreshing update alone starts CUST.DB
    // and loads the line.
    EXPECT_TRUE(ApplyUpdate(table, CustomerLine("C00001", "ONE"), 777, true).empty());
    CCustomer customer;
    EXPECT_EQ(table.GetCustomer("C00001", customer), 0);
}

// The export line is the customer's update line: it loads back as it was.
TEST_F(CustomerTable, ExportWritesTheUpdateLine) {
    std::string line = FullLine(kLongLine);
    // The export of the loaded customer must match the line byte for byte, which is why FullLine
    // writes each column in the export's own form.
    ASSERT_TRUE(ApplyUpdate(table, line).empty());
    EXPECT_EQ(ExportAll(table), line);
}

}  // namespace
