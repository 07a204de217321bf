// The profile file and the user's folders.
#include "platform/ProfileFile.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/CWinApp.h"
#include "platform/UserFolders.h"
#include "tests/support/TestFolder.h"

using tarvel_test::TestFolder;

namespace {

TEST(ProfileFile, ReadsSectionsAndEntriesWithoutRegardToCase) {
    TestFolder folder;
    std::string path = folder.Write("p.ini",
                                    "; comment\r\n"
                                    "[Other]\n"
                                    "Status=WRONG\n"
                                    "  [ generic ]  \n"
                                    "  status =  VALUE  \n"
                                    "Quoted=\"  padded  \"\n"
                                    "Empty=\n");
    // The bracketed name and the key are trimmed and matched without case. The earlier [Other]
    // section's Status is not taken, and the value loses its surrounding spaces.
    EXPECT_STREQ(platform::ReadString(path, "Generic", "Status", "d"), "VALUE");
    // Quotes are removed and the spaces inside them are kept.
    EXPECT_STREQ(platform::ReadString(path, "GENERIC", "quoted", "d"), "  padded  ");
    // A key with nothing after the equals sign gives an empty string, not the default.
    EXPECT_STREQ(platform::ReadString(path, "Generic", "Empty", "d"), "");
    EXPECT_STREQ(platform::ReadString(path, "Generic", "Missing", "d"), "d");
    // A null default gives an empty string when the section is missing.
    EXPECT_STREQ(platform::ReadString(path, "None", "Status", nullptr), "");
    EXPECT_STREQ(platform::ReadString(folder.File("none.ini"), "Generic", "Status", "d"), "d");
}

TEST(ProfileFile, WriteKeepsTheRestOfTheFile) {
    TestFolder folder;
    std::string path = folder.Write("p.ini",
                                    "# kept\n"
                                    "[Generic]\n"
                                    "Other=1\n"
                                    "STATUS=old\n"
                                    "\n"
                                    "[Later]\n"
                                    "Status=untouched\n");
    // The key is matched without case, and its line is rewritten with the key as passed, STATUS
    // becoming Status.
    ASSERT_TRUE(platform::WriteString(path, "generic", "Status", "new"));
    // A new key goes after the section's last entry, before the blank line. A value with spaces at
    // either end is written in quotes, so that reading it back keeps them.
    ASSERT_TRUE(platform::WriteString(path, "Generic", "Added", " spaced "));
    // A missing section is appended at the end of the file after a blank line.
    ASSERT_TRUE(platform::WriteString(path, "Fresh", "Key", "v"));
    EXPECT_EQ(TestFolder::Read(path),
              "# kept\n"
              "[Generic]\n"
              "Other=1\n"
              "Status=new\n"
              "Added=\" spaced \"\n"
              "\n"
              "[Later]\n"
              "Status=untouched\n"
              "\n"
              "[Fresh]\n"
              "Key=v\n");
    EXPECT_STREQ(platform::ReadString(path, "Generic", "Added", ""), " spaced ");

    // A value holding a newline, an empty section name and an empty path are each refused with
    // false.
    EXPECT_FALSE(platform::WriteString(path, "Generic", "Status", "two\nlines"));
    EXPECT_FALSE(platform::WriteString(path, "", "Status", "x"));
    EXPECT_FALSE(platform::WriteString("", "Generic", "Status", "x"));
}

TEST(ProfileFile, AppObjectUsesItsCompanyAndProfileName) {
    TestFolder folder;
    CWinApp app("tarvel.dll");
    // The expected paths take the test folder as HOME, with its config subfolder as
    // XDG_CONFIG_HOME. The path is then the profile name plus .ini.
    EXPECT_EQ(app.GetProfilePath(), folder.File("config/tarvel.dll.ini"));
    app.SetRegistryKey("Holmvark");
    app.m_strProfileName = "Corvanta";
    // With a registry key set, the profile sits in a subfolder named by the key.
    EXPECT_EQ(app.GetProfilePath(), folder.File("config/Holmvark/Corvanta.ini"));
    ASSERT_TRUE(app.WriteProfileString("Generic", "Status", "X"));  // folders are made
    EXPECT_STREQ(app.GetProfileString("Generic", "Status"), "X");
    EXPECT_STREQ(app.GetProfileString("Generic", "Missing"), "");

    // Without XDG_CONFIG_HOME the path falls back to HOME's .config folder.
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(app.GetProfilePath(), folder.File(".config/Holmvark/Corvanta.ini"));
    // Without HOME as well, the path is empty, reads give the default and writes return 0.
    unsetenv("HOME");
    EXPECT_EQ(app.GetProfilePath(), "");
    EXPECT_STREQ(app.GetProfileString("Generic", "Status", "d"), "d");
    EXPECT_EQ(app.WriteProfileString("Generic", "Status", "X"), 0);
}

TEST(UserFolders, DocumentsFolder) {
    TestFolder folder;
    unsetenv("XDG_DOCUMENTS_DIR");
    EXPECT_EQ(platform::DocumentsFolder(), folder.File("Documents"));

    setenv("XDG_DOCUMENTS_DIR", "/elsewhere/docs", 1);
    EXPECT_EQ(platform::DocumentsFolder(), "/elsewhere/docs");
    // A relative XDG_DOCUMENTS_DIR is ignored in favour of HOME's Documents.
    setenv("XDG_DOCUMENTS_DIR", "relative", 1);
    EXPECT_EQ(platform::DocumentsFolder(), folder.File("Documents"));
    unsetenv("XDG_DOCUMENTS_DIR");

    // Lines of user-dirs.dirs. HOME is expanded and a trailing comment is dropped. An escaped
    // quote stays in the name. The last assignment wins, relative and commented lines are ignored,
    // and HOME alone gives the home folder.
    struct Case {
        const char* file;
        std::string expected;
    } const cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", folder.File("Dokumente")},
        {"  XDG_DOCUMENTS_DIR=\"/srv/papers\"  # shared\n", "/srv/papers"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/My\\\"Docs\"\n", folder.File("My\"Docs")},
        {"XDG_DOCUMENTS_DIR=\"$HOME/First\"\nXDG_DOCUMENTS_DIR=\"$HOME/Last\"\n",
         folder.File("Last")},
        {"XDG_DOCUMENTS_DIR=\"relative/path\"\n", folder.File("Documents")},
        {"# XDG_DOCUMENTS_DIR=\"/commented\"\nXDG_MUSIC_DIR=\"$HOME/Music\"\n",
         folder.File("Documents")},
        {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", folder.path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case overwrites the file, so no case sees an earlier one's lines.
        folder.Write("config/user-dirs.dirs", c.file);
        EXPECT_EQ(platform::DocumentsFolder(), c.expected);
    }

    unsetenv("HOME");
    unsetenv("XDG_CONFIG_HOME");
    // With neither HOME nor the config folder, no folder can be found and the result is empty.
    EXPECT_EQ(platform::DocumentsFolder(), "");
}

}  // namespace
