/*
 * Reads a loosely typed JSON field as a bool: besides null and false, a missing field or a numeric
 * 0 is false.
 */
#include "src/app/views/alert/side/SideFlags.h"

#include "src/app/models/user/RedValues.h"

namespace app::views::side {

bool flagOf(const nlohmann::ordered_json& record, std::string_view key) {
  if (!record.is_object()) return false;
  const auto it = record.find(key);
  if (it == record.end() || it->is_null()) return false;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_number()) return red::intValue(*it, 0) != 0;
  return true;
}

}  // namespace app::views::side
