// Store failures never turn into prices. This program is linked with
// --wrap=RecordManager: every record manager call passes through the wrapper
// below (tables park no blocks here, so their opens do too), which notes the
// tables a call reads and can answer every read of one table with a chosen
// status instead of the store.
//
// On the sample data set, on SQLite files and on a PostgreSQL store, each
// export call (every sample order line through DefaultPrice, the single
// pricing methods, price validation, and the price selection dialog run by a
// script) is made with every read of each table it touches failing with each
// store-failure status: the call answers its failure value, with the found
// flags cleared, and never a price. The same with the answering statuses: a
// table whose reads answer "not found" or "end of file" prices as the table
// emptied does, and one whose open answers "no such table" as the table
// taken away does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/PricingHarness.h"
#include "platform/recman/Engine.h"
#include "platform/recman/RecordManager.h"
#include "store/StoreFailure.h"
#include "store/TableRegistry.h"
#include "tables/CItemUnitDB.h"
#include "tarvel/tarvel.h"
#include "tests/robust/SampleLines.h"
#include "tests/support/TestFolder.h"
#include "tests/ui/ScriptedUi.h"
#include "tools/SampleFiles.h"

namespace {

// What the wrapper does: note the tables read (when touched is set), and
// answer the reads of one table.
struct Injection {
    std::set<std::string>* touched = nullptr;
    std::string table;  // empty: every call reaches the store
    int status = 0;
};
Injection g_injection;
std::map<const void*, std::string> g_fileOf;  // position block -> table file name

std::string FileName(const void* key) {
    const char* path = static_cast<const char*>(key);
    const char* slash = std::strrchr(path, '/');
    std::string name = slash ? slash + 1 : path;
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

bool IsKeyedGet(int operation) {
    return operation == recman::kGetEqual || operation == recman::kGetGreater ||
           operation == recman::kGetGreaterOrEqual || operation == recman::kGetLessThan ||
           operation == recman::kGetLessOrEqual || operation == recman::kGetDirect;
}

// The status injected for a read of the chosen table, or -1 to let it reach
// the store. A failure status answers every read, the open included; 12
// answers the open (the table is not there); 4 and 9 answer the reads of an
// open table as an empty one does (a keyed get finds nothing, a walk is at
// its end).
int Injected(int operation) {
    switch (g_injection.status) {
        case recman::kFileNotFound:
            return operation == recman::kOpen ? recman::kFileNotFound : -1;
        case recman::kKeyNotFound:
        case recman::kEndOfFile:
            if (operation == recman::kOpen || operation == recman::kStat) return -1;
            return IsKeyedGet(operation) ? recman::kKeyNotFound : recman::kEndOfFile;
        default:
            return g_injection.status;
    }
}

}  // namespace

extern "C" int __real_RecordManager(uint16_t operation, void* positionBlock, void* dataBuffer,
                                    uint32_t* dataLength, void* keyBuffer, uint8_t keyLength,
                                    int8_t keyNumber);

extern "C" int __wrap_RecordManager(uint16_t operation, void* positionBlock, void* dataBuffer,
                                    uint32_t* dataLength, void* keyBuffer, uint8_t keyLength,
                                    int8_t keyNumber) {
    const int op = operation % 100;
    if (store::IsReadOperation(op)) {
        std::string file;
        if (op == recman::kOpen) {
            file = FileName(keyBuffer);
        } else if (auto it = g_fileOf.find(positionBlock); it != g_fileOf.end()) {
            file = it->second;
        }
        if (g_injection.touched && !file.empty()) g_injection.touched->insert(file);
        if (!g_injection.table.empty() && file == g_injection.table) {
            if (int status = Injected(op); status >= 0) return status;
        }
        int rc = __real_RecordManager(operation, positionBlock, dataBuffer, dataLength, keyBuffer,
                                      keyLength, keyNumber);
        if (op == recman::kOpen && rc == 0) g_fileOf[positionBlock] = file;
        return rc;
    }
    return __real_RecordManager(operation, positionBlock, dataBuffer, dataLength, keyBuffer,
                                keyLength, keyNumber);
}

namespace {

using tarvel_test::PutLineKeys;
using tarvel_test::PutText;
using tarvel_test::Store;
using tarvel_test::TestFolder;

// Statuses by which a store says it could not answer.
const int kFailures[] = {recman::kIoError,      recman::kDiskFull,
                         recman::kWrongLength,  recman::kNotRecordManagerFile,
                         recman::kAccessDenied, recman::kRecordLocked,
                         recman::kFileLocked};

// How many sample lines fail at each table an export reads.
constexpr int kLinesPerTable = 3;

// What one export call gave: its status and the bytes of its blocks.
struct Outcome {
    int status = 0;
    std::string bytes;
    bool operator==(const Outcome& other) const {
        return status == other.status && bytes == other.bytes;
    }
};

void PrintTo(const Outcome& o, std::ostream* out) {
    *out << "status " << o.status << ", bytes";
    for (unsigned char c : o.bytes) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02x", c);
        *out << hex;
    }
}

template <class... Blocks>
Outcome Of(int status, const Blocks&... blocks) {
    Outcome outcome{status, ""};
    (outcome.bytes.append(reinterpret_cast<const char*>(&blocks), sizeof blocks), ...);
    return outcome;
}

// One export call on a sample line; failed checks that an outcome is the
// export's failure answer.
struct ExportCall {
    std::string name;  // the export, a blank, the line's customer, item and unit
    std::function<Outcome()> run;
    std::function<void(const Outcome&)> failed;
};

// Checks of a failure answer.
void StatusFailed(const Outcome& o, int status = -1) { EXPECT_EQ(o.status, status); }

template <class Block>
const Block& As(const Outcome& o, size_t offset = 0) {
    return *reinterpret_cast<const Block*>(o.bytes.data() + offset);
}

class StoreFailures : public ::testing::TestWithParam<Store> {
  protected:
    void SetUp() override {
        if (GetParam() == Store::kPostgres && !TestFolder::PostgresAvailable())
            GTEST_SKIP() << "no PostgreSQL server reachable through TARVEL_TEST_PG";
        // Every open through the wrapper, which learns the blocks' files
        // there: no table taken back without it.
        recman::AllowParking(false);
        m_folder = std::make_unique<TestFolder>("UTC", GetParam());
        fuzz::pricing_calls::Prepare(TARVEL_SOURCE_DIR);
        for (const tool::OrderLine& line : tarvel_test::SampleOrderLines()) AddCalls(line);
    }
    void TearDown() override {
        g_injection = Injection{};
        recman::AllowParking(true);
    }

    // Every export call on one sample line.
    void AddCalls(const tool::OrderLine& line) {
        const std::string key = line.customer + " " + line.item + " " + line.unit;
        auto unit = std::make_shared<CItemUnit>();
        {
            CItemUnitDB units;
            if (units.Open() == 0) units.GetItemUnit(*unit, line.item.c_str(), line.unit.c_str());
        }
        auto fresh = [unit, saved = *unit] {
            *unit = saved;
            return unit.get();
        };
        m_calls.push_back({"DefaultPrice " + key,
                           [=] {
                               DefaultPriceData d = tarvel_test::DefaultPriceBlock(line);
                               int rc = DefaultPrice(&d);
                               return Of(rc, d);
                           },
                           [](const Outcome& o) { StatusFailed(o); }});
        m_calls.push_back({"MatrixPrice " + key,
                           [=] {
                               MatrixPriceData d{};
                               DeviatedCostData dev{};
                               PutText(d.itemNumber, line.item);
                               PutText(d.unit, line.unit);
                               PutText(d.priceCode, line.lastPriceCode);
                               d.itemUnit = fresh();
                               PutLineKeys(dev, line);
                               int rc = MatrixPrice(&d, &dev);
                               d.itemUnit = nullptr;
                               return Of(rc, d, dev);
                           },
                           [](const Outcome& o) {
                               StatusFailed(o);
                               EXPECT_EQ(As<MatrixPriceData>(o).found, 0);
                           }});
        m_calls.push_back({"CalcSpecialPrice " + key,
                           [=] {
                               SpecialPriceData d{};
                               PutLineKeys(d, line);
                               PutText(d.chainCode, "");
                               PutText(d.groupCode, "");
                               d.specialFound = d.dealFound = 1;
                               int rc = CalcSpecialPrice(&d);
                               return Of(rc, d);
                           },
                           [](const Outcome& o) {
                               StatusFailed(o);
                               EXPECT_EQ(As<SpecialPriceData>(o).specialFound, 0);
                               EXPECT_EQ(As<SpecialPriceData>(o).dealFound, 0);
                           }});
        m_calls.push_back({"WhsMarkupPrice " + key,
                           [=] {
                               WhsMarkupPriceData d{};
                               DeviatedCostData dev{};
                               PutLineKeys(d, line);
                               PutText(d.chainCode, "");
                               PutText(d.groupCode, "");
                               d.itemUnit = fresh();
                               int rc = WhsMarkupPrice(&d, &dev);
                               d.itemUnit = nullptr;
                               return Of(rc, d, dev);
                           },
                           [](const Outcome& o) { StatusFailed(o); }});
        m_calls.push_back({"QuotePrice " + key,
                           [=] {
                               QuotePriceData d{};
                               DeviatedCostData dev{};
                               CManualPrice quote;
                               PutLineKeys(d, line);
                               PutText(d.chainCode, "");
                               PutText(d.groupCode, "");
                               d.itemUnit = fresh();
                               d.devCost = &dev;
                               d.manualPrice = &quote;
                               int rc = QuotePrice(&d);
                               d.itemUnit = nullptr;
                               d.devCost = nullptr;
                               d.manualPrice = nullptr;
                               return Of(rc, d, dev);
                           },
                           [](const Outcome& o) { StatusFailed(o); }});
        m_calls.push_back({"Round " + key,
                           [=] {
                               double price = 12.3456;
                               int rc = Round(fresh(), &price);
                               return Of(rc, price);
                           },
                           [](const Outcome& o) { StatusFailed(o); }});
        m_calls.push_back({"GetDeviatedCostData " + key,
                           [=] {
                               DeviatedCostData d{};
                               PutLineKeys(d, line);
                               d.found = d.amountsFlag = 1;
                               int rc = GetDeviatedCostData(&d);
                               return Of(rc, d);
                           },
                           [](const Outcome& o) {
                               StatusFailed(o);
                               EXPECT_EQ(As<DeviatedCostData>(o).found, 0);
                               EXPECT_EQ(As<DeviatedCostData>(o).amountsFlag, 0);
                           }});
        m_calls.push_back({"GetAllowanceData " + key,
                           [=] {
                               AllowanceData d{};
                               PutLineKeys(d, line);
                               d.found = 1;
                               int rc = GetAllowanceData(&d);
                               return Of(rc, d);
                           },
                           [](const Outcome& o) {
                               StatusFailed(o);
                               EXPECT_EQ(As<AllowanceData>(o).found, 0);
                           }});
        m_calls.push_back({"ValidatePrice " + key,
                           [=] {
                               float price = 1000.0f;  // accepted when the tables can be read
                               unsigned char accepted =
                                   ValidatePrice(nullptr, &price, unit->m_salesCost, unit->m_costO,
                                                 unit->m_costI, 0, 0, 0.0f, 0.0f);
                               return Of(accepted, price);
                           },
                           [](const Outcome& o) { StatusFailed(o, 0); }});
        m_calls.push_back({"ChangePrice " + key,
                           [=, this] {
                               ChangePriceData d{};
                               PutLineKeys(d, line);
                               PutText(d.lineText, "LINE");
                               PutText(d.methodCode, "");
                               d.price = 12;
                               d.lastPrice = static_cast<float>(line.lastPrice);
                               d.lastCost = static_cast<float>(line.lastCost);
                               d.lastMarginRequest = line.lastMargin ? 1 : 0;
                               tarvel_test::ScriptedUi ui(*m_folder, {"ok"});
                               int rc = ChangePrice(&d, nullptr);
                               return Of(rc, d);
                           },
                           [](const Outcome& o) {
                               StatusFailed(o);
                               // The host's block is left as it was.
                               EXPECT_EQ(As<ChangePriceData>(o).price, 12);
                           }});
    }

    // Each call is made as the first after a load of the system parameters,
    // which holds no customer: it reads every table it needs.
    static Outcome Fresh(const ExportCall& call) {
        ReloadSystemParameters();
        return call.run();
    }

    // The tables call reads.
    static std::set<std::string> Touched(const ExportCall& call) {
        std::set<std::string> touched;
        ReloadSystemParameters();
        g_injection = Injection{&touched, "", 0};
        call.run();
        g_injection = Injection{};
        return touched;
    }

    static Outcome Injecting(const ExportCall& call, const std::string& table, int status) {
        ReloadSystemParameters();
        g_injection = Injection{nullptr, table, status};
        Outcome outcome = call.run();
        g_injection = Injection{};
        return outcome;
    }

    // Replaces table by an empty one (on both stores), or takes its file
    // away (files only); Restore loads it again from its sample file.
    static void Empty(const std::string& table) {
        const TableInfo* info = FindTable(table);
        ASSERT_NE(info, nullptr) << table;
        ASSERT_EQ(info->make()->Create(info->fileName), 0) << table;
    }
    void TakeAway(const std::string& table) {
        ASSERT_EQ(std::rename(m_folder->File(table).c_str(), m_folder->File("aside").c_str()), 0);
    }
    void PutBack(const std::string& table) {
        ASSERT_EQ(std::rename(m_folder->File("aside").c_str(), m_folder->File(table).c_str()), 0);
    }
    static void Restore(const std::string& table) {
        for (const tool::SampleFile& sample : tool::kSampleFiles) {
            if (table != sample.table) continue;
            std::unique_ptr<CBtrieveDB> t = FindTable(table)->make();
            std::string path = std::string(TARVEL_SOURCE_DIR) + "/data/sample/" + sample.file;
            ASSERT_TRUE(t->OpenUpdateFile(path.c_str(), 0, tool::kSampleVersion, true)) << table;
            t->RunUpdate();
            ASSERT_EQ(t->GetMessageCount(), 0) << table;
        }
    }
    static bool HasSample(const std::string& table) {
        for (const tool::SampleFile& sample : tool::kSampleFiles)
            if (table == sample.table) return true;
        return false;
    }

    std::unique_ptr<TestFolder> m_folder;
    std::vector<ExportCall> m_calls;
};

TEST_P(StoreFailures, EveryExportAnswersItsFailureValue) {
    int injected = 0;
    // Each table an export reads fails in the first few lines that read it.
    std::map<std::string, int> tried;  // export and table -> lines
    for (const ExportCall& call : m_calls) {
        SCOPED_TRACE(call.name);
        const Outcome normal = Fresh(call);
        const std::string exportName = call.name.substr(0, call.name.find(' '));
        for (const std::string& table : Touched(call)) {
            if (++tried[exportName + " " + table] > kLinesPerTable) continue;
            for (int status : kFailures) {
                SCOPED_TRACE(table + " status " + std::to_string(status));
                const Outcome failed = Injecting(call, table, status);
                call.failed(failed);
                // What the failed call had read is not kept as if whole: the
                // same call once the store answers again gives what it gave.
                EXPECT_EQ(call.run(), normal) << "after the failure";
                ++injected;
            }
        }
    }
    std::printf("%d export calls answered a store failure (%zu exports and tables)\n", injected,
                tried.size());
    EXPECT_GE(tried.size(), 40u);  // the wrapper sees what the exports read
}

TEST_P(StoreFailures, AnsweringStatusesPriceAsTheTablesSay) {
    // Which calls read which table.
    std::map<std::string, std::vector<const ExportCall*>> readers;
    std::map<std::string, int> tried;  // export and table -> lines
    for (const ExportCall& call : m_calls) {
        const std::string exportName = call.name.substr(0, call.name.find(' '));
        for (const std::string& table : Touched(call))
            if (++tried[exportName + " " + table] <= kLinesPerTable)
                readers[table].push_back(&call);
    }
    int compared = 0;
    for (const auto& [table, calls] : readers) {
        if (!HasSample(table)) continue;
        SCOPED_TRACE(table);
        // Not found and end of file: as the table emptied.
        Empty(table);
        std::vector<Outcome> empty;
        for (const ExportCall* call : calls) empty.push_back(Fresh(*call));
        Restore(table);
        for (int status : {recman::kKeyNotFound, recman::kEndOfFile}) {
            for (size_t n = 0; n < calls.size(); ++n) {
                EXPECT_EQ(Injecting(*calls[n], table, status), empty[n])
                    << calls[n]->name << ", status " << status;
                ++compared;
            }
        }
        // No such table: as the table taken away (a file of the folder).
        if (m_folder->UsesPostgres()) continue;
        TakeAway(table);
        std::vector<Outcome> absent;
        for (const ExportCall* call : calls) absent.push_back(Fresh(*call));
        PutBack(table);
        for (size_t n = 0; n < calls.size(); ++n) {
            EXPECT_EQ(Injecting(*calls[n], table, recman::kFileNotFound), absent[n])
                << calls[n]->name;
            ++compared;
        }
    }
    std::printf("%d export calls compared with their tables emptied or taken away\n", compared);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreFailures, ::testing::Values(Store::kFiles, Store::kPostgres),
                         [](const auto& param) {
                             return param.param == Store::kFiles ? "Files" : "PostgreSQL";
                         });

}  // namespace
