// Each HTML report opened by a real browser (Debian's headless Chromium):
// no script or console error, every chart drawn, and a screenshot left in
// the build folder (desk-screenshots/) for people to look at.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>

#include "tests/desk/DeskFixture.h"

namespace tarvel_test {
namespace {

// SetUp skips every test in this suite when nothing executable is at this path, so hosts without
// the browser still pass.
constexpr const char* kChromium = "/usr/bin/chromium";

// Runs Chromium headless on page with extra; its standard output.
std::string Chromium(const TestFolder& folder, const std::string& page, const std::string& extra) {
    // Each call gets its own user-data directory inside the test folder, named with a random
    // number, so the dump run and the screenshot run of one Check are given separate browser
    // profiles.
    const std::string profile = folder.File("chromium-profile-" + std::to_string(std::rand()));
    std::filesystem::create_directory(profile);
    // The timeout stops a hung browser after 120 seconds, and stderr is discarded so that only
    // stdout is collected. With --dump-dom, stdout is the page's DOM after its scripts ran. extra
    // is pasted in unquoted, so callers quote their own values, as Check does for --screenshot.
    const std::string command =
        std::string("timeout 120 ") + kChromium +
        " --headless --no-sandbox --disable-gpu --disable-quic --no-first-run"
        " --disable-background-networking --disable-component-update --disable-sync"
        " --hide-scrollbars --user-data-dir='" +
        profile + "' " + extra + " 'file://" + page + "' 2>/dev/null";
    std::string out;
    // If popen fails, the result stays empty, which Check reports as "Chromium gave no page"; the
    // exit status from pclose is not looked at.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// The value of a data- attribute of <body> in dumped DOM, or "" without one.
std::string BodyAttribute(const std::string& dom, const std::string& name) {
    std::smatch match;
    // Only the first <body> tag is searched. For example, in <body data-errors="0"
    // data-charts="3">, the name data-charts gives "3". The ="" that must follow the name keeps
    // data-charts from matching data-charts-expected.
    std::regex body("<body([^>]*)>");
    if (!std::regex_search(dom, match, body)) return "";
    std::string attributes = match[1];
    std::regex attribute(name + "=\"([^\"]*)\"");
    return std::regex_search(attributes, match, attribute) ? std::string(match[1]) : "";
}

class BrowserReport : public ::testing::Test {
  protected:
    void SetUp() override {
        if (access(kChromium, X_OK) != 0)
            GTEST_SKIP()
                << kChromium
                << " is missing (Debian package chromium): the HTML reports are not opened";
        LoadDataFolder(m_folder.path());
        std::filesystem::create_directory(m_scratch);
        // The desk commands' temporary files go to a scratch directory inside the test folder;
        // TearDown removes the variable again.
        setenv("TMPDIR", m_scratch.c_str(), 1);
    }
    void TearDown() override { unsetenv("TMPDIR"); }

    // Opens the page, checks it, and saves its screenshot as name.png.
    void Check(const std::string& page, const std::string& name, int charts) {
        ASSERT_TRUE(std::filesystem::exists(page));
        const std::string dom = Chromium(m_folder, page, "--dump-dom");
        ASSERT_FALSE(dom.empty()) << "Chromium gave no page";
        // The page counts its own script errors into data-errors; on failure, the message shows
        // the page's error text.
        EXPECT_EQ(BodyAttribute(dom, "data-errors"), "0") << BodyAttribute(dom, "data-error-text");
        // Both the drawn count and the page's own expected count must equal charts, so a page that
        // draws all it planned but planned the wrong number still fails.
        EXPECT_EQ(BodyAttribute(dom, "data-charts"), std::to_string(charts));
        EXPECT_EQ(BodyAttribute(dom, "data-charts-expected"), std::to_string(charts));

        const std::string shots = TARVEL_BINARY_DIR "/desk-screenshots";
        std::filesystem::create_directories(shots);
        const std::string png = shots + "/" + name + ".png";
        // Removing the old image first keeps a screenshot left by an earlier run from passing the
        // size check below.
        std::filesystem::remove(png);
        Chromium(m_folder, page, "--window-size=1280,1600 --screenshot='" + png + "'");
        EXPECT_TRUE(std::filesystem::exists(png) && std::filesystem::file_size(png) > 10000) << png;
    }

    TestFolder m_folder;
    // This is initialised from m_folder, so m_folder must stay declared above it; members are
    // initialised in declaration order.
    std::string m_scratch = m_folder.File("scratch");
};

TEST_F(BrowserReport, PriceBook) {
    CommandRun run =
        RunDesk(m_folder, "pricebook", {}, {{"chain", "BURG"}, {"workers", "2"}}, "html");
    ASSERT_EQ(run.status, tool::kExitOk);
    Check(run.path, "pricebook", 3);
}

TEST_F(BrowserReport, Impact) {
    std::string text = TestFolder::Read(kSampleDir + "/PCONT.txt");
    // The spaces make the search hit the whole price field. The 7-character replacement has the
    // same length, and replace changes text in place before Write stores it.
    size_t price = text.find(" 38.50 ");
    ASSERT_NE(price, std::string::npos);
    const std::string update = m_folder.Write("pcont.txt", text.replace(price, 7, " 36.00 "));
    CommandRun run = RunDesk(m_folder, "impact", {"PCONT.DB", update}, {}, "html");
    ASSERT_EQ(run.status, tool::kExitOk);
    Check(run.path, "impact", 3);
}

TEST_F(BrowserReport, Audit) {
    CommandRun run = RunDesk(m_folder, "audit", {}, {}, "html");
    // The audit run ends with the problems status, yet it still writes a page that must open
    // cleanly and draw 2 charts.
    ASSERT_EQ(run.status, tool::kExitProblems);  // the sample has findings
    Check(run.path, "audit", 2);
}

}  // namespace
}  // namespace tarvel_test
