#pragma once
// The tables the computer opponents hunt by and the hidden-piece difficulty roll. They are data:
// tuning the opponents means editing these rows, not the code that walks them.
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "src/app/models/game/GameConst.h"

namespace game::GameConst {

// One targeted-kill table set: hunter kind -> target kinds (tried in order), the hunter kinds in
// the order they are tried, and the enemy kinds worth approaching (kind -> 1).
struct TargetKillSet {
  const std::map<int, std::vector<int>>& dict;
  std::span<const int> list;
  const std::map<int, int>& enemy;
};

const std::map<int, std::vector<int>>& CHESS_TOP_DICT();
const std::map<int, int>& CHESS_TOP_ENEMY_DICT();
const std::map<int, std::vector<int>>& CHESS_SECOND_DICT();
std::span<const int> CHESS_SECOND_LIST();
const std::map<int, int>& CHESS_SECOND_ENEMY_DICT();
const std::map<int, std::vector<int>>& CHESS_THIRD_DICT();
std::span<const int> CHESS_THIRD_LIST();
const std::map<int, int>& CHESS_THIRD_ENEMY_DICT();
const std::map<int, std::vector<int>>& CHESS_FORTH_DICT();
std::span<const int> CHESS_FORTH_LIST();
const std::map<int, int>& CHESS_FORTH_ENEMY_DICT();

TargetKillSet CHESS_TOP_SET();
TargetKillSet CHESS_SECOND_SET();
TargetKillSet CHESS_THIRD_SET();
TargetKillSet CHESS_FORTH_SET();

// The hidden-piece opponent's roll: a whole number drawn from first to second, both included.
inline constexpr std::pair<int, int> ANQI_PROBABILITY = {1, 100};
// Level -> {unused, threshold}: a roll at or below the threshold lets the opponent hunt on a
// quiet board. A level missing here never hunts.
const std::map<int, std::pair<int, int>>& ANQI_DIFFCUITY_INTERVAL();

}  // namespace game::GameConst
