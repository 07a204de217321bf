// The pricing service, run as an operator runs it: `tarvel serve` on a free
// loopback port over a data folder made by `tarvel init --sample`, called
// over HTTP, its answers compared with what `tarvel price`, `tarvel params`
// and `tarvel orders` print for the same lines.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestFolder.h"
#include "tests/support/ToolProcess.h"

namespace {

using nlohmann::json;
using tarvel_test::RunTool;
using tarvel_test::TestFolder;
using tarvel_test::ToolRun;

const std::string kOrders = TARVEL_SOURCE_DIR "/data/sample/ORDERS.txt";

// A data folder loaded from the sample, priced as a sales rep (quotes offered).
class SampleFolder {
  public:
    // Construction stops on nothing: a failed init or level change is only recorded as a failure,
    // and the object is still built. The level is written to the profile after init, so every
    // later tool run and service started on this folder prices as a sales rep.
    SampleFolder() {
        EXPECT_EQ(Tool({"init", "--sample"}).status, 0);
        EXPECT_EQ(Tool({"profile", "set-level", "SALESREP"}).status, 0);
    }
    // The vector is taken by value, so putting "--data" and the folder in front changes only this
    // copy. Every run names the folder explicitly and also starts in it as its working directory.
    ToolRun Tool(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--data", folder.path()});
        return RunTool(args, folder.path(), folder.path());
    }
    // Constructed before the constructor body runs, so the two tool calls above already have a
    // folder to work in.
    TestFolder folder;
};

// `tarvel serve` on a free loopback port, stopped by SIGTERM (or killed, when
// a test failed before).
class Service {
  public:
    // Port 0 lets the service choose a free port, which it reports on its standard output; the
    // caller's options go after "serve". Standard error goes to a dot-named file in the data
    // folder, which StateOf skips. When the pipe cannot be made, the object keeps pid -1 and port
    // 0, and the tests' port checks fail.
    Service(const SampleFolder& data, const std::vector<std::string>& options) {
        std::vector<std::string> argv = {TARVEL_TOOL, "--data", data.folder.path(),
                                         "serve",     "--port", "0"};
        argv.insert(argv.end(), options.begin(), options.end());
        int out[2];
        if (pipe(out) != 0) return;
        std::string errPath = data.folder.File(".serve-err");
        m_pid = fork();
        // Child side: stdout becomes the pipe's write end, stderr the error file, and the unused
        // read end is closed before exec.
        if (m_pid == 0) {
            int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out[1], 1);
            dup2(err, 2);
            close(out[0]);
            std::vector<char*> raw;
            // execv needs mutable char pointers ending in a null one; std::string::data() gives
            // non-const pointers from C++17 on.
            for (std::string& a : argv) raw.push_back(a.data());
            raw.push_back(nullptr);
            execv(raw[0], raw.data());
            // Reached only when execv fails; _exit leaves at once, without the exit handlers the
            // child copied from the test process.
            _exit(127);
        }
        // The parent closes its write end, so a child that exits without printing makes read
        // return 0 instead of blocking until the poll times out.
        close(out[1]);
        m_port = ReadPort(out[0]);
        close(out[0]);
    }
    ~Service() {
        // Stop sets m_pid to -1 once the child is reaped, so this kills only a service still
        // running, for example after a failed assertion. waitpid then reaps it.
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    int port() const { return m_port; }
    pid_t pid() const { return m_pid; }
    // A 60-second read timeout leaves room for the large batches and price books some tests ask
    // for.
    httplib::Client Client() const {
        httplib::Client client("127.0.0.1", m_port);
        client.set_read_timeout(60, 0);
        return client;
    }

    // Sends SIGTERM and waits for the exit; the exit status, or -1 when the
    // service did not exit by itself within a minute.
    int Stop() {
        // Up to 600 checks 100 ms apart, about a minute. WNOHANG keeps each check from blocking. A
        // service ended by a signal rather than an exit also gives -1. After a timeout m_pid stays
        // set, so the destructor still kills it.
        kill(m_pid, SIGTERM);
        for (int i = 0; i < 600; ++i) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return -1;
    }

  private:
    // The port from the line "listening on http://127.0.0.1:PORT"; 0 when it
    // does not come within a minute.
    static int ReadPort(int fd) {
        std::string text;
        char buffer[256];
        pollfd wait{fd, POLLIN, 0};
        // Reads until the first newline arrives, a 60-second poll finds nothing, or the pipe
        // reports end of file or an error.
        while (text.find('\n') == std::string::npos && poll(&wait, 1, 60000) > 0) {
            ssize_t got = read(fd, buffer, sizeof buffer);
            if (got <= 0) break;
            text.append(buffer, static_cast<size_t>(got));
        }
        size_t colon = text.rfind(':');
        return text.rfind("listening on http://127.0.0.1:", 0) == 0 && colon != std::string::npos
                   ? std::atoi(text.c_str() + colon + 1)
                   : 0;
    }

    // -1 means no child is left to stop; a port of 0 means the service never reported one.
    pid_t m_pid = -1;
    int m_port = 0;
};

// The sample order lines as request objects, with the price and code `tarvel
// orders --json` gives each.
struct OrderCase {
    // The request object as `tarvel price` and the service take it; price and code are the strings
    // `tarvel orders --json` printed for the same row.
    json line;
    std::string price;
    std::string code;
};

// Each row of the sample holds fields separated by '|' in the order customer, item, unit, last
// price, last cost, last price code, last-margin flag ("Y" for true). Blank rows and rows starting
// with '#' are skipped. Every field is trimmed of blanks on both sides, so " CS " gives "CS" and
// an all-blank field gives "".
std::vector<OrderCase> SampleOrders(const SampleFolder& data) {
    std::vector<OrderCase> cases;
    std::ifstream list(kOrders);
    std::string row;
    std::vector<std::vector<std::string>> rows;
    while (std::getline(list, row)) {
        if (row.empty() || row[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream split(row);
        for (std::string field; std::getline(split, field, '|');) {
            size_t first = field.find_first_not_of(' '), last = field.find_last_not_of(' ');
            fields.push_back(first == std::string::npos ? ""
                                                        : field.substr(first, last - first + 1));
        }
        rows.push_back(fields);
    }
    // The tool is run once for the whole list. Its output is paired with the rows by position, one
    // JSON line per row in the same order, so both must skip the same rows.
    ToolRun orders = data.Tool({"orders", kOrders, "--json"});
    std::stringstream priced(orders.out);
    for (const auto& fields : rows) {
        std::string out;
        std::getline(priced, out);
        json result = json::parse(out);
        json line = {{"customer", fields[0]},
                     {"item", fields[1]},
                     {"unit", fields[2]},
                     {"lastPrice", std::stod(fields[3])},
                     {"lastCost", std::stod(fields[4])},
                     {"lastPriceCode", fields[5]},
                     {"lastMargin", fields[6] == "Y"}};
        // Converting the JSON values to std::string throws if the tool printed price or code as
        // anything but a string.
        cases.push_back({line, result["price"], result["code"]});
    }
    return cases;
}

// What `tarvel price --json` prints for a request object.
std::string ToolPrice(const SampleFolder& data, const json& line, bool explain) {
    // Amounts pass through std::to_string, which prints six decimals: 39.0 becomes "39.000000".
    // The price-code option is added only when the code is non-empty and the margin flag only when
    // it is true. Only standard output is returned; the exit status is not checked.
    std::vector<std::string> args = {"price",
                                     "--customer",
                                     line["customer"],
                                     "--item",
                                     line["item"],
                                     "--unit",
                                     line["unit"],
                                     "--last-price",
                                     std::to_string(line["lastPrice"].get<double>()),
                                     "--last-cost",
                                     std::to_string(line["lastCost"].get<double>()),
                                     "--json"};
    if (!line["lastPriceCode"].get<std::string>().empty())
        args.insert(args.end(), {"--last-price-code", line["lastPriceCode"]});
    if (line["lastMargin"].get<bool>()) args.push_back("--last-margin");
    if (explain) args.push_back("--explain");
    return data.Tool(args).out;
}

std::string TraceFromPriceCode(const std::string& trace) {
    size_t start = trace.find("\nprice code and matrix\n");
    return start == std::string::npos ? "" : trace.substr(start);
}

// Only trailing blanks go: the service pads method codes (see "ST  " below), while the codes from
// `tarvel orders` are compared unpadded.
std::string Trim(std::string code) {
    while (!code.empty() && code.back() == ' ') code.pop_back();
    return code;
}

bool EndsWith(const std::string& name, const std::string& end) {
    // The name must be strictly longer than the ending, so a file named just "-shm" does not count
    // as one.
    return name.size() > end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
}

// Every file of the folder by name, with its size and modification time.
using FolderState = std::map<std::string, std::pair<uintmax_t, long>>;

// Only regular files directly in the folder count, not subfolders, and dot-named ones such as the
// service's error file are skipped. The time is the modification time in nanoseconds, so even a
// rewrite within the same second shows.
FolderState StateOf(const std::string& path) {
    FolderState state;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
        std::string name = entry.path().filename();
        if (!entry.is_regular_file() || name[0] == '.') continue;
        struct stat st {};
        stat(entry.path().c_str(), &st);
        state[name] = {static_cast<uintmax_t>(st.st_size),
                       st.st_mtim.tv_sec * 1000000000L + st.st_mtim.tv_nsec};
    }
    return state;
}

// Whether every file of before is still there, alike, and the only new ones
// are what SQLite readers make beside a table: its shared-memory index
// (-shm) and an empty write-ahead log (-wal).
bool NothingWritten(const FolderState& before, const FolderState& after) {
    // Each earlier file must still exist with the same size and modification time.
    for (const auto& [name, stamp] : before) {
        auto now = after.find(name);
        if (now == after.end() || now->second != stamp) return false;
    }
    // A new file passes only if it is a shared-memory index or an empty write-ahead log; a log
    // with any bytes means something was written.
    for (const auto& [name, stamp] : after)
        if (!before.count(name) && !EndsWith(name, "-shm") &&
            !(EndsWith(name, "-wal") && stamp.first == 0))
            return false;
    return true;
}

TEST(PricingService, EveryEndpointGivesTheFiguresOfTheToolAndWritesNothing) {
    SampleFolder data;
    std::vector<OrderCase> orders = SampleOrders(data);
    ASSERT_GT(orders.size(), 20u);
    // Taken before the service starts, so anything it writes at startup also counts against it.
    FolderState before = StateOf(data.folder.path());
    Service service(data, {});
    ASSERT_NE(service.port(), 0);
    httplib::Client client = service.Client();

    json batch = {{"lines", json::array()}};
    for (size_t i = 0; i < orders.size(); ++i) {
        json line = orders[i].line;
        bool explain = i % 2 == 0;
        if (explain) line["explain"] = true;
        batch["lines"].push_back(line);
        auto single = client.Post("/v1/price", line.dump(), "application/json");
        ASSERT_TRUE(single) << i;
        EXPECT_EQ(single->status, 200) << single->body;
        std::string tool = ToolPrice(data, orders[i].line, explain);
        if (!explain) {
            // Without a trace the service's body must match the tool's output byte for byte.
            EXPECT_EQ(single->body, tool) << line.dump();
            continue;
        }
        // The trace tells whether the customer was read afresh or was the
        // one priced last, which differs between the service and one tool
        // run; the figures and the trace from the price code on do not.
        json served = json::parse(single->body), printed = json::parse(tool);
        std::string servedTrace = served["explain"], printedTrace = printed["explain"];
        served.erase("explain");
        printed.erase("explain");
        EXPECT_EQ(served, printed) << line.dump();
        EXPECT_EQ(TraceFromPriceCode(servedTrace), TraceFromPriceCode(printedTrace));
        EXPECT_NE(TraceFromPriceCode(servedTrace).find("reached by: "), std::string::npos);
    }

    // The batch repeats every line already priced one by one, which is what the read-cache check
    // below relies on.
    auto many = client.Post("/v1/prices", batch.dump(), "application/json");
    ASSERT_TRUE(many);
    ASSERT_EQ(many->status, 200) << many->body;
    json results = json::parse(many->body)["lines"];
    ASSERT_EQ(results.size(), orders.size());
    for (size_t i = 0; i < orders.size(); ++i) {
        EXPECT_EQ(results[i]["finalPrice"], orders[i].price) << i;
        EXPECT_EQ(Trim(results[i]["methodCode"]), orders[i].code) << i;
        EXPECT_EQ(results[i].contains("explain"), i % 2 == 0) << i;
    }

    auto params = client.Get("/v1/params");
    ASSERT_TRUE(params);
    EXPECT_EQ(params->status, 200);
    EXPECT_EQ(params->body, data.Tool({"params", "--json"}).out);

    // The price book streams a line per item unit with the figures of
    // `tarvel price` for that customer and unit.
    auto book = client.Get("/v1/customers/B00001/price-book?productLine=DY");
    ASSERT_TRUE(book);
    ASSERT_EQ(book->status, 200) << book->body;
    EXPECT_EQ(book->get_header_value("Content-Type"), "application/x-ndjson");
    std::stringstream bookLines(book->body);
    size_t bookCount = 0;
    for (std::string text; std::getline(bookLines, text); ++bookCount) {
        json served = json::parse(text);
        json line = {{"customer", "B00001"}, {"item", served["item"]}, {"unit", served["unit"]},
                     {"lastPrice", 0.0},     {"lastCost", 0.0},        {"lastPriceCode", ""},
                     {"lastMargin", false}};
        json printed = json::parse(ToolPrice(data, line, false));
        // Only the fields the tool prints are compared, so the served line may carry more; it must
        // at least carry margin and method.
        for (const auto& [name, value] : printed.items()) EXPECT_EQ(served[name], value) << text;
        EXPECT_TRUE(served.contains("margin") && served.contains("method")) << text;
    }
    EXPECT_GT(bookCount, 1u);

    auto health = client.Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->body, "{\"status\":\"ok\"}\n");

    auto metrics = client.Get("/metrics");
    ASSERT_TRUE(metrics);
    // One request per single-line call, all answered with 200.
    EXPECT_NE(metrics->body.find("tarvel_http_requests_total{route=\"/v1/price\",status=\"200\"} " +
                                 std::to_string(orders.size()) + "\n"),
              std::string::npos)
        << metrics->body;
    // Lines priced: each order once on its own and once in the batch, plus every price-book line.
    // With 25 orders and 10 book lines this would be 60.
    EXPECT_NE(metrics->body.find("tarvel_lines_priced_total " +
                                 std::to_string(2 * orders.size() + bookCount) + "\n"),
              std::string::npos);
    EXPECT_NE(
        metrics->body.find("tarvel_http_request_duration_seconds_count{route=\"/v1/prices\"} 1\n"),
        std::string::npos);
    // The same lines were priced twice: the second time from the read cache.
    size_t hits = metrics->body.find("\ntarvel_read_cache_hits_total ");
    ASSERT_NE(hits, std::string::npos);
    // The offset 30 skips the leading newline (1), the 28-letter metric name and the blank,
    // landing on the counter's value.
    EXPECT_GT(std::atol(metrics->body.c_str() + hits + 30), 0) << metrics->body;

    EXPECT_EQ(service.Stop(), 0);
    // Checked after the service has exited, so everything it held open is closed.
    EXPECT_TRUE(NothingWritten(before, StateOf(data.folder.path())));
}

// A request the service refuses, and the answer it must get.
struct Refusal {
    const char* name;
    const char* method;
    const char* path;
    std::string body;
    int status;
    const char* kind;
    // The answer's "field" member is read as "" when absent, so an empty entry here requires that
    // the answer name no field.
    const char* field;  // "" when the answer names none
};

TEST(PricingService, BadRequestsGetTheirDefinedAnswer) {
    const std::string line = R"("customer":"B00001","item":"200100","unit":"CS")";
    const std::vector<Refusal> cases = {
        {"not json", "POST", "/v1/price", "{\"customer\":", 400, "bad_json", ""},
        {"empty body", "POST", "/v1/price", "", 400, "bad_json", ""},
        {"not an object", "POST", "/v1/price", "[1,2]", 400, "wrong_type", ""},
        {"number for a text", "POST", "/v1/price", R"({"customer":1,"item":"100200","unit":"CS"})",
         400, "wrong_type", "customer"},
        {"text for an amount", "POST", "/v1/price", "{" + line + R"(,"lastPrice":"39"})", 400,
         "wrong_type", "lastPrice"},
        {"text for a flag", "POST", "/v1/price", "{" + line + R"(,"lastMargin":"Y"})", 400,
         "wrong_type", "lastMargin"},
        {"amount a float cannot hold", "POST", "/v1/price", "{" + line + R"(,"lastCost":1e39})",
         400, "bad_value", "lastCost"},
        {"item too long", "POST", "/v1/price",
         R"({"customer":"C00001","item":"1002001002001","unit":"CS"})", 400, "bad_value", "item"},
        {"control character", "POST", "/v1/price",
         R"({"customer":"C\u00001","item":"100200","unit":"CS"})", 400, "bad_value", "customer"},
        {"missing unit", "POST", "/v1/price", R"({"customer":"C00001","item":"100200"})", 400,
         "missing_field", "unit"},
        {"unknown field", "POST", "/v1/price", "{" + line + R"(,"discount":5})", 400,
         "unknown_field", "discount"},
        {"no such item unit", "POST", "/v1/price",
         R"({"customer":"C00001","item":"100200","unit":"XX"})", 404, "no_item_unit", "unit"},
        {"batch without lines", "POST", "/v1/prices", "{}", 400, "missing_field", "lines"},
        {"batch lines no array", "POST", "/v1/prices", R"({"lines":{}})", 400, "wrong_type",
         "lines"},
        {"batch unknown field", "POST", "/v1/prices", R"({"lines":[],"all":true})", 400,
         "unknown_field", "all"},
        {"batch bad line", "POST", "/v1/prices",
         "{\"lines\":[{" + line + R"(},{"customer":"C00001","item":5,"unit":"CS"}]})", 400,
         "wrong_type", "lines[1].item"},
        {"batch too many lines", "POST", "/v1/prices",
         "{\"lines\":[{" + line + "},{" + line + "},{" + line + "},{" + line + "}]}", 400,
         "too_many_lines", "lines"},
        {"body too large", "POST", "/v1/price", "{" + line + std::string(5000, ' ') + "}", 413,
         "too_large", ""},
        {"book of no customer", "GET", "/v1/customers/Z99999/price-book", "", 404, "not_found", ""},
        {"book customer too long", "GET", "/v1/customers/B000011/price-book", "", 400, "bad_value",
         "customer"},
        {"book unknown parameter", "GET", "/v1/customers/B00001/price-book?colour=red", "", 400,
         "unknown_field", "colour"},
        {"book item too long", "GET", "/v1/customers/B00001/price-book?item=1234567890123", "", 400,
         "bad_value", "item"},
        {"wrong method", "GET", "/v1/price", "", 405, "method_not_allowed", ""},
        {"unknown path", "GET", "/v2/price", "", 404, "not_found", ""},
    };
    SampleFolder data;
    // Limits small enough for the cases to cross: a four-line batch exceeds 3 lines, and the line
    // padded with 5000 blanks exceeds 4096 bytes.
    Service service(data, {"--max-lines", "3", "--max-body", "4096"});
    ASSERT_NE(service.port(), 0);
    for (const Refusal& c : cases) {
        // Each case uses a fresh client, so an answer that ends a connection cannot affect the
        // next case.
        httplib::Client client = service.Client();
        auto answer = std::string(c.method) == "GET"
                          ? client.Get(c.path)
                          : client.Post(c.path, c.body, "application/json");
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ(answer->status, c.status) << c.name << ": " << answer->body;
        // Parsing without exceptions turns a non-JSON answer into a discarded value, which fails
        // the object check instead of aborting the test.
        json body = json::parse(answer->body, nullptr, false);
        ASSERT_TRUE(body.is_object()) << c.name << ": " << answer->body;
        EXPECT_EQ(body["error"], c.kind) << c.name;
        EXPECT_EQ(body.value("field", ""), c.field) << c.name;
        EXPECT_FALSE(body.value("message", "").empty()) << c.name;
    }
    // Within the bounds the same line is priced, and a batch keeps a line
    // that names no item unit as an error of its own.
    auto ok = service.Client().Post(
        "/v1/prices",
        "{\"lines\":[{" + line + R"(},{"customer":"C00001","item":"100200","unit":"XX"}]})",
        "application/json");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200) << ok->body;
    json lines = json::parse(ok->body)["lines"];
    EXPECT_TRUE(lines[0].contains("finalPrice"));
    EXPECT_EQ(lines[1]["error"], "no_item_unit");
    EXPECT_EQ(lines[1]["field"], "lines[1].unit");

    auto metrics = service.Client().Get("/metrics");
    ASSERT_TRUE(metrics);
    // Six cases above expect wrong_type, one expects too_large, and only the /v2/price case asks
    // for a path outside the served routes.
    for (const char* counted : {"tarvel_http_errors_total{kind=\"wrong_type\"} 6\n",
                                "tarvel_http_errors_total{kind=\"too_large\"} 1\n",
                                "tarvel_http_requests_total{route=\"other\",status=\"404\"} 1\n"})
        EXPECT_NE(metrics->body.find(counted), std::string::npos) << counted << metrics->body;
    EXPECT_EQ(service.Stop(), 0);
}

TEST(PricingService, ABearerTokenIsAskedOfEveryCallerButTheHealthCheck) {
    SampleFolder data;
    const std::string token = "s3cr3t-t0ken-for-the-test";
    std::string tokenFile = data.folder.Write("token", token + "\n");
    chmod(tokenFile.c_str(), 0600);
    Service service(data, {"--token-file", tokenFile});
    ASSERT_NE(service.port(), 0);
    const std::string line = R"({"customer":"B00001","item":"200100","unit":"CS"})";

    struct Case {
        const char* authorization;  // null: no header
        int status;
    };
    const std::string right = "Bearer " + token;
    const std::string lower = "bearer " + token;
    const std::string longer = right + "x";
    const std::string shorter = right.substr(0, right.size() - 1);
    // Refused: no header, a wrong token, another scheme, the bare token without a scheme, and the
    // token one character short or one too long. Accepted: the exact header and the same header
    // with the scheme in lower case.
    for (const auto& [authorization, status] :
         std::vector<std::pair<const char*, int>>{{nullptr, 401},
                                                  {"Bearer wrong", 401},
                                                  {"Basic czNjcjN0", 401},
                                                  {token.c_str(), 401},
                                                  {shorter.c_str(), 401},
                                                  {longer.c_str(), 401},
                                                  {right.c_str(), 200},
                                                  {lower.c_str(), 200}}) {
        httplib::Headers headers;
        if (authorization) headers.emplace("Authorization", authorization);
        httplib::Client client = service.Client();
        auto price = client.Post("/v1/price", headers, line, "application/json");
        ASSERT_TRUE(price);
        EXPECT_EQ(price->status, status) << (authorization ? authorization : "(none)");
        if (status == 401) {
            EXPECT_EQ(json::parse(price->body)["error"], "unauthorized");
            EXPECT_EQ(price->get_header_value("WWW-Authenticate"), "Bearer");
        }
        // Metrics ask for the same token, so each header gets the same status there as on pricing.
        auto metrics = service.Client().Get("/metrics", headers);
        ASSERT_TRUE(metrics);
        EXPECT_EQ(metrics->status, status);
    }
    // The health check is asked with no header at all and must still answer 200.
    auto health = service.Client().Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(service.Stop(), 0);
}

TEST(PricingService, RefusesToStartWithoutASafeToken) {
    SampleFolder data;
    std::string open = data.folder.Write("open-token", "abcdef\n");
    chmod(open.c_str(), 0644);
    std::string empty = data.folder.Write("empty-token", " \n");
    chmod(empty.c_str(), 0600);
    const std::vector<std::vector<std::string>> cases = {
        {"serve", "--address", "0.0.0.0"},  // every interface, no token
        {"serve", "--address", "192.0.2.1"},
        {"serve", "--token-file", open},  // others may read it
        {"serve", "--token-file", empty},
        {"serve", "--token-file", data.folder.File("no-such-file")},
        {"serve", "--token-file", data.folder.path()},  // a folder
        {"serve", "--port", "65536"},
        {"serve", "--threads", "0"},
        {"serve", "--token", "abcdef"},  // never on the command line
    };
    // Every refusal must end the run with status 2 before anything reaches standard output;
    // args.back() labels each case in the failure message.
    for (const auto& args : cases) {
        ToolRun run = data.Tool(args);
        EXPECT_EQ(run.status, 2) << args.back() << ": " << run.err;
        EXPECT_EQ(run.out, "") << args.back();
    }
}

// Writes all of text to a socket.
bool SendAll(int fd, const std::string& text) {
    for (size_t sent = 0; sent < text.size();) {
        // MSG_NOSIGNAL makes a peer that closed return an error instead of raising SIGPIPE in the
        // test process. A send that moves no bytes also ends the loop with false.
        ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// A connection to the service on loopback.
int Connect(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

TEST(PricingService, SigtermFinishesTheBatchInFlightAndStops) {
    SampleFolder data;
    std::vector<OrderCase> orders = SampleOrders(data);
    Service service(data, {});
    ASSERT_NE(service.port(), 0);
    json batch = {{"lines", json::array()}};
    // Twenty copies of the sample lines make the batch large enough to still be in progress when
    // the signal arrives.
    for (int round = 0; round < 20; ++round)
        for (const OrderCase& order : orders) batch["lines"].push_back(order.line);
    std::string body = batch.dump();

    int fd = Connect(service.port());
    ASSERT_GE(fd, 0);
    // The request is in flight: its headers and half its body are sent when
    // the signal comes, the rest after it.
    ASSERT_TRUE(SendAll(fd,
                        "POST /v1/prices HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n"
                        "Content-Type: application/json\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\n\r\n" +
                            body.substr(0, body.size() / 2)));
    // The half-second pauses let the service read the headers and first half before SIGTERM, and
    // register the signal before the rest arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(service.pid(), SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(SendAll(fd, body.substr(body.size() / 2)));
    std::string answer;
    char buffer[65536];
    // "Connection: close" makes the service close the socket after its answer, so this loop ends
    // at end of file with the whole response.
    for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;)
        answer.append(buffer, static_cast<size_t>(n));
    close(fd);

    ASSERT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer.substr(0, 200);
    json lines = json::parse(answer.substr(answer.find("\r\n\r\n") + 4))["lines"];
    ASSERT_EQ(lines.size(), 20 * orders.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i]["finalPrice"], orders[i % orders.size()].price) << i;
    // A second SIGTERM goes to a service already stopping; what matters is that it exits with 0.
    EXPECT_EQ(service.Stop(), 0);  // already stopping: this waits for the exit
}

TEST(PricingService, AClientThatStopsSendingIsDisconnected) {
    SampleFolder data;
    // A one-second timeout for a client that stops sending.
    Service service(data, {"--timeout", "1"});
    ASSERT_NE(service.port(), 0);
    // One request stops inside its headers. The other announces a 100-byte body and sends only 5
    // bytes.
    const std::vector<std::string> partial = {
        "POST /v1/price HTTP/1.1\r\nHost: local",  // inside the headers
        "POST /v1/price HTTP/1.1\r\nHost: localhost\r\nContent-Length: 100\r\n\r\n{\"cus",
    };
    for (const std::string& sent : partial) {
        int fd = Connect(service.port());
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(SendAll(fd, sent));
        auto start = std::chrono::steady_clock::now();
        char buffer[4096];
        pollfd wait{fd, POLLIN, 0};
        ssize_t got = -1;
        // Reads until the service closes the socket (recv gives 0), an error, or 30 seconds with
        // nothing to read. Only a close by the service leaves got at 0.
        while (poll(&wait, 1, 30000) > 0 && (got = recv(fd, buffer, sizeof buffer, 0)) > 0) {
        }
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        close(fd);
        EXPECT_EQ(got, 0) << sent;  // closed by the service
        // Well above the one-second timeout but below the poll's 30 seconds, so a close caused
        // only by the poll giving up would fail.
        EXPECT_LT(seconds, 20) << sent;
    }
    // The service still answers.
    auto health = service.Client().Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(service.Stop(), 0);
}

TEST(PricingService, LoadsByAnotherProcessAreSeenByTheNextRequest) {
    SampleFolder data;
    Service service(data, {});
    ASSERT_NE(service.port(), 0);
    // The last margin line of the README: 42.60 less the allowance 0.75.
    json line = {{"customer", "D00001"}, {"item", "100200"}, {"unit", "EA"},
                 {"lastPrice", 39.0},    {"lastCost", 26.0}, {"lastPriceCode", ""},
                 {"lastMargin", true}};
    auto before = service.Client().Post("/v1/price", line.dump(), "application/json");
    ASSERT_TRUE(before);
    // The expected values restate the README: 42.60 less the 0.75 allowance gives 41.85, reached
    // by method LMAL.
    EXPECT_EQ(json::parse(before->body)["finalPrice"], "41.85");
    EXPECT_EQ(json::parse(before->body)["methodCode"], "LMAL");

    // The allowance becomes 0.50: 42.60 less 0.50.
    data.folder.Write("allowance.txt", "D00001100200      EA       0.50 \n");
    // Loaded by a separate tool process while the service runs, so the next request shows whether
    // the service reads the change.
    ToolRun load = data.Tool({"load", "ALLOW.DB", "allowance.txt"});
    ASSERT_EQ(load.status, 0) << load.out << load.err;

    auto after = service.Client().Post("/v1/price", line.dump(), "application/json");
    ASSERT_TRUE(after);
    EXPECT_EQ(json::parse(after->body)["finalPrice"], "42.10");
    // Besides the new figure, the whole answer must match what a fresh tool run prints.
    EXPECT_EQ(after->body, ToolPrice(data, line, false));

    // The customer priced last gets another price code: ST's matrix gave
    // 52.70 for the napkins, WH's gives 56.60. The customer's record is the
    // sample's with the price code (columns 598-601) changed.
    json napkins = {{"customer", "D00001"}, {"item", "500100"}, {"unit", "CS"},
                    {"lastPrice", 0.0},     {"lastCost", 0.0},  {"lastPriceCode", ""},
                    {"lastMargin", false}};
    auto st = service.Client().Post("/v1/price", napkins.dump(), "application/json");
    ASSERT_TRUE(st);
    EXPECT_EQ(json::parse(st->body)["methodCode"], "ST  ");
    std::ifstream customers(TARVEL_SOURCE_DIR "/data/sample/CUST.txt");
    std::string record;
    // Stops at the first line containing D00001 anywhere. If none does, getline leaves the record
    // empty and the size check stops the test.
    while (std::getline(customers, record) && record.find("D00001") == std::string::npos) {
    }
    ASSERT_GT(record.size(), 601u);
    // Offset 597 counted from zero is column 598 counted from one: the four columns 598-601 get
    // the price code "WH  ".
    data.folder.Write("customer.txt", record.replace(597, 4, "WH  ") + "\n");
    load = data.Tool({"load", "CUST.DB", "customer.txt"});
    ASSERT_EQ(load.status, 0) << load.out << load.err;
    auto wh = service.Client().Post("/v1/price", napkins.dump(), "application/json");
    ASSERT_TRUE(wh);
    EXPECT_EQ(json::parse(wh->body)["methodCode"], "WH  ");
    EXPECT_EQ(wh->body, ToolPrice(data, napkins, false));

    // A control value: the loaded parameters follow it.
    auto params = service.Client().Get("/v1/params");
    ASSERT_TRUE(params);
    EXPECT_EQ(json::parse(params->body)["EnableInventory"], "1");
    // The key is padded to 30 columns, followed by type letter B and value N, which turns the flag
    // off.
    data.folder.Write("control.txt", "REM_CONTROL.ENABLE_INVENTORY  BN\n");
    load = data.Tool({"load", "CONTROL.DB", "control.txt"});
    ASSERT_EQ(load.status, 0) << load.out << load.err;
    params = service.Client().Get("/v1/params");
    ASSERT_TRUE(params);
    EXPECT_EQ(json::parse(params->body)["EnableInventory"], "0");
    EXPECT_EQ(params->body, data.Tool({"params", "--json"}).out);
    EXPECT_EQ(service.Stop(), 0);
}

TEST(PricingService, ConcurrentCallersGetWhatOneCallerGets) {
    SampleFolder data;
    std::vector<OrderCase> orders = SampleOrders(data);
    // Four service threads, while eight callers below send at once.
    Service service(data, {"--threads", "4"});
    ASSERT_NE(service.port(), 0);
    json batch = {{"lines", json::array()}};
    for (const OrderCase& order : orders) batch["lines"].push_back(order.line);
    // The answer to one caller alone is the reference every concurrent answer must equal.
    auto alone = service.Client().Post("/v1/prices", batch.dump(), "application/json");
    ASSERT_TRUE(alone);
    ASSERT_EQ(alone->status, 200);

    constexpr int kCallers = 8, kRounds = 10;
    // Each thread adds only to its own element, so the counts need no locking; they are read after
    // every thread has joined.
    std::vector<int> differing(kCallers, 0);
    std::vector<std::thread> callers;
    for (int c = 0; c < kCallers; ++c)
        callers.emplace_back([&, c] {
            httplib::Client client = service.Client();
            for (int round = 0; round < kRounds; ++round) {
                // Half the callers price line by line, the other half in batches.
                if (c % 2 == 0) {
                    auto answer = client.Post("/v1/prices", batch.dump(), "application/json");
                    // Batch answers must match the reference byte for byte. A call that got no
                    // answer also counts as differing.
                    differing[c] += !answer || answer->body != alone->body;
                    continue;
                }
                json expected = json::parse(alone->body)["lines"];
                for (size_t i = 0; i < orders.size(); ++i) {
                    auto answer =
                        client.Post("/v1/price", orders[i].line.dump(), "application/json");
                    // Single-line answers are compared as parsed JSON with the matching line of
                    // the reference batch, so each line must price as it does within a batch.
                    differing[c] += !answer || json::parse(answer->body) != expected[i];
                }
            }
        });
    for (std::thread& caller : callers) caller.join();
    for (int c = 0; c < kCallers; ++c) EXPECT_EQ(differing[c], 0) << "caller " << c;
    EXPECT_EQ(service.Stop(), 0);
}

}  // namespace
