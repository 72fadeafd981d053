/*
 * Answers the lobby's questions by forwarding them to the managers and reshaping the replies into
 * JSON, numbers or optionals. The adapter has no fields, and its methods look their manager up on
 * each call, so nothing is cached here. The only shared state is the process-wide pointer behind
 * installed(): setLobbySources() replaces it, and lobbySources() reads it and falls back to a
 * default object when it is null.
 */
#include "src/app/views/lobby/LobbyScreenServices.h"

#include "src/app/manager.h"
#include "src/app/models/advertisement/AdManager.h"
#include "src/app/models/game/GameManager.h"
#include "src/app/models/sign/SignManager.h"
#include "src/app/models/st/STManager.h"
#include "src/app/models/user/MailManager.h"
#include "src/app/models/user/RedManager.h"
#include "src/app/models/user/ShareManager.h"
#include "src/app/models/user/TaskManager.h"
#include "src/app/models/user/UserManager.h"
#include "src/app/utils/TodayManager.h"

namespace app::views {
namespace {

// The local static is built on first use, so callers may ask at any point of start-up; until
// something is installed it holds null.
std::shared_ptr<ILobbySources>& installed() {
  static std::shared_ptr<ILobbySources> s;
  return s;
}

// Only null and the boolean false count as unset; 0 and an empty string both count as set.
bool isSet(const LobbyJson& v) { return !v.is_null() && !(v.is_boolean() && !v.get<bool>()); }

// The managers of the running program.
class ManagerLobbySources final : public ILobbySources {
 public:
  LobbyJson getUserData() override {
    const UserData& u = getUserManager().getUserData();
    LobbyJson record = {{"name", u.name}, {"headId", u.headId}, {"level", u.level}, {"dw", u.dw},
                        {"exp", u.exp},   {"amount", u.amount}};
    // The id is optional in the user record; a player without one is reported as pid 0, so the key
    // is present either way.
    record["pid"] = u.pid ? LobbyJson(*u.pid) : LobbyJson(0);
    return record;
  }
  std::optional<LobbyJson> getLevelData(int level) override {
    // A null row becomes nullopt, and a found row is copied, so the caller holds no pointer into
    // the manager's table.
    const LobbyJson* row = getUserManager().getLevelData(level);
    return row ? std::optional<LobbyJson>(*row) : std::nullopt;
  }
  std::vector<LobbyJson> getLevelConfigs() override { return getUserManager().getLevelConfigs(); }
  std::string getGroupTag() override { return getUserManager().getGroupTag(); }
  bool hasPlayerIDCard() override { return getUserManager().getPlayerIDCard().has_value(); }
  int getChangeNameTime() override {
    const LobbyJson v = getUserManager().getValueForKey(UserManager::kChangeNameTimeKey, 0);
    // The store hands back JSON of whatever type was saved. Anything but a number reads as 0,
    // since get<int>() would throw on a string, for example.
    return v.is_number() ? v.get<int>() : 0;
  }
  bool requestChangeName(const std::string& name) override { return getUserManager().requestChangeName(name); }
  LobbyJson getMatchTotal() override {
    // The game manager is fetched only when its module is registered; otherwise the reply is an
    // empty object without the four totals, so readers need defaults for them.
    auto* game = gMgr().hasModule(ManagerPath::kGame) ? gMgr().getGameManager() : nullptr;
    if (!game) return LobbyJson::object();
    const game::MatchTotal& t = game->getMatchTotal();
    return {{"total", t.total}, {"winTotal", t.winTotal}, {"loseTotal", t.loseTotal}, {"tieTotal", t.tieTotal}};
  }

  std::optional<LobbyJson> getRdBoxData() override {
    const auto& box = getRedManager().getRdBoxData();
    return box && box->is_object() ? box : std::nullopt;
  }
  std::optional<LobbyJson> getRdDrawData() override {
    const LobbyJson& draw = getRedManager().getRdDrawData();
    return draw.is_object() ? std::optional<LobbyJson>(draw) : std::nullopt;
  }
  std::int64_t getLeftTimeOfActivity() override { return getRedManager().getLeftTimeOfActivity(); }
  int getWumkSecondRdUnreadNum() override { return getRedManager().getWumkSecondRdUnreadNum(); }
  bool getWdAmountActShowed() override {
    return isSet(gMgr().getTodayManager().getValueForKey("kWdAmountActShowed", false));
  }
  std::optional<LobbyJson> getDailyTaskData(int group) override {
    const LobbyJson* record = getTaskManager().getDailyTaskData(group);
    return record && record->is_object() ? std::optional<LobbyJson>(*record) : std::nullopt;
  }
  int getDailyTaskUnreadNum() override { return getTaskManager().getDailyTaskUnreadNum(); }
  bool getBoolFetchTaskFinish() override { return getTaskManager().getBoolFetchTaskFinish(); }
  int getSignUnreadNum() override { return getSignManager().getSignUnreadNum(); }
  std::optional<std::string> getSignBubble() override { return getSignManager().getSignBubble(); }
  int getInviteUnreadNum() override { return getShareManager().getInviteUnreadNum(); }
  int getMailUnreadNum() override { return getMailManager().getMailUnreadNum(); }

  bool showVideoAd(int positionId, const LobbyJson& awardData, int suffix) override {
    AdManager* ads = getAdManager();
    // A locked gate means a video is already on its way, so the request is refused before it
    // reaches the manager.
    if (!ads || ads->isVideoGateLocked()) return false;
    ads->showVideoAd(positionId, awardData, suffix);
    // The manager holds its gate while a video is on its way; a refusal before the start
    // (no network, no video) leaves it open and may send no message at all.
    return ads->isVideoGateLocked();
  }
  void stLESceneButtonClicked(const std::string& label, bool flag) override {
    gKVSTMgr().stLESceneButtonClicked(label, flag ? 1 : 0);
  }
  void stLERmbFuncActived(const std::string& adId, int status) override {
    gKVSTMgr().stLERmbFuncActived(adId, status);
  }
};

}  // namespace

// The reference is to whatever is installed now. A later setLobbySources() may destroy that
// object, so ask again for each use instead of keeping the reference.
ILobbySources& lobbySources() {
  static ILobbySources nothing;
  auto& s = installed();
  return s ? *s : nothing;
}

// Passing null takes the current sources away and brings the empty defaults back.
void setLobbySources(std::shared_ptr<ILobbySources> sources) { installed() = std::move(sources); }

std::shared_ptr<ILobbySources> makeManagerLobbySources() { return std::make_shared<ManagerLobbySources>(); }

}  // namespace app::views
