#include "command_line/usage_text.hpp"

#include <algorithm>

#include "command_line/command_line.hpp"

namespace app::dashboard::tools {

namespace {

constexpr std::size_t kHelpWidth = 79;
constexpr std::size_t kHelpColumn = 24;  // where the options' help starts
constexpr std::size_t kExitColumn = 9;   // where an exit status's meaning starts

// Appends `text` broken into lines of at most kHelpWidth columns, each
// after `indent` spaces but the first, which continues the current line.
void append_wrapped(std::string& out, std::string_view text, std::size_t indent) {
  std::size_t column = indent;
  bool line_start = true;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (!line_start && column + 1 + word.size() > kHelpWidth) {
      out += '\n';
      out.append(indent, ' ');
      column = indent;
      line_start = true;
    }
    if (!line_start) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    line_start = false;
  }
  out += '\n';
}

// "  FORMS   text", the text starting at `column`, or on the next line
// when FORMS reach it.
void append_help_row(std::string& out, const std::string& forms, std::string_view text,
                     std::size_t column = kHelpColumn) {
  out += "  " + forms;
  if (2 + forms.size() + 2 > column) {
    out += '\n';
    out.append(column, ' ');
  } else {
    out.append(column - 2 - forms.size(), ' ');
  }
  append_wrapped(out, text, column);
}

}  // namespace

std::string usage_text() {
  const std::string program(kProgramName);
  std::string out = "Usage: " + program + " [OPTION]... [FILE|-]\n";
  out += "       " + program + " [OPTION]... --sample\n\n";
  out += "Projects order snapshots into the cards the dashboard shows.\n\n";
  append_wrapped(out, kInputDescription, 0);
  out += "\nOptions:\n";
  for (const OptionRow& option : kOptions) {
    std::string forms = option.short_name != '\0' ? std::string{'-', option.short_name} + ", " : "";
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about a
    // literal + std::string in a Release build.
    forms += "--";
    forms += option.long_name;
    if (!option.value_name.empty()) {
      forms += ' ';
      forms += option.value_name;
    }
    std::string text(option.summary);
    if (!option.details.empty()) {
      text += ". ";
      text += option.details;
    }
    append_help_row(out, forms, text);
  }
  append_help_row(out, "--", "end of the options: what follows is the input's name");
  out += "\nEnvironment:\n";
  for (const EnvironmentRow& row : kEnvironment) {
    append_help_row(out, std::string(row.name), row.meaning);
  }
  out += "\nExit status:\n";
  for (const ExitStatusRow& row : kExitStatuses) {
    append_help_row(out, exit_code_text(row), row.meaning, kExitColumn);
  }
  return out;
}

}  // namespace app::dashboard::tools
