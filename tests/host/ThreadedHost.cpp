// A host program with many threads: it includes only <tarvel/tarvel.h>, is
// built as C++17 and links only libtarvel.so, like any host. On the sample
// data set (made with `tarvel init --sample` in a fresh folder), it makes
// every pricing export's call for every sample order line once, on one
// thread, and keeps what each returned and wrote. Then 8 threads make the
// same calls again and again, each in its own order, while another thread
// reloads the system parameters: every call must give, byte for byte, what
// it gave alone.
#include <gtest/gtest.h>
#include <tarvel/tarvel.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

template <size_t N>
void Put(char (&field)[N], const std::string& text) {
    std::memset(field, ' ', N - 1);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
    field[N - 1] = '\0';
}

template <class Block>
std::string Bytes(int status, const Block& block) {
    std::string out(reinterpret_cast<const char*>(&status), sizeof status);
    out.append(reinterpret_cast<const char*>(&block), sizeof block);
    return out;
}

struct Line {
    std::string customer, item, unit, lastPriceCode;
    float lastPrice = 0, lastCost = 0;
    bool lastMargin = false;
};

std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::vector<Line> ReadOrders(const std::string& path) {
    std::vector<Line> lines;
    std::ifstream in(path);
    for (std::string text; std::getline(in, text);) {
        if (text.empty() || text[0] == '#') continue;
        std::vector<std::string> cells;
        std::stringstream row(text);
        for (std::string cell; std::getline(row, cell, '|');) cells.push_back(Trim(cell));
        if (cells.size() < 7) continue;
        Line line;
        line.customer = cells[0];
        line.item = cells[1];
        line.unit = cells[2];
        line.lastPrice = std::strtof(cells[3].c_str(), nullptr);
        line.lastCost = std::strtof(cells[4].c_str(), nullptr);
        line.lastPriceCode = cells[5];
        line.lastMargin = cells[6] == "Y";
        lines.push_back(line);
    }
    return lines;
}

// One export call for one line: its status and every byte of the blocks it
// filled (all zeroed first; no pointer in them but null).
using Call = std::function<std::string()>;
constexpr int kExports = 10;  // calls per order line, in the order of CallsFor

std::vector<Call> CallsFor(const Line& l) {
    std::vector<Call> calls;
    calls.push_back([l] {
        DefaultPriceData r{};
        Put(r.customerNumber, l.customer);
        Put(r.itemNumber, l.item);
        Put(r.unit, l.unit);
        Put(r.lastPriceCode, l.lastPriceCode);
        r.lastPrice = l.lastPrice;
        r.lastCost = l.lastCost;
        r.lastMarginRequest = l.lastMargin ? 1 : 0;
        r.sequencePrice = -1;
        r.finalPrice = -1;
        return Bytes(DefaultPrice(&r), r);
    });
    calls.push_back([l] {
        MatrixPriceData r{};
        DeviatedCostData d{};
        Put(r.itemNumber, l.item);
        Put(r.unit, l.unit);
        Put(r.priceCode, "ST");
        int st = MatrixPrice(&r, &d);
        return Bytes(st, r) + Bytes(0, d);
    });
    calls.push_back([l] {
        CPriceContract contract;
        contract.m_itemCode = l.item.c_str();
        contract.m_unit = l.unit.c_str();
        contract.m_costLetter = 'S';
        contract.m_methodLetter = 'P';
        contract.m_value = 12.5f;
        ContractPriceData r{};
        r.contract = &contract;
        int st = ContractPrice(&r, nullptr);
        r.contract = nullptr;
        return Bytes(st, r);
    });
    calls.push_back([l] {
        SpecialPriceData r{};
        Put(r.itemNumber, l.item);
        Put(r.unit, l.unit);
        Put(r.customerNumber, l.customer);
        r.includeRestricted = 1;
        return Bytes(CalcSpecialPrice(&r), r);
    });
    calls.push_back([l] {
        WhsMarkupPriceData r{};
        Put(r.itemNumber, l.item);
        Put(r.unit, l.unit);
        Put(r.customerNumber, l.customer);
        return Bytes(WhsMarkupPrice(&r, nullptr), r);
    });
    calls.push_back([l] {
        QuotePriceData r{};
        Put(r.itemNumber, l.item);
        Put(r.unit, l.unit);
        Put(r.customerNumber, l.customer);
        return Bytes(QuotePrice(&r), r);
    });
    calls.push_back([l] {
        CItemUnit unit;
        unit.m_itemNumber = l.item.c_str();
        unit.m_unit = l.unit.c_str();
        unit.m_roundingCode = 'A';
        double price = 42.4321;
        int st = Round(&unit, &price);
        return Bytes(st, price);
    });
    calls.push_back([l] {
        DeviatedCostData r{};
        Put(r.customerNumber, l.customer);
        Put(r.itemNumber, l.item);
        Put(r.unit, l.unit);
        return Bytes(GetDeviatedCostData(&r), r);
    });
    calls.push_back([l] {
        AllowanceData r{};
        Put(r.customerNumber, l.customer);
        Put(r.itemNumber, l.item);
        Put(r.unit, l.unit);
        return Bytes(GetAllowanceData(&r), r);
    });
    calls.push_back([l] {
        float price = l.lastPrice > 0 ? l.lastPrice : 10.0f;
        unsigned char ok = ValidatePrice(nullptr, &price, 9.0f, 8.5f, 8.0f, 0, 1, 15.0f, 0.0f);
        return Bytes(ok, price);
    });
    return calls;
}

int Shell(const std::string& command) { return std::system(command.c_str()); }

class ThreadedHost : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/tarvel-threads-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        setenv("TZ", "UTC", 1);
        setenv("XDG_CONFIG_HOME", (m_folder + "/config").c_str(), 1);
        setenv("QUILLON_PROFILE_LOCATION", m_folder.c_str(), 1);
        setenv("QUILLON_DATABASE_LOCATION", m_folder.c_str(), 1);
        setenv("TARVEL_UI", "none", 1);
        const std::string tool = TARVEL_TOOL;
        ASSERT_EQ(Shell(tool + " --data " + m_folder + " init --sample " + TARVEL_SAMPLE_DIR +
                        " >/dev/null"),
                  0);
        ASSERT_EQ(Shell(tool + " --data " + m_folder + " profile set-level SALESREP >/dev/null"),
                  0);
        ReloadSystemParameters();
        ASSERT_EQ(CostLevel(), 1);
    }
    void TearDown() override { Shell("rm -rf " + m_folder); }

    std::string m_folder;
};

// A line's calls run in their order, DefaultPrice first: the calls after it
// price with the customer it loaded into the thread's context, as they do
// alone. Each thread takes the lines in an order of its own.
TEST_F(ThreadedHost, EveryCallGivesWhatItGivesAloneWhileParametersReload) {
    std::vector<std::vector<Call>> lines;
    for (const Line& line : ReadOrders(TARVEL_SAMPLE_DIR "/ORDERS.txt"))
        lines.push_back(CallsFor(line));
    ASSERT_GT(lines.size(), 20u);
    std::vector<std::vector<std::string>> alone;
    for (auto& calls : lines) {
        alone.emplace_back();
        for (Call& call : calls) alone.back().push_back(call());
    }

    constexpr int kThreads = 8;
    constexpr int kRounds = 12;
    std::atomic<int> wrong{0}, made{0}, firstWrong{-1};
    std::atomic<bool> pricing{true};
    std::thread reloader([&] {
        while (pricing.load()) {
            ReloadSystemParameters();
            std::this_thread::yield();
        }
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const size_t n = lines.size();
            for (int round = 0; round < kRounds; ++round) {
                const size_t stride = (t % 2 == 0) ? 1 : n - 1;
                for (size_t k = 0, i = (t * 7 + round * 3) % n; k < n; ++k, i = (i + stride) % n) {
                    for (size_t c = 0; c < lines[i].size(); ++c) {
                        if (lines[i][c]() != alone[i][c]) {
                            int none = -1;
                            firstWrong.compare_exchange_strong(
                                none, static_cast<int>(i * lines[i].size() + c));
                            wrong.fetch_add(1);
                        }
                        made.fetch_add(1);
                    }
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    pricing.store(false);
    reloader.join();
    EXPECT_EQ(made.load(), static_cast<int>(kThreads * kRounds * lines.size() * kExports));
    EXPECT_EQ(wrong.load(), 0) << "of " << made.load() << " calls; the first: export "
                               << firstWrong % kExports << " of order line "
                               << firstWrong / kExports;
}

}  // namespace
