// The colours of the tones a card view gives its texts (view/card_view.hpp),
// for both views that colour: the terminal's SGR parameters for the text
// view, and the page's CSS custom properties in its light and dark
// schemes. One table, so a status reads in the same colour on a terminal
// and on the page. Constant data and pure functions, safe from any thread.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "common/enum_rows.hpp"
#include "view/card_view.hpp"

namespace app::dashboard::tools {

struct ToneColours {
  Tone value;
  std::string_view sgr;  // "" for the terminal's own colour
  // The page's properties "--NAME" (the background) and "--NAME-text";
  // "" when the page gives the tone no colours of its own.
  std::string_view css_name;
  std::string_view light;
  std::string_view light_text;
  std::string_view dark;
  std::string_view dark_text;
};

// Each text colour has at least 4.5:1 contrast against its background in
// both schemes.
inline constexpr std::array kPalette{
    ToneColours{Tone::Plain, "", "", "", "", "", ""},
    ToneColours{Tone::Muted, "2", "", "", "", "", ""},
    ToneColours{Tone::Warning, "33", "", "", "", "", ""},
    ToneColours{Tone::Shipped, "34", "shipped", "#dbeafe", "#1e3a8a", "#1e3a8a", "#dbeafe"},
    ToneColours{Tone::Delivered, "32", "delivered", "#dcfce7", "#14532d", "#14532d", "#dcfce7"},
    ToneColours{Tone::Returning, "33", "returning", "#fef3c7", "#78350f", "#78350f", "#fef3c7"},
    ToneColours{Tone::Returned, "35", "returned", "#ede9fe", "#4c1d95", "#4c1d95", "#ede9fe"},
    ToneColours{Tone::OtherStatus, "", "other", "#e5e7eb", "#1f2937", "#374151", "#f3f4f6"},
    ToneColours{Tone::Stale, "1;31", "stale", "#fee2e2", "#7f1d1d", "#7f1d1d", "#fee2e2"},
    ToneColours{Tone::NoStatus, "1;31", "no-status", "#fce7f3", "#831843", "#831843", "#fce7f3"},
    ToneColours{Tone::MissingData, "33", "data", "#ffedd5", "#7c2d12", "#7c2d12", "#ffedd5"},
};
static_assert(one_row_per_value(kPalette, Tone::MissingData));

// The SGR parameters of `tone`: "34"; empty for none.
constexpr std::string_view sgr_of(Tone tone) {
  return kPalette[static_cast<std::size_t>(tone)].sgr;
}

enum class Scheme : std::uint8_t { Light, Dark };

// The page's properties for the tones of kPalette that have colours on the
// page, two tones a line, each line after `indent` spaces and the lines
// joined by newlines, without one after the last:
// "  --shipped: #dbeafe; --shipped-text: #1e3a8a; --delivered: ...;"
std::string tone_properties(Scheme scheme, std::size_t indent);

}  // namespace app::dashboard::tools
