/*
 * Builds wheel and activity rows from the config tables and the player's record, and sends the two
 * reward requests. initConfig loads the tables; the getters then pick the group's rows on first
 * use and cache them until the player changes. A successful reply first updates the record and
 * then refreshes the cached statuses, and every reply is broadcast with its code.
 */
#include "src/app/models/sign/SignManager.h"

#include <algorithm>

#include "src/app/configs/AdPositionIdConfig.h"
#include "src/app/manager.h"
#include "src/app/models/user/RedManager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/models/user/UserManager.h"
#include "src/app/utils/TodayManager.h"
#include "src/app/utils/UserDefaultManager.h"

namespace app {

using red::intOf;

namespace {

// Fills in only the functions the caller left empty, so supplied ones win.
SignServices withDefaults(SignServices s) {
  if (!s.signInsideTime) s.signInsideTime = [] { return getRedManager().getSignInsideTime(); };
  if (!s.addSignActRec)
    s.addSignActRec = [](std::int64_t total) {
      UserData& record = getUserManager().getUserData();
      // push_back throws on a JSON value that is neither null nor an array, so anything else
      // stored here is replaced by an empty list.
      if (!record.signActRecDatas.is_array()) record.signActRecDatas = nlohmann::ordered_json::array();
      for (const auto& listed : record.signActRecDatas)
        if (red::intValue(listed, -1) == total) return;
      record.signActRecDatas.push_back(total);
    };
  return s;
}

bool listed(const nlohmann::ordered_json& list, std::int64_t total) {
  if (!list.is_array()) return false;
  return std::any_of(list.begin(), list.end(), [&](const auto& v) { return red::intValue(v, -1) == total; });
}

}  // namespace

SignManager::SignManager(SignServices services) : PlayerManagerBase(services), extra_(withDefaults(services)) {}
SignManager::~SignManager() = default;

int SignManager::sectorAngle(std::int64_t index) {
  // Indexes count from 1: index 3 reads kAngles[2], which is 165.
  static constexpr int kAngles[] = {135, 45, 165, 15, 195, 345, 225, 315, 90, 270};
  return index >= 1 && index <= 10 ? kAngles[index - 1] : 0;
}

void SignManager::init() {
  ManagerBase::init();
  initConfig();
  registerAwards();
  // What was built for one player does not hold for the next.
  if (services_.onPlayerChange) {
    // The callback holds a bare `this` and may be called after the manager is gone, so it tests
    // the lifetime token before touching any member.
    std::weak_ptr<int> alive = lifetime();
    services_.onPlayerChange([this, alive] {
      if (!alive.expired()) forgetPlayer();
    });
  }
}

void SignManager::clear() {
  awards_.clear();
  ManagerBase::clear();
}

void SignManager::registerAwards() {
  // Emptying the list first keeps a repeated call from holding two registrations for one position.
  awards_.clear();
  awards_.push_back(awards().add(kAdPosSignDraw, "GetSignReward", [this](const Value&) { requestGetSignDrawAward(); }));
  awards_.push_back(awards().add(kAdPosSignAct, "GetSignActivityReward", [this](const Value& award) {
    requestRecSignActReward(intOf(award, "total"));
  }));
}

void SignManager::initConfig() {
  drawTable_.clear();
  if (const Value* table = configTable("sign"))
    for (const Value& row : *table)
      if (row.is_object()) drawTable_.push_back(row);
  // Rows with the higher gte_total come first, and equal ones go by rising index: (0, 1), (7, 2),
  // (7, 1) becomes (7, 1), (7, 2), (0, 1).
  std::stable_sort(drawTable_.begin(), drawTable_.end(), [](const Value& x, const Value& y) {
    std::int64_t gx = intOf(x, "gte_total"), gy = intOf(y, "gte_total");
    if (gx != gy) return gx > gy;
    return intOf(x, "index") < intOf(y, "index");
  });
  const Value* activity = configTable("sign_activity");
  // A missing table becomes an empty array, so the activity simply has no rows.
  actTable_ = activity ? *activity : Value::array();
}

// Only the values derived from the player are dropped. The config tables stay, and the next getter
// call rebuilds from them.
void SignManager::forgetPlayer() {
  drawConfigs_.reset();
  actRwDatas_.reset();
  actEndTime_.reset();
}

SignManager& getSignManager() {
  Manager& reg = gMgr();
  if (!reg.hasModule(ManagerPath::kSign)) reg.addManagerModule<SignManager>(ManagerPath::kSign);
  return *reg.getManager<SignManager>(ManagerPath::kSign);
}

// The returned reference lasts until forgetPlayer resets the cache. The sorted rows are wrapped in
// one JSON value because groupRows takes a table by pointer.
const std::vector<SignManager::Value>& SignManager::getSignDrawConfigs() {
  if (drawConfigs_) return *drawConfigs_;
  Value table(drawTable_);
  drawConfigs_ = groupRows(&table);
  for (Value& row : *drawConfigs_) row["angle"] = sectorAngle(intOf(row, "index"));
  return *drawConfigs_;
}

// Later calls return the cached rows with the statuses last computed; a change in the record shows
// only after updSignActDatas runs again.
const std::vector<SignManager::Value>& SignManager::getSignActRwDatas() {
  if (actRwDatas_) return *actRwDatas_;
  actRwDatas_ = groupRows(&actTable_);
  std::stable_sort(actRwDatas_->begin(), actRwDatas_->end(),
                   [](const Value& x, const Value& y) { return intOf(x, "total") < intOf(y, "total"); });
  // The cache has to be filled before this call, which returns at once when there is none.
  updSignActDatas();
  return *actRwDatas_;
}

void SignManager::updSignActDatas() {
  if (!actRwDatas_) return;
  const Value record = userData();
  const Value claimed = record.value("signActRecDatas", Value());
  const std::int64_t signTotal = intOf(record, "signTotal");
  for (Value& row : *actRwDatas_) {
    std::int64_t total = intOf(row, "total");
    // Status 2 is claimed, 1 reached and 0 not yet reached. With signTotal 3 and levels 1 and 2
    // claimed, totals 1 to 4 get 2, 2, 1, 0. The claimed test comes first, so a claimed level
    // stays 2 whatever the count.
    row["status"] = listed(claimed, total) ? 2 : total <= signTotal ? 1 : 0;
  }
}

std::int64_t SignManager::getSignActEndTime() {
  if (actEndTime_) return *actEndTime_;
  const Value record = userData();
  const std::int64_t length = extra_.signInsideTime ? extra_.signInsideTime() : 0;
  // Before the first login there is no registration time to count from; nothing is kept then.
  if (!red::hasNumber(record, "regTp")) return length;
  // A registration at 1000 with a length of 604800 ends at 605800. The sum is kept, so later
  // changes to either part are not seen until forgetPlayer.
  actEndTime_ = intOf(record, "regTp") + length;
  return *actEndTime_;
}

bool SignManager::isSignActRunning() { return now() < getSignActEndTime(); }

std::int64_t SignManager::getSignCount() const { return intOf(userData(), "signTotal"); }

bool SignManager::isTodayDrawed() const {
  const Value drawn = today().getValueForKey(kTodayDrawed, false);
  // Only a JSON true counts; a stored number or null reads as not drawn.
  return drawn.is_boolean() && drawn.get<bool>();
}

// Announces the reward of the next sign-in day: at count 2 it looks for the row with total 3.
// There is no bubble once the activity is over, seven days are counted or no such row exists.
std::optional<std::string> SignManager::getSignBubble() {
  const std::int64_t count = getSignCount();
  if (!isSignActRunning() || count >= kActivityDays) return std::nullopt;
  for (const Value& row : getSignActRwDatas()) {
    if (intOf(row, "total") != count + 1) continue;
    std::int64_t amount = intOf(row, "amount");
    // Whole units, rounded down: 150 gives 1. C++ division truncates toward zero, so negatives are
    // shifted first: -150 becomes -249 and gives -2.
    std::string yuan = std::to_string((amount >= 0 ? amount : amount - 99) / 100) + "元";
    return (isTodayDrawed() ? "明日签到可领" : "签到立即领") + yuan;
  }
  return std::nullopt;
}

// One for today's unused draw plus one for each level ready to claim while the activity runs, so
// an unused draw and two ready levels give 3.
int SignManager::getSignUnreadNum() {
  int n = isTodayDrawed() ? 0 : 1;
  if (isSignActRunning())
    for (const Value& row : getSignActRwDatas())
      if (intOf(row, "status") == 1) ++n;
  return n;
}

bool SignManager::requestGetSignDrawAward(std::string* reason) {
  return send("GetSignReward", Value::object(), [this](int code, const Value& reply, const Value&) {
    Value model = reply;
    if (code == NetCode::OK) {
      Value props = Value::object();
      if (red::hasNumber(reply, "amount")) props["amount"] = reply["amount"];
      if (red::hasNumber(reply, "sign_total")) props["sign_total"] = reply["sign_total"];
      // The properties go out before updSignActDatas, which computes the statuses from the player
      // record. Fields missing from the reply are left out rather than sent as zero.
      if (services_.updUserProperty && !props.empty()) services_.updUserProperty(props);
      updSignActDatas();
      model["pos"] = intOf(reply, "index");
      model["items"] = cashItems(intOf(reply, "add_amount"));
      today().setValueForKey(kTodayDrawed, true);
      rewardStep();
    } else if (code == kCodeSignedToday) {
      // The server has already counted today, so the local flag is brought in line and the red
      // count stops offering the draw.
      today().setValueForKey(kTodayDrawed, true);
      showToast("今日已经签到，请明天再来^_^");
    } else {
      toastFailure(code, "签到失败");
    }
    // Sent on failure too, with the raw reply as data, so listeners must read the code first.
    broadcast(kResponseDraw, {{"code", code}, {"data", std::move(model)}});
  }, reason);
}

bool SignManager::requestRecSignActReward(std::int64_t total, std::string* reason) {
  return send("GetSignActivityReward", Value{{"sign_rec_lv", total}},
              [this](int code, const Value& reply, const Value&) {
                Value data = Value::object();
                if (code == NetCode::OK) {
                  updateBalance(reply);
                  data["items"] = cashItems(intOf(reply, "add_amount"));
                  // The level recorded is the one the server confirms, not the one requested. It
                  // has to be listed before updSignActDatas, or the row would still show as
                  // claimable.
                  if (red::hasNumber(reply, "sign_total_lv") && extra_.addSignActRec)
                    extra_.addSignActRec(intOf(reply, "sign_total_lv"));
                  updSignActDatas();
                } else {
                  toastFailure(code, "七日签到活动奖励领取失败");
                }
                // On failure the data is an empty object, without items.
                broadcast(kResponseActivity, {{"code", code}, {"data", std::move(data)}});
              },
              reason);
}

// Resets stored values only; the cached rows and the alert flag in memory are untouched.
void SignManager::clearLocalData() {
  UserDefaultManager::shared().setValueForKey(kLastDrawAngle, 0);
  UserDefaultManager::shared().setValueForKey(kSignInfo, nullptr);
  today().setValueForKey(kTodayDrawed, false);
}

}  // namespace app
