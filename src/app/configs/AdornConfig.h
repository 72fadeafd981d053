#pragma once
// Adornments; the start-up does not load this list and nothing reads it.
#include <array>
#include <string_view>

namespace app {

struct Adorn {
  int id;
  std::string_view name;  // resource name
  int type;
};

inline constexpr auto AdornConfig = std::to_array<Adorn>({
    {3101, "jz_huangbs", 1},
    {3102, "jz_lanbs", 1},
    {3103, "jz_zuan", 1},
    {3104, "jz_qinglong", 1},
    {3105, "jz_jin", 1},
    {3201, "ws_chibang", 2},
    {3202, "ws_kulou", 2},
    {3203, "ws_long", 2},
});

}  // namespace app
