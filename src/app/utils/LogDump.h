#pragma once
// The structured dump of a value as aligned lines:
//   - "LocalData:" = {
//   -     "name" = "x"
//   -     "pid"  = 0
//   - }
// Members in key order, the "=" of one record lined up, records below the nesting limit shown
// as *MAX NESTING*, secret members masked.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

std::vector<std::string> dumpLines(const nlohmann::ordered_json& value,
                                   std::string_view description = "<var>", int nesting = 3);

}  // namespace app
