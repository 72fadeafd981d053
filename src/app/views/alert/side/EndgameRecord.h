#pragma once
// The endgame levels the dormant endgame dialogs show and settle. This build keeps no levels: the
// one app_main installs answers none and logs what is left, and settles the match on the game
// manager; without it nothing is settled.
#include <memory>

#include <nlohmann/json.hpp>

namespace app::views::side {

class EndgameRecord {
 public:
  using Value = nlohmann::ordered_json;
  virtual ~EndgameRecord() = default;
  // The levels in level order.
  virtual Value getFinalPhases() = 0;
  // The last passed level, 0 for none.
  virtual int getLastPassedId() = 0;
  // The first level whose red packet waits, 0 for none.
  virtual int getFirstUnGotRwId() = 0;
  // A level left (result -1) or passed.
  virtual void passFinalPhase(int level, int result) = 0;
  // Settles the match with {result, status}.
  virtual void settleGame(int result, int status) = 0;
};

EndgameRecord& endgameRecord();
void installService(EndgameRecord* record);
void replaceService(std::unique_ptr<EndgameRecord> record);

}  // namespace app::views::side
