#include "src/app/views/match/MatchScreenServices.h"

namespace app::views {

std::string IMatchUserRecord::getLevelBgOf(const MatchJson& dw) {
  if (!dw.is_number()) return "0";
  const double tier = dw.get<double>();
  if (tier < 0) return "0";
  if (tier > 6) return "x";
  return std::to_string(static_cast<int>(tier));
}

MatchScreenServices& matchScreenServices() {
  static MatchScreenServices services;
  return services;
}

}  // namespace app::views
