// dashboard_cards_help: writes the man page and the completion scripts of
// dashboard_cards into a folder, at build time.
//   dashboard_cards_help FOLDER DATE VERSION
// writes FOLDER/dashboard_cards.1, dashboard_cards.bash, _dashboard_cards
// and dashboard_cards.fish (named after the program).

#include <fstream>
#include <iostream>
#include <string>

#include "command_line/command_line.hpp"
#include "command_line/help_documents.hpp"

namespace {

bool write_file(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  file.close();
  if (!file) {
    std::cerr << "dashboard_cards_help: cannot write " << path << '\n';
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace app::dashboard::tools;
  if (argc != 4) {
    std::cerr << "usage: dashboard_cards_help FOLDER DATE VERSION\n";
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  const std::string program(kProgramName);
  const bool written = write_file(folder + program + ".1", man_page(argv[2], argv[3])) &&
                       write_file(folder + program + ".bash", bash_completion()) &&
                       write_file(folder + "_" + program, zsh_completion()) &&
                       write_file(folder + program + ".fish", fish_completion());
  return written ? 0 : 1;
}
