/*
 * Prints values to the log behind a level check, and a text's characters to the console. The
 * source location travels through both dump functions unchanged, so it stays the outer caller's.
 */
#include "src/app/ex/DebugDump.h"

#include <cstdio>

#include "src/app/configs/BuildConfig.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/utils/AppLog.h"

namespace app::ex {

void dumpDebugAtLevel(int debugLevel, const nlohmann::ordered_json& value, std::string_view description,
                      int nesting, const engine::SourceLocation& where) {
  if (debugLevel != 0) dump(value, description, nesting, where);
}

void dump_debug(const nlohmann::ordered_json& value, std::string_view description, int nesting,
                const engine::SourceLocation& where) {
  dumpDebugAtLevel(kDebugLevel, value, description, nesting, where);
}

std::vector<std::string> print_char(std::string_view text) {
  std::vector<std::string> lines;
  for (auto& c : workListWithString(text)) {
    // The returned list holds the replacement too, so it matches the console line for line.
    lines.push_back(c == " " ? "empty" : c);
    std::printf("%s\n", lines.back().c_str());
  }
  return lines;
}

}  // namespace app::ex
