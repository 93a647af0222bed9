// Credentials in server and proxy URLs: what counts as a user name and
// password, whatever the password holds, and what is left without them.
#include <gtest/gtest.h>

#include "common/url_credentials.h"

namespace {

TEST(UrlCredentials, AreTakenOutWithOrWithoutAScheme) {
  const struct {
    const char* url;
    const char* without;  // equal to url: none held
  } cases[] = {
      {"http://bob:s3cr3t@127.0.0.1:9", "http://127.0.0.1:9"},
      {"bob:s3cr3t@proxy:3128", "proxy:3128"},
      {"http://bob:s3@cr3t@host", "http://host"},
      {"socks5h://bob:s3/cr3t@proxy:1080", "socks5h://proxy:1080"},
      {"bob:s3://cr3t@proxy", "proxy"},
      {"bob@proxy", "proxy"},
      {"http://127.0.0.1:9", "http://127.0.0.1:9"},
      {"proxy:3128", "proxy:3128"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WithoutUrlCredentials(c.url), c.without) << c.url;
    EXPECT_EQ(HoldsUrlCredentials(c.url), std::string(c.url) != c.without) << c.url;
  }
}

}  // namespace
