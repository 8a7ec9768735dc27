// A card whose texts mix scripts, emoji, flags, marks, controls, bidi marks
// and bytes that are not UTF-8 (mixed_text.hpp), laid out by the text view
// at a width from 1 to 300, and by the page. The text view's lines each
// fit the width or hold one cluster wider than their room, and show every
// cluster of each text once, in order (text_view_reader.hpp); with colour
// and terminal hyperlinks the view adds their escapes and changes nothing
// else. One line per card (--view lines) is one line within the width,
// coloured the same way, measured by a ruler of its own, the C library's
// wcwidth(3) of each character as terminals count (Linux's, as the fuzz
// build is): the line fits, and the name starts at the column the columns
// before it add up to, both where each character counts and where, as in
// tmux, a character after a joiner shares its cell. The page's card stays well-formed and keeps the
// texts it shows (page_card_checks.hpp).
//
// Every text is at most kMaxMixedText bytes, so that any input is laid out
// well within a second, sanitizers and all, and one that runs past
// libFuzzer's -timeout is a fault of the view: a loop that makes no
// progress, or a cost that grows faster than the text.

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>

#include "byte_reader.hpp"
#include "common/shown_text.hpp"
#include "common/text_width.hpp"
#include "dashboard/projection.hpp"
#include "fuzz_check.hpp"
#include "mixed_text.hpp"
#include "page_card_checks.hpp"
#include "text_view_reader.hpp"
#include "view/card_selection.hpp"
#include "view/card_view.hpp"
#include "writers/card_html.hpp"
#include "writers/card_lines.hpp"
#include "writers/card_text.hpp"

namespace app::dashboard::fuzzing {
namespace {

using namespace app::dashboard::tools;

const TimePoint kNow{std::chrono::seconds{1'772'366'400}};  // 2026-03-01T12:00:00Z

struct LayoutInput {
  DashboardSnapshot snapshot;
  std::size_t width = 0;
  bool show_links = false;
  std::optional<std::string> avatar_png;
};

// The width, the switches, then the texts, the name first.
LayoutInput read_input(ByteReader& in) {
  LayoutInput input;
  const std::size_t high = in.take_byte();
  input.width = 1 + ((high << 8U) | in.take_byte()) % 300;
  const std::uint8_t switches = in.take_byte();
  input.show_links = (switches & 1U) != 0;
  DashboardSnapshot& s = input.snapshot;
  s.partial = (switches & 2U) != 0;
  if ((switches & 4U) != 0) {
    s.updated_at = kNow - std::chrono::hours{in.take_byte()};  // stale after 12 h
  }
  s.customer_name = take_mixed_text(in);
  s.id = take_mixed_text(in);
  if ((switches & 8U) != 0) {
    s.contact_handle = take_mixed_text(in);
  }
  if ((switches & 16U) != 0) {
    s.tracking_status = std::string(TRACKING_STATUS_LABELS[in.take_byte() % 4U].carrier_status);
  } else if ((switches & 32U) != 0) {
    s.tracking_status = take_mixed_text(in);
  }
  s.tracking_date = take_mixed_text(in);
  s.items.resize(in.take_byte() % 4U);
  for (std::string& item : s.items) {
    item = take_mixed_text(in);
  }
  if ((switches & 64U) != 0) {
    s.shopify_customer_id = take_mixed_text(in);
    s.shopify_order_id = take_mixed_text(in);
  }
  if ((switches & 128U) != 0) {
    input.avatar_png = in.take_text();
  }
  return input;
}

// A text as the text view shows it: made safe, each cluster too long to
// show cut and marked.
std::string shown(std::string_view text) { return with_long_clusters_cut(shown_text(text)); }

// What a row shows: its value made safe, and its instant after it.
std::string shown_row(const CardRow& row) {
  std::string text = shown(row.value.text);
  if (row.time) {
    text += " (" + row.time->local + ")";
  }
  return text;
}

// Reads the text view of `view` at the honoured `width` block by block, in
// the order the view writes them.
void check_text_view(std::string_view text, const CardView& view, std::size_t width) {
  TextViewReader reader(text, width);
  const DashboardCard& card = view.card;
  std::string flags;
  std::size_t flag_columns = 0;
  for (const CardFlag& flag : view.flags) {
    flags += flags.empty() ? "  " : ", ";
    flags += flag.wording;
    flag_columns += display_width(flag.wording) + 2;
  }
  // The flags stand beside the name while they leave it half of the line.
  const bool beside = flag_columns * 2 <= width;
  reader.take_name(
      "[" + shown(card.initials) + "] " + shown(card.customer_name) + "  (" + shown(card.id) + ")",
      beside ? flags : "");
  if (!beside) {
    for (const CardFlag& flag : view.flags) {
      reader.take_flag(flag.wording);
    }
  }
  reader.take_row(view.contact.label, shown_row(view.contact));
  reader.take_row(view.status.label, shown_row(view.status));
  for (const CardRow& row : view.details) {
    reader.take_row(row.label, shown_row(row));
  }
  if (view.show_links) {
    for (const AdminLink& link : view.links) {
      if (link.url) {
        reader.take_link(link.name, shown_text(*link.url));
      } else {
        reader.take_row(link.name, kNoneWording);
      }
    }
  }
  FUZZ_CHECK(reader.at_end());
}

// `text` without the SGR colours ("\x1b[...m") and the OSC 8 hyperlinks'
// marks ("\x1b]8;;URL\x1b\\"); the data holds no ESC, shown_text escapes it.
std::string without_escapes(std::string_view text) {
  std::string kept;
  std::size_t pos = 0;
  for (std::size_t mark = text.find('\x1b'); mark != std::string_view::npos;
       mark = text.find('\x1b', pos)) {
    kept += text.substr(pos, mark - pos);
    const std::string_view rest = text.substr(mark);
    const bool colour = rest.starts_with("\x1b[");
    FUZZ_CHECK(colour || rest.starts_with("\x1b]8;;"));
    const std::size_t end = colour ? rest.find('m') : rest.find("\x1b\\", 1);
    FUZZ_CHECK(end != std::string_view::npos);
    pos = mark + end + (colour ? 1 : 2);
  }
  kept += text.substr(pos);
  return kept;
}

// The columns of `text` by the C library: each character's wcwidth(3) under
// a UTF-8 locale added up; with `joined`, a character after a joiner takes
// none, as tmux draws it in the joiner's cell. `known` is false when a
// character has no width there (one its Unicode version does not know) or
// a byte is not UTF-8: such a text is not measured.
struct RulerWidth {
  std::size_t columns = 0;
  bool known = true;
};

RulerWidth c_library_width(std::string_view text, bool joined) {
#ifdef _WIN32
  // Windows has no wcwidth(3), and its wchar_t holds no scalar past
  // U+FFFF: there the lines are not measured by it.
  (void)text;
  (void)joined;
  return {.known = false};
#else
  static const bool kLocale = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  FUZZ_CHECK(kLocale);
  RulerWidth width;
  std::mbstate_t state{};
  bool after_joiner = false;
  for (std::size_t at = 0; at < text.size();) {
    wchar_t character = 0;
    const std::size_t length = std::mbrtowc(&character, &text[at], text.size() - at, &state);
    if (length == 0 || length > text.size() - at) {
      return {.columns = width.columns, .known = false};
    }
    const int columns = ::wcwidth(character);
    if (columns < 0) {
      return {.columns = width.columns, .known = false};
    }
    if (!(joined && after_joiner)) {
      width.columns += static_cast<std::size_t>(columns);
    }
    after_joiner = character == L'\u200D';
    at += length;
  }
  return width;
#endif
}

// One line per card at `width`: within it by the ruler, and, when the card
// has a name, the name at the column the cells before it add up to.
void check_card_line(const std::string& line, const std::string& painted, std::size_t width) {
  const std::size_t honoured = std::max(width, kNarrowestText);
  const std::string_view text = std::string_view(line).substr(0, line.size() - 1);
  for (const bool joined : {false, true}) {
    const RulerWidth measured = c_library_width(text, joined);
    FUZZ_CHECK(!measured.known || measured.columns <= honoured);
  }
  const std::size_t name_at = painted.rfind("\x1b[1m");
  if (name_at == std::string::npos) {
    return;  // no name
  }
  const LineColumns columns = line_columns(width, false);
  const std::size_t before_name = columns.id + columns.status + columns.age + columns.reasons + 4;
  const std::string prefix = without_escapes(std::string_view(painted).substr(0, name_at));
  FUZZ_CHECK(display_width(prefix) == before_name);
  for (const bool joined : {false, true}) {
    const RulerWidth measured = c_library_width(prefix, joined);
    FUZZ_CHECK(!measured.known || measured.columns == before_name);
  }
}

}  // namespace
}  // namespace app::dashboard::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace app::dashboard::fuzzing;
  using namespace app::dashboard::tools;
  ByteReader in(data, size);
  const LayoutInput input = read_input(in);
  const CardView view = make_card_view(project_snapshot(input.snapshot, "shop", kNow),
                                       card_facts(input.snapshot, 0, kNow),
                                       {.now = kNow, .show_links = input.show_links});

  std::string text;
  append_card_text(text, view, {.width = input.width});
  check_text_view(text, view, std::max(input.width, kNarrowestText));
  std::string painted;
  append_card_text(painted, view, {.colour = true, .width = input.width, .hyperlinks = true});
  FUZZ_CHECK(without_escapes(painted) == text);

  std::string line;
  append_card_line(line, view, {.width = input.width}, false);
  FUZZ_CHECK(line.find('\n') + 1 == line.size());
  FUZZ_CHECK(display_width(std::string_view(line).substr(0, line.size() - 1)) <=
             std::max(input.width, kNarrowestText));
  std::string painted_line;
  append_card_line(painted_line, view, {.colour = true, .width = input.width}, false);
  FUZZ_CHECK(without_escapes(painted_line) == line);
  check_card_line(line, painted_line, input.width);

  std::string page;
  append_card_html(page, view, input.avatar_png);
  check_page_card(page, view.card);
  return 0;
}
