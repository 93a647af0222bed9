// Passwords written into the server's URL, the proxy's and the environment's
// proxy variables, whatever characters they hold, never show: not in a
// diagnostic and not in the settings pseudo-table, where the user name
// stays and the password reads "***".
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "odbc_test_support.h"

namespace {

constexpr const char* kSecret = "SECRETX";

// A proxy variable set for as long as it lives.
struct ProxyVariable {
  std::string name;
  ProxyVariable(const char* variable, const std::string& value) : name(variable) {
    if (!name.empty()) setenv(name.c_str(), value.c_str(), 1);
  }
  ~ProxyVariable() {
    if (!name.empty()) unsetenv(name.c_str());
  }
  ProxyVariable(const ProxyVariable&) = delete;
  ProxyVariable& operator=(const ProxyVariable&) = delete;
};

TEST(CredentialMasking, DiagnosticsNeverShowAPassword) {
  TempFolder folder;
  WriteOdbcFiles(folder, {});
  const std::string nowhere = "127.0.0.1:" + std::to_string(UnusedPort());
  const struct {
    const char* label;
    std::string server;
    std::string proxy;
    const char* variable;  // with DETECTPROXY on
    std::string variableValue;
  } cases[] = {
      {"server, password with '#'", "http://euser:pa#SECRETX@" + nowhere, "", "", ""},
      {"server, password with '%' and ':'", "http://euser:p%4:SECRETX@" + nowhere, "", "", ""},
      {"proxy, password with '#' and '@'", "http://" + nowhere, "http://puser:p#@SECRETX@127.0.0.1:1", "", ""},
      {"http_proxy, password with '#'", "http://" + nowhere, "", "http_proxy",
       "http://euser:pa#SECRETX@127.0.0.1:1"},
      {"ALL_PROXY, password with '%', ':' and '#'", "http://" + nowhere, "", "ALL_PROXY",
       "http://euser:p%zz:#SECRETX@127.0.0.1:1"},
  };
  for (const auto& c : cases) {
    ProxyVariable variable(c.variable, c.variableValue);
    OdbcHandles handles;
    const std::string text = std::string("DRIVER={") + kDriverName + "};UID=alice;PWD=wonderland;" +
                             "WINHTTPTIMEOUTS=2000,2000,1000,1000;QUICKBASESERVER={" + c.server + "}" +
                             (c.proxy.empty() ? "" : ";WINHTTPPROXYNAME={" + c.proxy + "}") +
                             (c.variableValue.empty() ? "" : ";DETECTPROXY=1");
    EXPECT_EQ(handles.DriverConnect(text), SQL_ERROR) << c.label;
    const Diagnostic diagnostic = handles.ConnectionDiagnostic();
    EXPECT_EQ(diagnostic.state, "08S01") << c.label << ": " << diagnostic.text;
    EXPECT_EQ(diagnostic.text.find(kSecret), std::string::npos) << c.label << ": " << diagnostic.text;
  }
}

// The server's and the proxy's URLs from the data source, as an application
// reads them back.
TEST(CredentialMasking, SettingsTableShowsUserNamesWithoutPasswords) {
  TempFolder folder;
  Emulator emulator(folder);
  ASSERT_NE(emulator.port, 0) << "the emulator did not start";
  const std::string host = "127.0.0.1:" + std::to_string(emulator.port);
  // The proxy is never used for the emulator's address.
  ProxyVariable noProxy("no_proxy", "127.0.0.1");
  WriteOdbcFiles(folder, {"QUICKBASESERVER=http://dsnuser:dsn:p%25SECRETX@" + host,
                          "WINHTTPPROXYNAME=http://puser:p#x@SECRETX@127.0.0.1:1", "UID=alice",
                          "PWD=wonderland"});
  OdbcHandles handles;
  ASSERT_TRUE(SQL_SUCCEEDED(handles.Connect("demo"))) << handles.ConnectionDiagnostic().text;
  SQLHSTMT s = SQL_NULL_HSTMT;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, handles.connection, &s), SQL_SUCCESS);
  const char* sql = "SELECT qPARAMETER, qVALUE FROM \"TARVOX CONNECTION CONFIG\" WHERE qPARAMETER LIKE 'WIN%' "
                    "OR qPARAMETER LIKE 'QUICK%' OR qVALUE LIKE '%SECRET%' ORDER BY qPARAMETER";
  ASSERT_EQ(SQLExecDirect(s, (SQLCHAR*)sql, SQL_NTS), SQL_SUCCESS) << ReadDiagnostic(SQL_HANDLE_STMT, s).text;
  std::vector<std::string> rows;
  char key[256], value[256];
  SQLLEN keyLength = 0, valueLength = 0;
  while (SQLFetch(s) == SQL_SUCCESS) {
    SQLGetData(s, 1, SQL_C_CHAR, key, sizeof key, &keyLength);
    SQLGetData(s, 2, SQL_C_CHAR, value, sizeof value, &valueLength);
    rows.push_back(std::string(key) + "=" + value);
  }
  SQLFreeHandle(SQL_HANDLE_STMT, s);
  const std::vector<std::string> expected = {"QUICKBASESERVER=http://dsnuser:***@" + host,
                                             "WINHTTPPROXYNAME=http://puser:***@127.0.0.1:1"};
  EXPECT_EQ(rows, expected);
}

}  // namespace
