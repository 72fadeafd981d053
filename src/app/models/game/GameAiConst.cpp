#include "src/app/models/game/GameAiConst.h"

namespace game::GameConst {

// TOP: officers pick off what they beat outright, the most valuable first. Played without trades.
const std::map<int, std::vector<int>>& CHESS_TOP_DICT() {
  static const std::map<int, std::vector<int>> dict = {
      {SILING, {JUNZHANG, SHIZHANG, LVZHANG, TUANZHANG, GONGBING}},
      {JUNZHANG, {SHIZHANG, LVZHANG, TUANZHANG, YINGZHANG, GONGBING}},
      {SHIZHANG, {LVZHANG, TUANZHANG, YINGZHANG, GONGBING}},
      {LVZHANG, {TUANZHANG, YINGZHANG, LIANZHANG, GONGBING}},
      {TUANZHANG, {YINGZHANG, LIANZHANG, GONGBING}},
      {YINGZHANG, {LIANZHANG, PAIZHANG, GONGBING}},
      {LIANZHANG, {PAIZHANG, GONGBING}},
      {PAIZHANG, {GONGBING}},
  };
  return dict;
}

const std::map<int, int>& CHESS_TOP_ENEMY_DICT() {
  static const std::map<int, int> dict = {
      {JUNZHANG, 1}, {SHIZHANG, 1}, {LVZHANG, 1}, {TUANZHANG, 1}, {GONGBING, 1}};
  return dict;
}

// SECOND: trades worth making while the enemy still has its bombs or its two highest officers:
// a bomb for a commander, an equal trade at the top, a junior officer for a bomb.
const std::map<int, std::vector<int>>& CHESS_SECOND_DICT() {
  static const std::map<int, std::vector<int>> dict = {
      {ZHADAN, {SILING, JUNZHANG, SHIZHANG}},
      {SILING, {SILING}},
      {JUNZHANG, {JUNZHANG}},
      {PAIZHANG, {ZHADAN}},
      {LIANZHANG, {ZHADAN}},
  };
  return dict;
}

std::span<const int> CHESS_SECOND_LIST() {
  static constexpr int list[] = {ZHADAN, SILING, JUNZHANG, LIANZHANG, PAIZHANG};
  return list;
}

// Also gates FORTH: FORTH is tried only once the enemy has none of these kinds left.
const std::map<int, int>& CHESS_SECOND_ENEMY_DICT() {
  static const std::map<int, int> dict = {{SILING, 1}, {JUNZHANG, 1}, {ZHADAN, 1}};
  return dict;
}

// THIRD: equal trades in the middle ranks and engineers digging mines.
const std::map<int, std::vector<int>>& CHESS_THIRD_DICT() {
  static const std::map<int, std::vector<int>> dict = {
      {SHIZHANG, {SHIZHANG}},
      {LVZHANG, {LVZHANG}},
      {TUANZHANG, {TUANZHANG}},
      {GONGBING, {DILEI}},
  };
  return dict;
}

std::span<const int> CHESS_THIRD_LIST() {
  static constexpr int list[] = {SHIZHANG, LVZHANG, TUANZHANG, GONGBING};
  return list;
}

const std::map<int, int>& CHESS_THIRD_ENEMY_DICT() {
  static const std::map<int, int> dict = {{SHIZHANG, 1}, {LVZHANG, 1}, {TUANZHANG, 1}, {DILEI, 1}};
  return dict;
}

// FORTH: with no enemy bomb or top officer left, the top pieces cannot be stopped and hunt
// everything, trades included.
const std::map<int, std::vector<int>>& CHESS_FORTH_DICT() {
  static const std::map<int, std::vector<int>> dict = {
      {SILING, {SHIZHANG, LVZHANG, TUANZHANG, YINGZHANG, GONGBING, LIANZHANG, PAIZHANG}},
      {JUNZHANG, {SHIZHANG, LVZHANG, TUANZHANG, YINGZHANG, GONGBING, LIANZHANG, PAIZHANG}},
      {SHIZHANG, {SHIZHANG, LVZHANG, TUANZHANG, YINGZHANG, GONGBING}},
      {LVZHANG, {LVZHANG, TUANZHANG, YINGZHANG, GONGBING}},
  };
  return dict;
}

std::span<const int> CHESS_FORTH_LIST() {
  static constexpr int list[] = {SILING, JUNZHANG, SHIZHANG, LVZHANG};
  return list;
}

const std::map<int, int>& CHESS_FORTH_ENEMY_DICT() {
  static const std::map<int, int> dict = {{SHIZHANG, 1}, {LVZHANG, 1}, {TUANZHANG, 1},
                                          {YINGZHANG, 1}, {LIANZHANG, 1}, {PAIZHANG, 1}, {GONGBING, 1}};
  return dict;
}

TargetKillSet CHESS_TOP_SET() { return {CHESS_TOP_DICT(), CHESS_TOP_LIST, CHESS_TOP_ENEMY_DICT()}; }
TargetKillSet CHESS_SECOND_SET() { return {CHESS_SECOND_DICT(), CHESS_SECOND_LIST(), CHESS_SECOND_ENEMY_DICT()}; }
TargetKillSet CHESS_THIRD_SET() { return {CHESS_THIRD_DICT(), CHESS_THIRD_LIST(), CHESS_THIRD_ENEMY_DICT()}; }
TargetKillSet CHESS_FORTH_SET() { return {CHESS_FORTH_DICT(), CHESS_FORTH_LIST(), CHESS_FORTH_ENEMY_DICT()}; }

const std::map<int, std::pair<int, int>>& ANQI_DIFFCUITY_INTERVAL() {
  // Higher levels hunt more often on a quiet board.
  static const std::map<int, std::pair<int, int>> levels = {{DIFFICULTY_LEVEL_NONE, {1, 30}},
                                                            {DIFFICULTY_LEVEL_LOW, {1, 30}},
                                                            {DIFFICULTY_LEVEL_MID, {1, 60}},
                                                            {DIFFICULTY_LEVEL_HIGH, {1, 90}}};
  return levels;
}

}  // namespace game::GameConst
