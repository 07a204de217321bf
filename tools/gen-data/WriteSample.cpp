/*
 * Writes a built sample set into a folder as one update file per table listed in kSampleFiles,
 * then the order lines file. WriteSample maps each table name to a writer closure made by Lines,
 * which formats every record of that table with the table's FormatUpdateLine at kSampleVersion.
 * OutFile carries each file's output and reports any failure only at Close. Files are written in
 * kSampleFiles order, and the first failure stops the run, leaving the files already written in
 * place.
 */
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "tools/SampleFiles.h"
#include "tools/gen-data/SampleSet.h"

namespace gendata {

namespace {

// An update file being written; the first failure sticks.
class OutFile {
  public:
    // When fopen fails, m_file stays null: Write then does nothing and Close reports the failure,
    // so an unopenable path only surfaces at Close.
    explicit OutFile(const std::string& path)
        : m_path(path), m_file(std::fopen(path.c_str(), "wb")) {}
    ~OutFile() {
        if (m_file) std::fclose(m_file);
    }
    void Write(const std::string& text) {
        if (m_file && std::fwrite(text.data(), 1, text.size(), m_file) != text.size())
            m_failed = true;
    }
    // Closes the file: false, with error, when anything could not be written.
    bool Close(std::string& error) {
        // A file that never opened counts as failed here, as does any short write.
        bool ok = m_file && !m_failed;
        // fclose can fail on flushing buffered data; m_file is cleared afterwards so the
        // destructor does not close it a second time.
        if (m_file && std::fclose(m_file) != 0) ok = false;
        m_file = nullptr;
        if (!ok) error = "cannot write " + m_path;
        return ok;
    }

  private:
    std::string m_path;
    FILE* m_file;
    bool m_failed = false;
};

// Writes every record of records as its table's update line.
template <class Table, class Record>
std::function<void(OutFile&)> Lines(std::vector<Record>& records) {
    // The closure holds a reference to records, so the vector must outlive each call of the
    // returned writer; WriteSample calls them all before it returns.
    return [&records](OutFile& out) {
        for (Record& record : records)
            out.Write(Table::FormatUpdateLine(record, tool::kSampleVersion));
    };
}

}  // namespace

bool WriteSample(SampleSet& s, const std::string& folder, std::string& error) {
    // Keys are table names as kSampleFiles gives them in file.table.
    const std::map<std::string, std::function<void(OutFile&)>> writers = {
        {"CONTROL.DB", Lines<CControlDB>(s.controls)},
        {"ROUND.DB", Lines<CRoundDB>(s.roundings)},
        {"ITEM.DB", Lines<CItemDB>(s.items)},
        {"ITEMUNIT.DB", Lines<CItemUnitDB>(s.itemUnits)},
        {"VELOCITY.DB", Lines<CVelocityDB>(s.histories)},
        {"WHSCODE.DB", Lines<CWhscodeDB>(s.productLines)},
        {"CATEGORY.DB", Lines<CCategoryDB>(s.categories)},
        {"CHAIN.DB", Lines<CChainDB>(s.chains)},
        {"CUST.DB", Lines<CCustomerDB>(s.customers)},
        {"PRICESEQ.DB", Lines<CPriceSeqDB>(s.sequences)},
        {"PRICECD.DB", Lines<CPriceCodeDB>(s.priceCodes)},
        {"PRICING.DB", Lines<CPricingDB>(s.matrix)},
        {"WHSMRKUP.DB", Lines<CWhsMarkupDB>(s.markups)},
        {"PCONT.DB", Lines<CPriceContractDB>(s.contracts)},
        {"PRCHCONT.DB", Lines<CPurchContractDB>(s.purchaseContracts)},
        {"SPCLHDR.DB", Lines<CSpecialHdrDB>(s.specialHeaders)},
        {"SPCLCST.DB", Lines<CSpecialCustDB>(s.specialCustomers)},
        {"SPECIAL.DB", Lines<CSpecialDB>(s.specials)},
        {"MNPRICE.DB", Lines<CManualPriceDB>(s.quotes)},
        {"DEVCOST.DB", Lines<CDevCostDB>(s.deviatedCosts)},
        {"ALLOW.DB", Lines<CAllowanceDB>(s.allowances)},
    };
    for (const tool::SampleFile& file : tool::kSampleFiles) {
        auto writer = writers.find(file.table);
        // A listed table with no writer stops the run before its file is created; a writer no
        // listed table names is never used.
        if (writer == writers.end()) {
            error = std::string("no records for ") + file.table;
            return false;
        }
        // The folder is not created here, so a missing folder shows up as a Close failure on the
        // first file.
        OutFile out(folder + "/" + file.file);
        writer->second(out);
        if (!out.Close(error)) return false;
    }
    // The orders file comes last: its header, then one formatted order line per entry, each ending
    // in a newline.
    OutFile orders(folder + "/" + tool::kSampleOrders);
    orders.Write(s.ordersHeader);
    for (const tool::OrderLine& line : s.orders) orders.Write(tool::FormatOrderLine(line) + "\n");
    return orders.Close(error);
}

}  // namespace gendata
