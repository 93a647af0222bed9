// The transport against hostile loopback servers: a reply that never ends
// and one that trickles in byte by byte end within their bounds on every
// path that reads a reply into memory, while an attachment download is only
// bound by stalls; a cancel request stops the next request before it is
// sent; credentials in a URL never reach a failure's text.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include "canned_http_server.h"
#include "common/diagnostics.h"
#include "qbapi/api_exchange.h"
#include "qbapi/api_operations.h"
#include "qbapi/query_reply_reader.h"
#include "unused_port.h"

namespace {

using Clock = std::chrono::steady_clock;

// Send and receive timeouts of 400 and 600 ms: a stall ends a request after
// 600 ms, and a request reading its reply into memory ends after 1 s.
void PointAt(ApiSession& session, const std::string& url) {
  session.transport.settings.baseUrl = url;
  session.transport.settings.sendTimeoutMs = 400;
  session.transport.settings.receiveTimeoutMs = 600;
  session.ticket = "T";
}

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

CannedReply Endless() {
  CannedReply reply;
  reply.endless = true;
  reply.body = "<record rid=\"1\"><f id=\"6\">an endless reply</f></record>";
  return reply;
}

// One byte every 200 ms, far inside the stall limit, for ever.
CannedReply Trickle() {
  CannedReply reply;
  reply.endless = true;
  reply.trickleMs = 200;
  reply.body = "<qdbapi>";
  return reply;
}

// The three ways a reply is read into memory.
struct InMemoryPath {
  const char* label;
  std::function<MessageId(ApiSession&, ApiCallRecord&)> request;
};

std::vector<InMemoryPath> InMemoryPaths() {
  return {
      {"XML reply", [](ApiSession& s, ApiCallRecord& c) { return ApiSetKeyField(s, c, "bqx7zzzzz", "6"); }},
      {"CSV reply",
       [](ApiSession& s, ApiCallRecord& c) {
         std::string text;
         return ApiGenResultsTableCsv(s, c, "bqx7zzzzz", QueryRequest{}, text);
       }},
      {"query page",
       [](ApiSession& s, ApiCallRecord& c) {
         QueryPage page;
         return ApiDoQueryPage(s, c, "bqx7zzzzz", QueryRequest{}, page);
       }},
  };
}

TEST(HttpTransport, HostileRepliesEndWithinTheirBounds) {
  struct {
    const char* label;
    CannedReply reply;
    const char* state;
    const char* errtext;
  } servers[] = {
      {"endless", Endless(), "08S01", "Reply larger than 64 MiB"},
      {"trickling", Trickle(), "HYT00", "Request timed out"},
  };
  for (const auto& server : servers) {
    for (const InMemoryPath& path : InMemoryPaths()) {
      CannedHttpServer hostile({server.reply});
      ApiSession session;
      PointAt(session, hostile.Url());
      ApiCallRecord call;
      const Clock::time_point start = Clock::now();
      EXPECT_EQ(path.request(session, call), kMsgServerError) << server.label << ", " << path.label;
      const double seconds = SecondsSince(start);
      EXPECT_EQ(call.errtext, server.errtext) << server.label << ", " << path.label;
      EXPECT_EQ(FormatServerErrorText(call).substr(6, 5), server.state) << server.label << ", " << path.label;
      // Only a hang check: the bound itself is the errtext above.
      EXPECT_LT(seconds, 60.0) << server.label << ", " << path.label;
      std::printf("%s server, %s: ended after %.2f s\n", server.label, path.label, seconds);
    }
  }
}

TEST(HttpTransport, DownloadOutlastingTheDeadlineArrives) {
  CannedReply slowFile;
  slowFile.contentType = "application/octet-stream";
  slowFile.trickleMs = 150;
  slowFile.body = "0123456789";  // 1.5 s in all, longer than the 1 s a reply in memory may take
  CannedHttpServer server({slowFile});
  ApiSession session;
  PointAt(session, server.Url());
  TemporaryFileHolder file;
  ASSERT_TRUE(file.Create());
  ApiCallRecord call;
  std::uint64_t bytes = 0;
  ASSERT_EQ(ApiDownloadAttachment(session, call, "bqx7zzzzz", "1", "7", file.file, bytes), kMsgSuccess)
      << call.errtext << " " << call.errdetail;
  EXPECT_EQ(bytes, 10u);
  char written[11] = {0};
  EXPECT_EQ(ReadFullBufferAt(file.file, written, 10, 0), 10);
  EXPECT_STREQ(written, "0123456789");
}

TEST(HttpTransport, CancelRequestStopsTheNextRequest) {
  CannedHttpServer server({Envelope("0"), Envelope("0")});
  ApiSession session;
  PointAt(session, server.Url());
  std::atomic<bool> cancel{false};
  session.transport.cancelRequest = &cancel;
  ApiCallRecord call;
  ASSERT_EQ(ApiSetKeyField(session, call, "bqx7zzzzz", "6"), kMsgSuccess);
  cancel = true;
  EXPECT_EQ(ApiSetKeyField(session, call, "bqx7zzzzz", "6"), kMsgServerError);
  EXPECT_EQ(call.origin, ApiFailureOrigin::kCanceled);
  EXPECT_EQ(FormatServerErrorText(call), "S1008 HY008 [Tarvox][HTTP]Operation canceled");
  TemporaryFileHolder file;
  ASSERT_TRUE(file.Create());
  std::uint64_t bytes = 0;
  EXPECT_EQ(ApiDownloadAttachment(session, call, "bqx7zzzzz", "1", "7", file.file, bytes), kMsgServerError);
  EXPECT_EQ(call.origin, ApiFailureOrigin::kCanceled);
  EXPECT_EQ(server.Requests().size(), 1u);
}

// Every kind of failure, with a user name and password in the server's or
// the proxy's URL: neither ever shows in the failure's text.
TEST(HttpTransport, CredentialsInUrlsStayOutOfFailures) {
  const std::string refused = "127.0.0.1:" + std::to_string(UnusedPort());
  CannedReply stalled;
  stalled.stall = true;
  CannedReply unavailable;
  unavailable.status = 503;
  struct {
    const char* label;
    std::vector<CannedReply> replies;  // served on 127.0.0.1; none: the refused port
    std::string server;                // "HOST" stands for the loopback server
    std::string proxy;
    bool download;
  } cases[] = {
      {"refused", {}, "http://bob:s3cr3t@" + refused, "", false},
      {"password holding '/'", {}, "http://bob:s3/cr3t@" + refused, "", false},
      {"password holding '@'", {}, "http://bob:s3@cr3t@" + refused, "", false},
      {"stalled", {stalled}, "http://bob:s3cr3t@HOST", "", false},
      {"endless", {Endless()}, "http://bob:s3cr3t@HOST", "", false},
      {"download refused with 503", {unavailable}, "http://bob:s3cr3t@HOST", "", true},
      {"proxy refused", {}, "http://" + refused, "http://bob:s3cr3t@" + refused, false},
  };
  for (const auto& c : cases) {
    CannedHttpServer server(c.replies);
    ApiSession session;
    std::string url = c.server;
    std::size_t host = url.find("HOST");
    if (host != std::string::npos) url.replace(host, 4, server.Url().substr(7));
    PointAt(session, url);
    session.transport.settings.proxyName = c.proxy;
    ApiCallRecord call;
    if (c.download) {
      TemporaryFileHolder file;
      ASSERT_TRUE(file.Create());
      std::uint64_t bytes = 0;
      EXPECT_EQ(ApiDownloadAttachment(session, call, "bqx7zzzzz", "1", "7", file.file, bytes), kMsgServerError);
    } else {
      EXPECT_EQ(ApiSetKeyField(session, call, "bqx7zzzzz", "6"), kMsgServerError) << c.label;
    }
    const std::string text = FormatServerErrorText(call);
    EXPECT_EQ(text.find("s3"), std::string::npos) << c.label << ": " << text;
    EXPECT_EQ(text.find("bob"), std::string::npos) << c.label << ": " << text;
    EXPECT_EQ(text.find("cr3t"), std::string::npos) << c.label << ": " << text;
  }
}

}  // namespace
