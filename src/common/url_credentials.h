// User names and passwords written into URL-like settings (the server's and
// the proxy's, with or without a scheme): telling whether a value holds
// them and hiding the password, so that diagnostics and the settings
// pseudo-table never show it. Used by the transport, connecting and the
// settings pseudo-table.
#pragma once

#include <string>
#include <string_view>

// The settings whose values are URLs that may hold a user name and password.
inline constexpr const char* kUrlSettingKeys[] = {"QUICKBASESERVER", "WINHTTPPROXYNAME"};
bool IsUrlSettingKey(std::string_view key);

// True when the value has an '@' after its scheme, if any: whatever precedes
// the last '@' is taken for a user name and password, whatever characters
// the password holds ('@', '/', ':', '#' and "://" included).
bool HoldsUrlCredentials(std::string_view url);

// The value with the password (everything from the first ':' after the
// scheme to the last '@') shown as "***" and the user name kept:
// "http://user:***@host". Unchanged when it holds no password.
std::string MaskUrlPassword(std::string_view url);
