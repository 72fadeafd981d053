#pragma once
// The debug dump of values to the log, and a text's characters one per console line.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/SourceLocation.h"

namespace app::ex {

// The log's dump of the value when the debug level is not 0 (release builds have 0, so there
// it does nothing).
void dump_debug(const nlohmann::ordered_json& value, std::string_view description = "<var>",
                int nesting = 3, const engine::SourceLocation& where = engine::SourceLocation::current());
// The same with the level given, for callers that carry their own.
void dumpDebugAtLevel(int debugLevel, const nlohmann::ordered_json& value,
                      std::string_view description = "<var>", int nesting = 3,
                      const engine::SourceLocation& where = engine::SourceLocation::current());
// The characters of a non-empty text, one per console line, a space as "empty".
std::vector<std::string> print_char(std::string_view text);

}  // namespace app::ex
