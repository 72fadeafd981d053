#pragma once
// Count and money texts of the reward items: large counts in 万 and 亿 ("+" when rounded
// down), days left with "过期" once spent, and yuan. Counts are doubles, since the pet
// economy's amounts go far beyond 64 bits; nothing here overflows.
#include <string>

#include "engine/base/Types.h"

namespace app::views {

// `asYuan` divides fen by 100 and appends "元"; `asDays` appends "天", or gives "过期" for a
// count of 0 or less; `expiryOnly` gives "过期" for 0 and empty text for anything else.
std::string getCountStr(double count = 0, bool asDays = false, bool asYuan = false, bool expiryOnly = false);
// Red for a spent count of days, otherwise white.
engine::Color4B getCountColor(double count = 0, bool asDays = false);

// The unit a reward amount is given in: fen, or red diamonds (100 make one fen, and what does
// not make a whole fen is not shown).
enum class RmbUnit { Fen, RedDiamond };
// The money text shown after "+" on a reward: "2.88元", "10元", "1000万元".
std::string getRmbStr(double amount, RmbUnit unit = RmbUnit::Fen);

}  // namespace app::views
