// Catalog sources, the pseudo-tables and table creation against the emulator.
#include "tables/catalog_sources.h"

#include <gtest/gtest.h>

#include "emulator_session.h"
#include "handles/catalog_request.h"
#include "handles/statement_handle.h"
#include "tables/query_criteria.h"
#include "tables/row_values.h"
#include "tables/table_creation.h"
#include "tables/table_select.h"
#include "tables/write_cache.h"
#include "tables/write_flush.h"

#include <algorithm>

namespace {

constexpr const char* kFixture = "tests/tables/fixtures/shop.json";

class CatalogSourcesTest : public ::testing::Test {
 protected:
  EmulatorSession emulator;
  StatementHandle statement;
  void SetUp() override {
    ASSERT_TRUE(emulator.Start(kFixture, "APPTOKEN=secret;GLOBALCATALOG=x"));
    statement.connection = &emulator.connection;
  }
  void TearDown() override {
    delete statement.pendingCatalogRequest;
    statement.pendingCatalogRequest = nullptr;
  }
  std::vector<std::string> ListTables(const std::string& pattern, const std::string& catalogPattern, int subMode) {
    statement.catalogSubMode = subMode;
    EXPECT_EQ(FetchGrantedDatabases(statement, pattern), kMsgSuccess);
    std::vector<std::string> rows;
    std::string catalog, table;
    while (NextCatalogTableRow(*statement.pendingCatalogRequest, catalog, table, catalogPattern) == kMsgSuccess)
      rows.push_back(catalog + "|" + table);
    return rows;
  }
};

TEST_F(CatalogSourcesTest, ListsTablesAndApplicationsByPattern) {
  const struct {
    const char* pattern;
    const char* catalog;
    int subMode;
    std::vector<std::string> rows;
  } cases[] = {
      {"%", "", 1, {"Shop|Shop: Items", "Shop|Shop: Orders", "Shop|Shop: Big", "Depot|Depot: Items"}},
      {"Items", "", 1, {"Shop|Shop: Items", "Depot|Depot: Items"}},
      {"Shop:%", "", 1, {"Shop|Shop: Items", "Shop|Shop: Orders", "Shop|Shop: Big"}},
      {"%", "dep%", 1, {"Depot|Depot: Items"}},
      {"%", "", 6, {"Shop|", "Depot|"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> rows = ListTables(c.pattern, c.catalog, c.subMode);
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> expected = c.rows;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rows, expected) << c.pattern << " " << c.catalog;
  }
}

TEST_F(CatalogSourcesTest, FindsTheRelationshipBetweenTwoTables) {
  CatalogRowWork work;
  EXPECT_EQ(BuildForeignKeyRow(statement, "Shop: Items", "Shop: Orders", work), kMsgSuccess);
  EXPECT_EQ(work.count, 1);
  EXPECT_EQ(work.primaryColumns[0], "Record ID_");
  EXPECT_EQ(work.foreignColumns[0], "Item Ref");
  EXPECT_EQ(statement.catalogName, "Shop");
  EXPECT_NE(BuildForeignKeyRow(statement, "Shop: Orders", "Shop: Items", work), kMsgSuccess);
  EXPECT_NE(BuildForeignKeyRow(statement, "Depot: Items", "Shop: Orders", work), kMsgSuccess);
  std::string name;
  EXPECT_EQ(GetTableApplicationName(*emulator.Record().client, name, emulator.TableId("Depot: Items")), "Depot");
}

TEST_F(CatalogSourcesTest, SettingsTableHidesCredentialsAndTakesWrites) {
  TableCursor* cursor = nullptr;
  ASSERT_EQ(OpenTable(emulator.Record(), "tarvox connection config", 0, cursor), kMsgSuccess);
  ASSERT_EQ(cursor->columnCount, 2);
  ASSERT_EQ(ExecuteTableSelect(*cursor), kMsgSuccess);
  std::vector<std::string> keys;
  while (FetchNextRow(*cursor, 0) == kMsgSuccess) {
    char buffer[64] = {};
    SQLLEN length = 0;
    GetRowColumnData(*cursor, 0, nullptr, SQL_C_CHAR, buffer, sizeof buffer, &length);
    keys.push_back(buffer);
  }
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "PWD"), 0);
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "APPTOKEN"), 0);
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "UID"), 1);
  ASSERT_EQ(NewInsertRow(*cursor), kMsgSuccess);
  std::string key = "textnull", value = "1";
  ASSERT_EQ(UpdateRowValues(*cursor, 0, kValueCharacter, key.data(), SQL_NTS), kMsgSuccess);
  ASSERT_EQ(UpdateRowValues(*cursor, 1, kValueCharacter, value.data(), SQL_NTS), kMsgSuccess);
  ASSERT_EQ(WriteRow(*cursor), kMsgSuccess);
  EXPECT_EQ(emulator.connection.settings["TEXTNULL"], "1");
  // A server URL read back masked and written again keeps its password; any
  // other value replaces it.
  SettingsMap& settings = emulator.connection.settings;
  const std::string server = settings["QUICKBASESERVER"];
  settings["QUICKBASESERVER"] = "http://u:pw@host";
  const std::pair<std::string, std::string> writes[] = {{"http://u:***@host", "http://u:pw@host"},
                                                        {"http://v:***@host", "http://v:***@host"}};
  for (const auto& [written, kept] : writes) {
    ASSERT_EQ(ExecuteTableSelect(*cursor), kMsgSuccess);
    char buffer[64] = {};
    SQLLEN length = 0;
    while (FetchNextRow(*cursor, 0) == kMsgSuccess &&
           (GetRowColumnData(*cursor, 0, nullptr, SQL_C_CHAR, buffer, sizeof buffer, &length),
            std::string(buffer) != "QUICKBASESERVER")) {
    }
    ASSERT_EQ(UpdateRowValues(*cursor, 1, kValueCharacter, written.data(), SQL_NTS), kMsgSuccess);
    ASSERT_EQ(WriteRow(*cursor), kMsgSuccess);
    EXPECT_EQ(settings["QUICKBASESERVER"], kept) << written;
  }
  settings["QUICKBASESERVER"] = server;
  ApplyFlushCacheCommand(cursor);
}

TEST_F(CatalogSourcesTest, CreatesTablesAndColumns) {
  TableCursor* cursor = nullptr;
  ASSERT_EQ(ExecuteCreateTable(emulator.Record(), "Shop: Fresh", cursor), kMsgSuccess);
  const struct {
    const char* name;
    std::int16_t sqlType;
    std::int32_t size;
    std::int16_t digits;
    std::int16_t expectedType;
  } columns[] = {{"Title", SQL_VARCHAR, 30, 0, SQL_VARCHAR}, {"Price", SQL_NUMERIC, 10, 2, SQL_DOUBLE},
                 {"When", SQL_TYPE_TIMESTAMP, 0, 0, SQL_TIMESTAMP}, {"Flag", SQL_BIT, 0, 0, SQL_BIT}};
  for (const auto& c : columns) {
    std::string fid;
    ASSERT_EQ(AddTableColumn(*cursor, c.name, c.sqlType, c.size, c.digits, fid), kMsgSuccess) << c.name;
    EXPECT_FALSE(fid.empty());
  }
  ApplyFlushCacheCommand(cursor);
  ASSERT_EQ(OpenTable(emulator.Record(), "Shop: Fresh", 0, cursor), kMsgSuccess);
  for (const auto& c : columns) {
    auto found = std::find_if(cursor->columns.begin(), cursor->columns.end(),
                              [&](const ColumnDescriptor& d) { return d.name == c.name; });
    ASSERT_NE(found, cursor->columns.end()) << c.name;
    EXPECT_EQ(found->sqlType, c.expectedType) << c.name;
    if (c.sqlType == SQL_VARCHAR) {
      EXPECT_EQ(found->columnSize, 30);
    }
    if (c.sqlType == SQL_NUMERIC) {
      EXPECT_EQ(found->decimalDigits, 2);
    }
  }
  ApplyFlushCacheCommand(cursor);
}

TEST_F(CatalogSourcesTest, IdentityShowsTheLastImportedRecord) {
  TableCursor* items = nullptr;
  ASSERT_EQ(OpenTable(emulator.Record(), "Shop: Items", 0, items), kMsgSuccess);
  ASSERT_EQ(NewInsertRow(*items), kMsgSuccess);
  ASSERT_EQ(WriteRow(*items), kMsgSuccess);
  ASSERT_EQ(FlushPendingWrites(emulator.Record()), kMsgSuccess);
  ApplyFlushCacheCommand(items);
  TableCursor* identity = nullptr;
  ASSERT_EQ(OpenTable(emulator.Record(), "@@IDENTITY", 0, identity), kMsgSuccess);
  ASSERT_EQ(ExecuteTableSelect(*identity), kMsgSuccess);
  ASSERT_EQ(FetchNextRow(*identity, 0), kMsgSuccess);
  SQLINTEGER value = 0;
  SQLLEN length = 0;
  EXPECT_EQ(GetRowColumnData(*identity, 0, nullptr, SQL_C_SLONG, &value, sizeof value, &length), kMsgSuccess);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(FetchNextRow(*identity, 0), kMsgNoMoreRows);
  ApplyFlushCacheCommand(identity);
}

}  // namespace
