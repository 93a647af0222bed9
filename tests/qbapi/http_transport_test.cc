// The transport against hostile loopback servers: a reply that never ends
// and one that trickles in byte by byte end within their bounds on every
// path that reads a reply into memory and on attachment downloads; a cancel
// request stops the next request before it is sent; a password in a URL
// never reaches a failure's text.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>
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

// The size an attachment column reports.
constexpr std::uint64_t kMaxBytes = 2147483647;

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

// A download ends at its size bound and at the request deadline (1 s here),
// whatever the server keeps sending; a file within both arrives whole.
TEST(HttpTransport, DownloadsEndWithinTheirBounds) {
  CannedReply file;
  file.contentType = "application/octet-stream";
  file.body = "0123456789";
  CannedReply slowFile = file;
  slowFile.trickleMs = 150;  // 1.5 s in all
  struct {
    const char* label;
    CannedReply reply;
    std::uint64_t maxBytes;
    const char* errtext;  // none: the file arrives
  } cases[] = {
      {"file of exactly the bound", file, 10, nullptr},
      {"endless file", Endless(), 1 << 20, "Attachment larger than 1048576 bytes"},
      {"file trickling past the deadline", slowFile, kMaxBytes, "Attachment download took longer than 1000 ms"},
  };
  for (const auto& c : cases) {
    CannedHttpServer server({c.reply});
    ApiSession session;
    PointAt(session, server.Url());
    TemporaryFileHolder target;
    ASSERT_TRUE(target.Create());
    ApiCallRecord call;
    std::uint64_t bytes = 0;
    const MessageId id = ApiDownloadAttachment(session, call, "bqx7zzzzz", "1", "7", target.file, c.maxBytes, bytes);
    if (c.errtext == nullptr) {
      ASSERT_EQ(id, kMsgSuccess) << c.label << ": " << call.errtext << " " << call.errdetail;
      char written[11] = {0};
      EXPECT_EQ(ReadFullBufferAt(target.file, written, 10, 0), 10);
      EXPECT_STREQ(written, "0123456789");
      continue;
    }
    EXPECT_EQ(id, kMsgServerError) << c.label;
    EXPECT_EQ(call.errtext, c.errtext) << c.label;
    EXPECT_EQ(FormatServerErrorText(call).substr(6, 5), "08S01") << c.label;
    EXPECT_LE(bytes, c.maxBytes) << c.label;
  }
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
  EXPECT_EQ(ApiDownloadAttachment(session, call, "bqx7zzzzz", "1", "7", file.file, kMaxBytes, bytes), kMsgServerError);
  EXPECT_EQ(call.origin, ApiFailureOrigin::kCanceled);
  EXPECT_EQ(server.Requests().size(), 1u);
}

bool IsNetworkSocket(int fd) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return false;
  return address.ss_family == AF_INET || address.ss_family == AF_INET6;
}

// The network connections of the process; only those a program it starts
// would inherit, or all of them.
std::set<int> NetworkSockets(bool inheritableOnly) {
  std::set<int> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int fd = std::atoi(entry.path().filename().c_str());
    const int flags = fcntl(fd, F_GETFD);
    if (flags >= 0 && IsNetworkSocket(fd) && (!inheritableOnly || (flags & FD_CLOEXEC) == 0)) found.insert(fd);
  }
  return found;
}

// Looked at while a request waits for its reply. (libcurl 7.88 also keeps a
// pair of local sockets per handle for its own wake-ups, which it makes
// inheritable and no option reaches.)
TEST(HttpTransport, ConnectionsAreClosedOnExec) {
  CannedReply delayed = Envelope("0");
  delayed.delayMs = 400;
  CannedHttpServer server({delayed});
  ApiSession session;
  PointAt(session, server.Url());
  const std::size_t before = NetworkSockets(false).size();
  std::atomic<bool> answered{false};
  std::thread request([&] {
    ApiCallRecord call;
    EXPECT_EQ(ApiSetKeyField(session, call, "bqx7zzzzz", "6"), kMsgSuccess) << call.errtext;
    answered = true;
  });
  // The connection shows once the request is under way, however slowly the
  // thread starts; it is looked at while it waits for the delayed reply.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool open = false;
  while (!open && !answered && std::chrono::steady_clock::now() < deadline) {
    open = NetworkSockets(false).size() > before;
    if (!open) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(open) << "no connection was seen while the request waited";
  EXPECT_TRUE(NetworkSockets(true).empty());
  request.join();
}

// Every kind of failure, with a user name and password in the server's or
// the proxy's URL: the password never shows in the failure's text.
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
      {"proxy without a scheme", {}, "http://" + refused, "bob:s3/cr3t@" + refused, false},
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
      EXPECT_EQ(ApiDownloadAttachment(session, call, "bqx7zzzzz", "1", "7", file.file, kMaxBytes, bytes), kMsgServerError);
    } else {
      EXPECT_EQ(ApiSetKeyField(session, call, "bqx7zzzzz", "6"), kMsgServerError) << c.label;
    }
    const std::string text = FormatServerErrorText(call);
    EXPECT_EQ(text.find("s3"), std::string::npos) << c.label << ": " << text;
    EXPECT_EQ(text.find("cr3t"), std::string::npos) << c.label << ": " << text;
  }
}

}  // namespace
