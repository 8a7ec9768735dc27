// JSON strings as the JSON writer writes them: each byte at the edges of
// what goes out as it is and what is escaped.

#include "writers/card_json.hpp"

#include <gtest/gtest.h>

#include <string>

namespace app::dashboard::tools {
namespace {

TEST(append_json_string, escapes_controls_and_replaces_bytes_outside_utf8) {
  struct Case {
    const char* what;
    std::string text;
    std::string json;
  };
  const Case cases[] = {
      {"empty", "", R"("")"},
      {"the first control", std::string(1, '\0'), R"("\u0000")"},
      {"the last control", "\x1f", R"("\u001f")"},
      {"the first byte past the controls", " ", R"(" ")"},
      {"the last ASCII byte", "\x7f", "\"\x7f\""},
      {"named escapes", "\"\\\n\t\r", R"("\"\\\n\t\r")"},
      {"the first two-byte character", "\xc2\x80", "\"\xc2\x80\""},
      {"the first byte past ASCII, alone", "a\x80z", "\"a\xef\xbf\xbdz\""},
      {"the last byte, alone", "\xff", "\"\xef\xbf\xbd\""},
      {"a truncated character, replaced once", "\xe2\x82!", "\"\xef\xbf\xbd!\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out;
    append_json_string(out, c.text);
    EXPECT_EQ(out, c.json);
  }
}

}  // namespace
}  // namespace app::dashboard::tools
