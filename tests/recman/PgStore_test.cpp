// What only a PostgreSQL store has: the folder's configuration file, table
// names, catalog rows that are not ours, replaced generations kept while
// another process reads them, a create inside a transaction, and a lost
// connection; the refusals of a configuration the store cannot use, which
// need no server. (Every record manager operation runs on this store in
// RecordManager_test and RecordManagerFiles_test.)
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/recman/RecordManager.h"
#include "tests/recman/RecmanTestSupport.h"
#include "tests/support/TestFolder.h"

namespace {

using namespace tarvel_test;

const std::string kDefinition = Definition(8, 0, {{{1, 4}}});

std::string Server() { return std::getenv("TARVEL_TEST_PG"); }

// Runs sql on a connection of its own; the first value of its result.
std::string OnServer(const std::string& sql) {
    PGconn* conn = PQconnectdb(Server().c_str());
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    PGresult* result = PQexec(conn, sql.c_str());
    const ExecStatusType st = PQresultStatus(result);
    EXPECT_TRUE(st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK)
        << sql << ": " << PQerrorMessage(conn);
    std::string value =
        st == PGRES_TUPLES_OK && PQntuples(result) > 0 ? PQgetvalue(result, 0, 0) : "";
    PQclear(result);
    PQfinish(conn);
    return value;
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

class PgStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!tarvel_test::TestFolder::PostgresAvailable()) {
            GTEST_SKIP() << "no PostgreSQL server reachable through TARVEL_TEST_PG";
        }
        m_folder = std::make_unique<tarvel_test::TestFolder>("UTC", tarvel_test::Store::kFiles);
    }
    void TearDown() override { Global(kReset); }

    // A new folder inside the test folder; with a store of its own unless
    // store is false. *schema receives the store's schema.
    std::string Folder(const std::string& name, bool store = true, std::string* schema = nullptr) {
        const std::string path = m_folder->File(name);
        std::filesystem::create_directory(path);
        if (store) {
            const std::string s = m_folder->AddStore(path);
            if (schema != nullptr) *schema = s;
        }
        return path;
    }

    std::unique_ptr<tarvel_test::TestFolder> m_folder;
};

// A configuration the store cannot use is refused before any server is
// asked: these cases need none (the connection string names a port where
// nothing listens; the last case shows it).
TEST(StoreConfiguration, RefusesEveryOperationOnAFolderItCannotUse) {
    tarvel_test::TestFolder test("UTC", tarvel_test::Store::kFiles);
    const std::string server = "host=127.0.0.1 port=1 dbname=pricing user=tarvel connect_timeout=2";
    const struct {
        const char* name;
        std::string text;
        int status;
    } cases[] = {
        {"empty", "", kInvalidFileName},
        {"no postgresql line", "schema=branch\n", kInvalidFileName},
        {"unknown key", "postgresql=" + server + "\ncolour=blue\n", kInvalidFileName},
        {"repeated key", "postgresql=" + server + "\npostgresql=" + server + "\n",
         kInvalidFileName},
        {"schema not a plain name", "postgresql=" + server + "\nschema=Branch-1\n",
         kInvalidFileName},
        {"schema with SQL in it", "postgresql=" + server + "\nschema=a;DROP SCHEMA b\n",
         kInvalidFileName},
        {"connection string unreadable", "postgresql=host='open\n", kInvalidFileName},
        {"password", "postgresql=" + server + " password=secret\n", kAccessDenied},
        {"password in a URI", "postgresql=postgresql://tarvel:secret@127.0.0.1/pricing\n",
         kAccessDenied},
        {"no server there", "postgresql=" + server + "\n", kIoError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder has a file of its own, which must not be used instead.
        const std::string folder = test.File(std::string("f") + std::to_string(&c - cases));
        std::filesystem::create_directory(folder);
        ASSERT_EQ(Create(folder + "/ITEM.DB", kDefinition), kSuccess);
        WriteText(folder + "/tarvel-store.conf", c.text);
        Block b;
        EXPECT_EQ(b.Open(folder + "/ITEM.DB"), c.status);
        EXPECT_EQ(Create(folder + "/NEW.DB", kDefinition), c.status);
        EXPECT_FALSE(std::filesystem::exists(folder + "/NEW.DB"));
    }
    Global(kReset);
}

TEST_F(PgStoreTest, AConfigurationPutRightChoosesTheStore) {
    const std::string server = Server();
    // A configuration put right is read again: comments, blank lines and
    // blanks around keys and values are fine.
    std::string schema;
    const std::string folder = Folder("later", false);
    ASSERT_EQ(Create(folder + "/ITEM.DB", kDefinition), kSuccess);
    WriteText(folder + "/tarvel-store.conf", "schema=Bad!\n");
    Block b;
    EXPECT_EQ(b.Open(folder + "/ITEM.DB"), kInvalidFileName);
    schema = m_folder->AddStore(folder);
    WriteText(folder + "/tarvel-store.conf", "# the branch's store\n\n  postgresql = " + server +
                                                 "  \n  schema = " + schema + "\n");
    EXPECT_EQ(b.Open(folder + "/ITEM.DB"), kFileNotFound) << "the file in the folder is not seen";
    ASSERT_EQ(Create(folder + "/ITEM.DB", kDefinition), kSuccess);
    ASSERT_EQ(b.Open(folder + "/ITEM.DB"), kSuccess);
    ASSERT_EQ(b.Insert("A001...."), kSuccess);
    ASSERT_EQ(b.Insert("A002...."), kSuccess);
    EXPECT_EQ(OnServer("SELECT count(*) FROM " + schema + ".tarvel_file"), "1");

    // Without the configuration the folder's own file is back.
    std::filesystem::remove(folder + "/tarvel-store.conf");
    Block files;
    ASSERT_EQ(files.Open(folder + "/ITEM.DB"), kSuccess);
    EXPECT_EQ(files.Count(), 0u);
    EXPECT_EQ(b.Count(), 2u) << "a block that is open stays with its store";
}

TEST_F(PgStoreTest, TableNamesAreFileNamesOfPlainCharacters) {
    const std::string folder = Folder("store");
    ASSERT_EQ(Create(folder + "/ITEM.DB", kDefinition), kSuccess);
    ASSERT_EQ(Create(folder + "/item.db", kDefinition), kSuccess);
    ASSERT_EQ(Create(folder + "/Price_List-2.v1", kDefinition), kSuccess);
    Block upper;
    Block lower;
    ASSERT_EQ(upper.Open(folder + "/ITEM.DB"), kSuccess);
    ASSERT_EQ(lower.Open(folder + "/item.db"), kSuccess);
    ASSERT_EQ(upper.Insert("A001...."), kSuccess);
    EXPECT_EQ(lower.Count(), 0u) << "names are case-sensitive, as files are";

    for (const char* name :
         {"ITEM DB", "IT\"EM.DB", "x');DROP TABLE y;--", "\xc3\x84RGER.DB", "..", "."}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Create(folder + "/" + name, kDefinition), kInvalidFileName);
        Block b;
        EXPECT_EQ(b.Open(folder + "/" + name), kInvalidFileName);
    }
    EXPECT_EQ(upper.Count(), 1u);
}

TEST_F(PgStoreTest, CatalogRowsThatAreNotOursAreRefused) {
    std::string schema;
    const std::string folder = Folder("store", true, &schema);
    Block b;
    EXPECT_EQ(b.Open(folder + "/ITEM.DB"), kFileNotFound) << "a store with no table yet";
    for (const char* name : {"MAGIC.DB", "DEFN.DB", "GONE.DB", "OURS.DB"}) {
        ASSERT_EQ(Create(folder + "/" + name, kDefinition), kSuccess);
    }
    const std::string files = schema + ".tarvel_file";
    OnServer("UPDATE " + files + " SET magic = 'something else' WHERE name = 'MAGIC.DB'");
    OnServer("UPDATE " + files + " SET definition = '\\x0000'::bytea WHERE name = 'DEFN.DB'");
    OnServer("DROP TABLE " + schema + ".tarvel_records_" +
             OnServer("SELECT generation FROM " + files + " WHERE name = 'GONE.DB'"));
    const struct {
        const char* name;
        int status;
    } cases[] = {{"MAGIC.DB", kNotRecordManagerFile},
                 {"DEFN.DB", kNotRecordManagerFile},
                 {"GONE.DB", kNotRecordManagerFile},
                 {"OURS.DB", kSuccess}};
    for (const auto& c : cases) {
        Block open;
        EXPECT_EQ(open.Open(folder + "/" + c.name), c.status) << c.name;
    }
}

TEST_F(PgStoreTest, LookingIntoAnEmptyStoreKeepsTheTransactionWhole) {
    const std::string store = Folder("store");
    const std::string empty = Folder("empty");
    ASSERT_EQ(Create(store + "/A.DB", kDefinition), kSuccess);
    Block a;
    ASSERT_EQ(a.Open(store + "/A.DB"), kSuccess);
    ASSERT_EQ(Global(kBeginTransaction), kSuccess);
    ASSERT_EQ(a.Insert("A001...."), kSuccess);
    Block missing;
    EXPECT_EQ(missing.Open(empty + "/B.DB"), kFileNotFound);
    EXPECT_EQ(missing.Open(store + "/B.DB"), kFileNotFound);
    ASSERT_EQ(a.Insert("A002...."), kSuccess);
    ASSERT_EQ(Global(kEndTransaction), kSuccess);
    EXPECT_EQ(a.Count(), 2u);
}

TEST_F(PgStoreTest, CreateInsideATransactionStandsOnItsOwn) {
    const std::string folder = Folder("store");
    ASSERT_EQ(Create(folder + "/A.DB", kDefinition), kSuccess);
    Block a;
    ASSERT_EQ(a.Open(folder + "/A.DB"), kSuccess);
    ASSERT_EQ(Global(kBeginTransaction), kSuccess);
    ASSERT_EQ(a.Insert("A001...."), kSuccess);
    ASSERT_EQ(Create(folder + "/B.DB", kDefinition), kSuccess);
    ASSERT_EQ(Global(kAbortTransaction), kSuccess);
    EXPECT_EQ(a.Count(), 0u);
    Block b;
    EXPECT_EQ(b.Open(folder + "/B.DB"), kSuccess) << "the create was not rolled back";
}

TEST_F(PgStoreTest, AReplacedFileStaysReadableWhereItIsOpenThenGoes) {
    std::string schema;
    const std::string folder = Folder("store", true, &schema);
    const std::string path = folder + "/ITEM.DB";
    ASSERT_EQ(Create(path, kDefinition), kSuccess);
    {
        Block b;
        ASSERT_EQ(b.Open(path), kSuccess);
        for (const char* r : {"A001....", "A002....", "A003...."}) ASSERT_EQ(b.Insert(r), kSuccess);
    }
    Global(kReset);
    const std::string tables = "SELECT count(*) FROM pg_tables WHERE schemaname = '" + schema +
                               "' AND tablename LIKE 'tarvel_records_%'";

    Signal reading;
    Signal replaced;
    Signal closed;
    const pid_t child = Fork([&]() -> int {
        Block c;
        if (c.Open(path) != kSuccess) return 10;
        if (c.Get(kGetFirst, 0).record != "A001....") return 11;
        reading.Send();
        replaced.Wait();
        // Still the old file: the records after the first, and its count.
        if (c.Get(kGetNext, 0).record != "A002....") return 12;
        if (c.Count() != 3) return 13;
        if (c.Insert("A004....") != kSuccess) return 14;
        if (Global(kStop) != kSuccess) return 15;
        closed.Send();
        // Opened again: the new file.
        if (c.Open(path) != kSuccess || c.Count() != 1) return 16;
        return 0;
    });
    ASSERT_TRUE(reading.Wait());
    ASSERT_EQ(Create(path, kDefinition), kSuccess);
    Block b;
    ASSERT_EQ(b.Open(path), kSuccess);
    ASSERT_EQ(b.Insert("B001...."), kSuccess);
    EXPECT_EQ(OnServer(tables), "2") << "the old generation is kept while it is open";
    replaced.Send();
    ASSERT_TRUE(closed.Wait());
    EXPECT_EQ(ExitCode(child), 0);

    // The next create drops what nobody holds any more.
    ASSERT_EQ(Create(folder + "/OTHER.DB", kDefinition), kSuccess);
    EXPECT_EQ(OnServer(tables), "2") << "ITEM.DB and OTHER.DB";
    EXPECT_EQ(b.Count(), 1u);
}

TEST_F(PgStoreTest, ALostConnectionIsMadeAgain) {
    // The store's connections carry a name of their own, to be found and
    // ended from outside.
    const std::string folder = Folder("store");
    const std::string name = "tarvel_lost_" + std::to_string(::getpid());
    std::string conf = tarvel_test::TestFolder::Read(folder + "/tarvel-store.conf");
    conf.replace(conf.find('\n'), 0, " application_name=" + name);
    WriteText(folder + "/tarvel-store.conf", conf);
    const std::string end =
        "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE application_name = '" +
        name + "'";

    ASSERT_EQ(Create(folder + "/A.DB", kDefinition), kSuccess);
    Block a;
    ASSERT_EQ(a.Open(folder + "/A.DB"), kSuccess);
    ASSERT_EQ(a.Insert("A001...."), kSuccess);
    ASSERT_NE(OnServer(end), "0");
    EXPECT_EQ(a.Get(kGetFirst, 0).record, "A001....") << "a read is asked again";
    EXPECT_EQ(a.Insert("A002...."), kSuccess);

    // Inside a transaction the work is lost: the end says so.
    ASSERT_EQ(Global(kBeginTransaction), kSuccess);
    ASSERT_EQ(a.Insert("A003...."), kSuccess);
    ASSERT_NE(OnServer(end), "0");
    EXPECT_EQ(a.Insert("A004...."), kIoError);
    EXPECT_NE(Global(kEndTransaction), kSuccess);
    EXPECT_EQ(a.Count(), 2u);
    EXPECT_EQ(a.Insert("A005...."), kSuccess);
}

}  // namespace
