#pragma once
// Card-table action codes; only the dormant card-table modules read them.

namespace app::GameActId {

inline constexpr int empty = 0;
inline constexpr int mopai = 1;  // draw a card
inline constexpr int discard = 2;
inline constexpr int drop = 3;
inline constexpr int finish = 4;
inline constexpr int declare = 5;

}  // namespace app::GameActId
