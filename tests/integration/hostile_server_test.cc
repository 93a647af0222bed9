// Connecting through the Driver Manager to servers of the tests' own that
// misbehave: one whose reply never ends and one that trickles it in byte by
// byte must not hold a connect for ever or fill memory, and a user name and
// password written into the server's URL never show in the diagnostic.
#include <gtest/gtest.h>

#include <chrono>

#include "../qbapi/canned_http_server.h"
#include "odbc_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

struct HostileServerTest : ::testing::Test {
  TempFolder folder;
  void SetUp() override { WriteOdbcFiles(folder, {}); }

  // Connects with receive stalls of 700 ms allowed and 1.2 s for the whole
  // request; the diagnostic, and how long the attempt took.
  static Diagnostic FailedConnect(const std::string& serverUrl, double& seconds) {
    OdbcHandles handles;
    const std::string text = std::string("DRIVER={") + kDriverName + "};QUICKBASESERVER=" + serverUrl +
                             ";UID=alice;PWD=wonderland;WINHTTPTIMEOUTS=2000,2000,500,700";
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

TEST_F(HostileServerTest, CredentialsInTheServerUrlStayOutOfDiagnostics) {
  CannedReply stalled;
  stalled.stall = true;
  CannedHttpServer stalling({stalled});
  struct {
    const char* label;
    std::string url;
    const char* state;
  } cases[] = {
      {"nothing listening", "http://bob:s3cr3t@127.0.0.1:" + std::to_string(UnusedPort()), "08S01"},
      {"no reply", "http://bob:s3cr3t@" + stalling.Url().substr(7), "HYT00"},
      {"password with '/'", "http://bob:s3/cr3t@127.0.0.1:" + std::to_string(UnusedPort()), "08S01"},
  };
  for (const auto& c : cases) {
    double seconds = 0;
    Diagnostic diagnostic = FailedConnect(c.url, seconds);
    EXPECT_EQ(diagnostic.state, c.state) << c.label << ": " << diagnostic.text;
    EXPECT_NE(diagnostic.text.find("[Tarvox][HTTP]"), std::string::npos) << c.label << ": " << diagnostic.text;
    EXPECT_EQ(diagnostic.text.find("bob"), std::string::npos) << c.label << ": " << diagnostic.text;
    EXPECT_EQ(diagnostic.text.find("s3"), std::string::npos) << c.label << ": " << diagnostic.text;
  }
}

}  // namespace
