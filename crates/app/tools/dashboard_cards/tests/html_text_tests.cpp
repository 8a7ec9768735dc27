// Text made safe for the page: HTML escaping at each edge of what it
// changes, and base64 by RFC 4648's own test vectors.

#include "writers/html_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace app::dashboard::tools {
namespace {

// Checks the functions that append text and bytes to a page under construction. Each test starts
// from a string that already holds something, "kept:" or "data:", so a function that overwrites
// instead of appending fails. The rows sit at the edges of the character ranges, where an
// off-by-one would show. append_html_escaped and append_html_text show a bidi control as the same
// escape, but the second wraps it in a span.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

TEST(append_html_escaped, escapes_markup_and_replaces_controls_and_bad_bytes) {
  struct Case {
    const char* what;
    std::string text;
    std::string escaped;
  };
  const std::string r(kReplacement);
  // The C0 row gives its length because its text starts with a zero byte, where a plain literal
  // would end. Carriage return is replaced there, though tab and line feed are kept. A sequence
  // cut short gives one replacement for its two bytes, not one for each.
  const Case cases[] = {
      {"plain text", "Wrenna Holloway", "Wrenna Holloway"},
      {"the five markup characters", R"(<a href="x" title='y'>&</a>)",
       "&lt;a href=&quot;x&quot; title=&#39;y&#39;&gt;&amp;&lt;/a&gt;"},
      {"an entity stays text", "&amp;", "&amp;amp;"},
      {"tab and line feed kept", "a\tb\nc", "a\tb\nc"},
      {"the other C0 controls, first and last", std::string("\x00\x01\r\x1f", 4), r + r + r + r},
      {"space, the first printable", " ", " "},
      {"tilde kept, DEL replaced", "~\x7f", "~" + r},
      {"C1 controls, first and last", "\xC2\x80\xC2\x9F", r + r},
      {"no-break space, just past C1", "\xC2\xA0", "\xC2\xA0"},
      {"letters and emoji of every length", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80",
       "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"},
      {"a bidi override shown, not obeyed",
       "a\xE2\x80\xAE"
       "b",
       "a\\u{202e}b"},
      {"a byte that is not UTF-8",
       "a\xFF"
       "b",
       "a" + r + "b"},
      {"a sequence cut short at the end", "a\xE4\xB8", "a" + r},
      {"an empty text", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out = "kept:";
    append_html_escaped(out, c.text);
    EXPECT_EQ(out, "kept:" + c.escaped);
  }
}

// Each character that would reorder or break a line unseen is shown as the
// text view shows it; in element text, set apart in an element of its own.
// A cluster too long to show is cut with a mark, as in the text view.
TEST(append_html_text, shows_bidi_controls_and_separators_as_marked_escapes) {
  struct Case {
    const char* what;
    std::string text;
    std::string shown;
  };
  const auto marks = [](std::size_t count) {  // combining acute accents
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
      text += "\xCC\x81";
    }
    return text;
  };
  const auto marked = [](const char* escape) {
    return std::string(R"(<span class="shown-control">)") + escape + "</span>";
  };
  const Case cases[] = {
      {"plain text", "Gus Gone", "Gus Gone"},
      {"an override and its pop", "Evil \xE2\x80\xAERTL\xE2\x80\xAC name",
       "Evil " + marked("\\u{202e}") + "RTL" + marked("\\u{202c}") + " name"},
      {"the first embedding", "\xE2\x80\xAA", marked("\\u{202a}")},
      {"the isolates, first and last, one run", "\xE2\x81\xA6\xE2\x81\xA9",
       marked("\\u{2066}\\u{2069}")},
      {"just outside the isolates", "\xE2\x81\xA5\xE2\x81\xAA", "\xE2\x81\xA5\xE2\x81\xAA"},
      {"the marks, one run", "\xD8\x9C\xE2\x80\x8E\xE2\x80\x8F",
       marked("\\u{61c}\\u{200e}\\u{200f}")},
      {"line and paragraph separators, one run", "\xE2\x80\xA8\xE2\x80\xA9",
       marked("\\u{2028}\\u{2029}")},
      {"runs parted by text, a letter and a space",
       "\xE2\x80\xAE"
       "a\xE2\x80\xAE \xE2\x80\xAE",
       marked("\\u{202e}") + "a" + marked("\\u{202e}") + " " + marked("\\u{202e}")},
      {"runs parted by a replaced C1 control", "\xE2\x80\xAE\xC2\x85\xE2\x80\xAE",
       marked("\\u{202e}") + std::string(kReplacement) + marked("\\u{202e}")},
      {"a run ended by markup", "\xE2\x80\xAE<", marked("\\u{202e}") + "&lt;"},
      {"a zero-width joiner stays", "\xE2\x80\x8D", "\xE2\x80\x8D"},
      {"markup still escaped", "<b>\xE2\x80\xAE", "&lt;b&gt;" + marked("\\u{202e}")},
      {"C1 controls still replaced", "\xC2\x85", std::string(kReplacement)},
      {"a letter and 31 marks, the longest cluster shown whole", "a" + marks(31) + "b",
       "a" + marks(31) + "b"},
      {"a letter and 32 marks, cut and marked", "a" + marks(32) + "b", "a" + marks(31) + "…b"},
      {"a letter and 200,000 marks, cut and marked", "<a" + marks(200'000) + ">",
       "&lt;a" + marks(31) + "…&gt;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out = "kept:";
    append_html_text(out, c.text);
    EXPECT_EQ(out, "kept:" + c.shown);
  }
}

// A page costs a bounded number of bytes per byte of its text, however
// many controls it holds and however they lie: a run of them is one
// element, and only the first runs of a text are marked.
TEST(append_html_text, a_text_of_controls_costs_at_most_five_bytes_a_byte) {
  struct Case {
    const char* what;
    std::string unit;  // repeated 100,000 times
    std::size_t marked_runs;
  };
  const Case cases[] = {
      {"overrides, one run", "\xE2\x80\xAE", 1},
      {"Arabic letter marks, one run", "\xD8\x9C", 1},
      {"an override and its pop between letters",
       "\xE2\x80\xAE\xE2\x80\xAC"
       "ab",
       kMarkedRunsPerText},
      {"an Arabic letter mark after each letter",
       "\xD8\x9C"
       "a",
       kMarkedRunsPerText},
      {"ampersands among marks",
       "&\xD8\x9C"
       "&",
       kMarkedRunsPerText},
  };
  constexpr std::string_view kMark = R"(<span class="shown-control">)";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text;
    for (int i = 0; i < 100'000; ++i) {
      text += c.unit;
    }
    std::string out;
    append_html_text(out, text);
    std::size_t marks = 0;
    for (std::size_t at = out.find(kMark); at != std::string::npos; at = out.find(kMark, at + 1)) {
      ++marks;
    }
    EXPECT_EQ(marks, c.marked_runs);
    EXPECT_LE(out.size(), 5 * text.size() + marks * (kMark.size() + 7));
  }
}

TEST(append_base64, encodes_rfc_4648s_test_vectors) {
  struct Case {
    std::string bytes;
    const char* encoded;
  };
  // Three bytes make four digits; one byte left over makes two digits and "==", two make three and
  // "=". FF FE FB splits into the six-bit values 63, 63, 59 and 59, hence "//77"; bytes above 7F
  // also show whether a signed char spoils the shifts.
  const Case cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      // The last digits of the alphabet, and zero bytes.
      {"\xFF\xFE\xFB", "//77"},
      {std::string("\x00\x00", 2), "AAA="},
      {"\x89PNG\r\n\x1a\n", "iVBORw0KGgo="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoded);
    std::string out = "data:";
    append_base64(out, c.bytes);
    EXPECT_EQ(out, std::string("data:") + c.encoded);
  }
}

}  // namespace
}  // namespace app::dashboard::tools
