// Connecting through the Driver Manager to servers of the tests' own that
// misbehave: one whose reply never ends, one that trickles it in byte by
// byte and one whose reply declares entities that expand a thousandfold
// must not hold a connect for ever or fill memory, an attachment without
// end must not fill the disk, and a password written into the server's or
// the proxy's URL never shows in the diagnostic.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../qbapi/canned_http_server.h"
#include "odbc_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

struct HostileServerTest : ::testing::Test {
  TempFolder folder;
  void SetUp() override { WriteOdbcFiles(folder, {}); }

  // Connects with receive stalls of 700 ms allowed and 1.2 s for the whole
  // request; the diagnostic, and how long the attempt took.
  static Diagnostic FailedConnect(const std::string& serverUrl, double& seconds, const std::string& proxy = "") {
    OdbcHandles handles;
    const std::string text = std::string("DRIVER={") + kDriverName + "};QUICKBASESERVER=" + serverUrl +
                             ";UID=alice;PWD=wonderland;WINHTTPTIMEOUTS=2000,2000,500,700" +
                             (proxy.empty() ? "" : ";WINHTTPPROXYNAME={" + proxy + "}");
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(handles.DriverConnect(text), SQL_ERROR) << serverUrl;
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return handles.ConnectionDiagnostic();
  }
};

TEST_F(HostileServerTest, EndlessAndTricklingRepliesEndTheConnect) {
  CannedReply endless;
  endless.endless = true;
  endless.body = "<qdbapi><errcode>0</errcode>";
  CannedReply trickle;
  trickle.endless = true;
  trickle.trickleMs = 250;
  trickle.body = "<qdbapi>";
  struct {
    const char* label;
    CannedReply reply;
    const char* state;
    const char* says;
  } cases[] = {
      {"endless reply", endless, "08S01", "[Tarvox][HTTP]Reply larger than 64 MiB"},
      {"trickling reply", trickle, "HYT00", "[Tarvox][HTTP]Request timed out"},
  };
  for (const auto& c : cases) {
    CannedHttpServer server({c.reply});
    double seconds = 0;
    Diagnostic diagnostic = FailedConnect(server.Url(), seconds);
    EXPECT_EQ(diagnostic.state, c.state) << c.label;
    EXPECT_NE(diagnostic.text.find(c.says), std::string::npos) << c.label << ": " << diagnostic.text;
    EXPECT_LT(seconds, 30.0) << c.label;  // a hang check only
    std::printf("%s: connect ended after %.2f s\n", c.label, seconds);
  }
}

// A sign-in reply of nested internal entities used so often that expanding
// it would take some 250 MB: each "&e2;" stands for 10,000 characters,
// spread thin enough that expat's own limit (a hundredfold growth) never
// stops it.
std::string EntityExpandingReply() {
  std::string body = "<?xml version=\"1.0\"?><!DOCTYPE qdbapi [<!ENTITY e0 \"" + std::string(100, 'x') + "\">";
  for (const char* entity : {"e1", "e2"}) {
    body += std::string("<!ENTITY ") + entity + " \"";
    for (int i = 0; i < 10; ++i) body += entity == std::string("e1") ? "&e0;" : "&e1;";
    body += "\">";
  }
  body += "]><qdbapi><errcode>0</errcode><ticket>";
  for (int i = 0; i < 25000; ++i) body += "&e2;" + std::string(120, 'y');
  return body + "</ticket></qdbapi>";
}

// The process's peak resident memory in bytes since the last reset.
long PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6) * 1024;
  return -1;
}

void ResetPeakResidentBytes() { std::ofstream("/proc/self/clear_refs") << "5"; }

TEST_F(HostileServerTest, EntityExpandingReplyIsRefusedBeforeExpanding) {
  CannedReply bomb;
  bomb.body = EntityExpandingReply();
  CannedHttpServer server({bomb});
  // A first connect loads the driver and its libraries, so that what the
  // peak gains afterwards is the reply's doing.
  double seconds = 0;
  FailedConnect("http://127.0.0.1:" + std::to_string(UnusedPort()), seconds);
  ResetPeakResidentBytes();
  const long before = PeakResidentBytes();
  Diagnostic diagnostic = FailedConnect(server.Url(), seconds);
  const long peak = PeakResidentBytes();
  EXPECT_EQ(diagnostic.state, "08S01") << diagnostic.text;
  EXPECT_NE(diagnostic.text.find("document type"), std::string::npos) << diagnostic.text;
  ASSERT_GT(before, 0);
  EXPECT_LT(peak - before, 100L * 1024 * 1024) << "peak " << peak << " bytes, " << before << " before the connect";
}

// An attachment whose bytes never end is cut at the request deadline (0.8 s
// here) with 08S01, and no part of it stays behind: neither in the
// temporary folder nor in FILEPATH.
TEST_F(HostileServerTest, EndlessAttachmentIsCutAndLeavesNoFile) {
  Emulator emulator(folder);
  ASSERT_NE(emulator.port, 0) << "the emulator did not start";
  TempFolder kept;
  TmpDir tmp;
  for (const std::string& extra : {std::string(), ";FILEPATH=" + kept.path}) {
    SCOPED_TRACE(extra.empty() ? "temporary copy" : "FILEPATH copy");
    emulator.Admin("faults", "{\"action\": \"download\", \"endless\": true}");
    OdbcHandles handles;
    ASSERT_TRUE(SQL_SUCCEEDED(handles.DriverConnect(std::string("DRIVER={") + kDriverName + "};QUICKBASESERVER=" +
                                                    emulator.HttpUrl() + ";UID=alice;PWD=wonderland;"
                                                    "WINHTTPTIMEOUTS=2000,2000,300,500" + extra)))
        << handles.ConnectionDiagnostic().text;
    SQLHSTMT statement = SQL_NULL_HSTMT;
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, handles.connection, &statement), SQL_SUCCESS);
    const char* sql = "SELECT Logo FROM \"Sales: Customers\" WHERE \"Record ID_\" = 1";
    ASSERT_EQ(SQLExecDirect(statement, (SQLCHAR*)sql, SQL_NTS), SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(statement), SQL_SUCCESS);
    char bytes[16];
    SQLLEN length = 0;
    EXPECT_EQ(SQLGetData(statement, 1, SQL_C_BINARY, bytes, sizeof bytes, &length), SQL_ERROR);
    const Diagnostic diagnostic = ReadDiagnostic(SQL_HANDLE_STMT, statement);
    EXPECT_EQ(diagnostic.state, "08S01") << diagnostic.text;
    EXPECT_NE(diagnostic.text.find("Attachment download took longer than 800 ms"), std::string::npos)
        << diagnostic.text;
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
    EXPECT_TRUE(std::filesystem::is_empty(kept.path));
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
  }
}

TEST_F(HostileServerTest, CredentialsInServerAndProxyUrlsStayOutOfDiagnostics) {
  CannedReply stalled;
  stalled.stall = true;
  CannedHttpServer stalling({stalled});
  struct {
    const char* label;
    std::string url;
    std::string proxy;
    const char* state;
  } cases[] = {
      {"nothing listening", "http://bob:s3cr3t@127.0.0.1:" + std::to_string(UnusedPort()), "", "08S01"},
      {"no reply", "http://bob:s3cr3t@" + stalling.Url().substr(7), "", "HYT00"},
      {"password with '/'", "http://bob:s3/cr3t@127.0.0.1:" + std::to_string(UnusedPort()), "", "08S01"},
      {"proxy without a scheme, password with '/'", stalling.Url(), "bob:s3/cr3t@127.0.0.1:3128", "08S01"},
      {"proxy without a scheme, password with '@'", stalling.Url(), "bob:s3@cr3t@127.0.0.1:3128", "08S01"},
  };
  for (const auto& c : cases) {
    double seconds = 0;
    Diagnostic diagnostic = FailedConnect(c.url, seconds, c.proxy);
    EXPECT_EQ(diagnostic.state, c.state) << c.label << ": " << diagnostic.text;
    EXPECT_NE(diagnostic.text.find("[Tarvox][HTTP]"), std::string::npos) << c.label << ": " << diagnostic.text;
    EXPECT_EQ(diagnostic.text.find("s3"), std::string::npos) << c.label << ": " << diagnostic.text;
  }
}

}  // namespace
