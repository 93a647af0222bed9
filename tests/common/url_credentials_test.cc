// Credentials in server and proxy URLs: what counts as a user name and
// password, whatever the password holds, and how the password is hidden.
#include <gtest/gtest.h>

#include "common/url_credentials.h"

namespace {

TEST(UrlCredentials, PasswordsAreMaskedWithOrWithoutAScheme) {
  const struct {
    const char* url;
    const char* masked;
    bool holds;
  } cases[] = {
      {"http://bob:s3cr3t@127.0.0.1:9", "http://bob:***@127.0.0.1:9", true},
      {"bob:s3cr3t@proxy:3128", "bob:***@proxy:3128", true},
      {"http://bob:s3@cr3t@host", "http://bob:***@host", true},
      {"http://euser:pa#SECRETX@127.0.0.1:1", "http://euser:***@127.0.0.1:1", true},
      {"http://bob:p%40ss:w0rd@host/db", "http://bob:***@host/db", true},
      {"socks5h://bob:s3/cr3t@proxy:1080", "socks5h://bob:***@proxy:1080", true},
      {"bob:s3://cr3t@proxy", "bob:***@proxy", true},
      {"http://:s3cr3t@host", "http://:***@host", true},
      {"bob@proxy:3128", "bob@proxy:3128", true},  // a user name alone
      {"http://127.0.0.1:9", "http://127.0.0.1:9", false},
      {"proxy:3128", "proxy:3128", false},
      {"", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MaskUrlPassword(c.url), c.masked) << c.url;
    EXPECT_EQ(HoldsUrlCredentials(c.url), c.holds) << c.url;
  }
}

}  // namespace
