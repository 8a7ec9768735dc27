// dashboard_cards: shows what the dashboard will show for snapshot files.
// main() parses the command line, plans the run (run_plan.hpp), runs the
// pipeline (pipeline/card_pipeline.hpp) and turns its result into the exit
// status; it decides nothing. The options, the environment and the C
// library's error texts are used on the main thread alone, before the
// second thread starts or after it ends. Every way the program ends is a
// row of kExitStatuses, with a line of its own.

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "command_line/command_line.hpp"
#include "command_line/options.hpp"
#include "command_line/run_plan.hpp"
#include "command_line/usage_text.hpp"
#include "common/platform.hpp"
#include "common/system_zone.hpp"
#include "common/tool_error.hpp"
#include "history/run_history.hpp"
#include "input/json_kernel.hpp"
#include "input/snapshot_fields.hpp"
#include "pipeline/card_pipeline.hpp"

namespace {

using namespace app::dashboard;
using namespace app::dashboard::tools;

int report(const ToolError& error) {
  std::cerr << describe(error) << '\n';
  return static_cast<int>(error.status);
}

int write_text(std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (!written || std::fflush(stdout) != 0) {
    return report(output_error(std::nullopt, errno, false));
  }
  return static_cast<int>(ExitStatus::Success);
}

TimePoint current_time() {
  // The one place that reads the clock.
  return to_time_point(std::chrono::system_clock::now());
}

int run(const std::vector<std::string>& arguments) {
  const auto parsed = parse_options(arguments);
  if (const auto* error = std::get_if<ToolError>(&parsed)) {
    return report(*error);
  }
  const auto& options = std::get<Options>(parsed);
  if (options.help) {
    return write_text(usage_text());
  }
  if (options.fields) {
    return write_text(field_list_text());
  }
  if (options.version) {
    return write_text(std::string(kProgramName) + " " ZEPHRIN_DASHBOARD_VERSION "\n");
  }
  const auto planned =
      plan_run(options, {.clock = current_time(),
                         .stdout_is_terminal = is_terminal(stdout),
                         .output_is_terminal = options.output && names_a_terminal(*options.output),
                         .stderr_is_terminal = is_terminal(stderr),
                         .stderr_width = terminal_width(stderr),
                         .stdin_is_terminal = is_terminal(stdin),
                         .stdin_is_regular_file = is_regular_file(stdin),
                         .zone_variable = environment_variable(std::string(kZoneVariable)),
                         .store_variable = environment_variable(std::string(kStoreVariable)),
                         .avatars = AvatarCache::from_environment(),
                         .system_zone = &SystemZone::local});
  if (const auto* error = std::get_if<ToolError>(&planned)) {
    return report(*error);
  }
  if (const auto refused = check_json_kernel()) {
    return report(*refused);  // else a kernel that cannot read would refuse every input
  }
  if (std::get<RunPlan>(planned).list_runs) {
    const auto listed = listed_runs(std::get<RunPlan>(planned));
    if (const auto* error = std::get_if<ToolError>(&listed)) {
      return report(*error);
    }
    return write_text(std::get<std::string>(listed));
  }
  const auto ran = run_pipeline(options, std::get<RunPlan>(planned));
  if (const auto* error = std::get_if<ToolError>(&ran)) {
    return report(*error);
  }
  return static_cast<int>(std::get<ExitStatus>(ran));
}

}  // namespace

int main(int argc, char** argv) {
  // An exception unwinds run(), whose OutputFile then removes its
  // temporary file.
  try {
    prepare_standard_streams();
    return run(command_line_arguments(argc, argv));
  } catch (const std::bad_alloc&) {
    std::cerr << kProgramName << ": out of memory\n";
    return static_cast<int>(ExitStatus::OutOfMemory);
  } catch (const std::exception& error) {
    std::cerr << kProgramName << ": internal error: " << error.what() << '\n';
    return static_cast<int>(ExitStatus::InternalError);
  } catch (...) {
    std::cerr << kProgramName << ": internal error: an unknown exception\n";
    return static_cast<int>(ExitStatus::InternalError);
  }
}
