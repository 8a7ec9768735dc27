/*
 * Builds the CSS declarations of one scheme from kPalette in table order, as bare text without a
 * selector or braces.
 */
#include "writers/palette.hpp"

namespace app::dashboard::tools {

std::string tone_properties(Scheme scheme, std::size_t indent) {
  std::string out;
  std::size_t on_line = 0;
  for (const ToneColours& row : kPalette) {
    if (row.css_name.empty()) {
      continue;
    }
    // Breaking before a tone, not after the second, keeps the eight named tones at four lines with
    // no trailing newline.
    if (on_line == 2) {
      out += '\n';
      on_line = 0;
    }
    out.append(on_line == 0 ? indent : 1, ' ');
    const bool dark = scheme == Scheme::Dark;
    out.append("--").append(row.css_name).append(": ").append(dark ? row.dark : row.light);
    out.append("; --").append(row.css_name).append("-text: ");
    out.append(dark ? row.dark_text : row.light_text).append(";");
    ++on_line;
  }
  return out;
}

}  // namespace app::dashboard::tools
