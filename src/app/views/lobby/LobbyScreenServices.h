#pragma once
// What the lobby and its plain dialogs (settings, profile, renaming, rank ladder) read of the
// managers, as the operations those managers offer. The lobby keeps no data of its own: each
// redraw asks these again. The application installs the managers' answers; a source that is
// not there reads as "nothing": no record, no offer, no unread item, no video.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app::views {

using LobbyJson = nlohmann::ordered_json;

class ILobbySources {
 public:
  virtual ~ILobbySources() = default;

  // ---- the player record ----
  // {pid, name, headId, level, dw, exp, amount (fen)}.
  virtual LobbyJson getUserData() { return LobbyJson::object(); }
  // The level table's row of that level {id, title, exp, dw}, or nothing.
  virtual std::optional<LobbyJson> getLevelData(int) { return std::nullopt; }
  // Every row of the level table, in the table's order.
  virtual std::vector<LobbyJson> getLevelConfigs() { return {}; }
  virtual std::string getGroupTag() { return {}; }
  // Whether the player has passed real-name verification.
  virtual bool hasPlayerIDCard() { return false; }
  // Nicknames changed so far ("kChangeNameTime" of the per-player store).
  virtual int getChangeNameTime() { return 0; }
  // False when the request did not go out.
  virtual bool requestChangeName(const std::string&) { return false; }
  // {total, winTotal, loseTotal, tieTotal}.
  virtual LobbyJson getMatchTotal() { return LobbyJson::object(); }

  // ---- offers, tasks and red points ----
  // The box and wheel states {endTp, rcEndTp, count}, or nothing.
  virtual std::optional<LobbyJson> getRdBoxData() { return std::nullopt; }
  virtual std::optional<LobbyJson> getRdDrawData() { return std::nullopt; }
  // Seconds left of the no-threshold activity; 0 when it is over or never ran.
  virtual std::int64_t getLeftTimeOfActivity() { return 0; }
  virtual int getWumkSecondRdUnreadNum() { return 0; }
  // Whether the activity dialog was opened today ("kWdAmountActShowed" of the per-day store).
  virtual bool getWdAmountActShowed() { return false; }
  // {progress, maxProgress, status} of the daily task group, or nothing.
  virtual std::optional<LobbyJson> getDailyTaskData(int) { return std::nullopt; }
  virtual int getDailyTaskUnreadNum() { return 0; }
  // Whether the daily tasks were fetched in this run.
  virtual bool getBoolFetchTaskFinish() { return false; }
  virtual int getSignUnreadNum() { return 0; }
  // The sign-in bubble's text, or nothing.
  virtual std::optional<std::string> getSignBubble() { return std::nullopt; }
  virtual int getInviteUnreadNum() { return 0; }
  virtual int getMailUnreadNum() { return 0; }

  // ---- videos and statistics ----
  // False when no ad message will follow (no network, another video under way), so the caller
  // gives its button back at once.
  virtual bool showVideoAd(int, const LobbyJson&, int) { return false; }
  virtual void stLESceneButtonClicked(const std::string&, bool) {}
  virtual void stLERmbFuncActived(const std::string&, int) {}
};

// The sources of the process: the running program's managers once installed, else the empty
// defaults above. Tests put their own in front and take them away again.
ILobbySources& lobbySources();
void setLobbySources(std::shared_ptr<ILobbySources> sources);
// The sources over the game's managers (the player record, the red-packet manager, the game
// manager, the per-day store, the ad manager and the statistics).
std::shared_ptr<ILobbySources> makeManagerLobbySources();

}  // namespace app::views
