/*
 * Keeps the current player's record and a keyed store that is saved to a file per server path.
 * Login data flows from takeLoginData through setUserData into userData_; saveUserData then writes
 * it into store_, and a delayed save carries the store to disk. A new player id empties the store
 * and record before any new field is taken. Requests go out through send, and their handlers
 * update the record or the payment binding first and then send an event with the reply code.
 * integrity_ holds a digest of balance and player id, so code that changes either here must
 * recompute it.
 */
#include "src/app/models/user/UserManager.h"

#include <cmath>
#include <utility>

#include "engine/crypto/Md5.h"
#include "engine/scene/Director.h"
#include "src/app/utils/Toasts.h"
#include "src/app/AppToLaunch.h"
#include "src/app/configs/Keys.h"
#include "src/app/manager.h"
#include "src/app/models/login/LoginManager.h"
#include "src/app/models/st/STManager.h"
#include "src/app/network/RequestBase.h"
#include "src/app/network/SocketClient.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/GameState.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/StoreHost.h"
#include "src/app/utils/Toasts.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/utils/Utils.h"

namespace app {
namespace {

using Value = nlohmann::ordered_json;

constexpr std::string_view kDefaultSrvPath = "pdenv";

// An integer: a JSON integer, a float (its whole part), or none.
std::optional<std::int64_t> asInt(const Value& v) {
  // Booleans and numeric text are not integers here: true and "5" both give nothing.
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // The bounds lie just inside the 64-bit range, because casting a larger double, an infinity or
    // NaN is undefined behaviour. The cast cuts toward zero, so 3.9 gives 3 and -3.9 gives -3.
    if (std::isfinite(d) && d >= -9e18 && d <= 9e18) return static_cast<std::int64_t>(d);
  }
  return std::nullopt;
}

std::optional<std::int64_t> intField(const Value& record, std::string_view key) {
  if (!record.is_object()) return std::nullopt;
  auto it = record.find(key);
  return it == record.end() ? std::nullopt : asInt(*it);
}

// Nothing means absent or not text, while an empty string in the record is returned as a value.
// Callers rely on this to tell "not sent" from "sent empty".
std::optional<std::string> textField(const Value& record, std::string_view key) {
  if (!record.is_object()) return std::nullopt;
  auto it = record.find(key);
  if (it == record.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Leaves the target as it was when the field is absent or no number. A partial record therefore
// keeps earlier values, and a fresh struct keeps its defaults.
template <class T>
void takeInt(const Value& record, std::string_view key, T& into) {
  if (auto v = intField(record, key)) into = static_cast<T>(*v);
}

void takeText(const Value& record, std::string_view key, std::string& into) {
  if (auto v = textField(record, key)) into = std::move(*v);
}

void takeNumber(const Value& record, std::string_view key, double& into) {
  if (!record.is_object()) return;
  if (auto it = record.find(key); it != record.end() && it->is_number()) into = it->get<double>();
}

// The server path names a file: only plain name characters, else the built-in path.
std::string safeSrvPath(std::string_view path) {
  // The text becomes part of a file name, so a slash or dot must not get in, as it could change
  // the folder or the extension. "s2_test" passes unchanged, while "../x" gives "pdenv".
  if (path.empty() || path.size() > 64) return std::string(kDefaultSrvPath);
  for (char c : path) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-';
    if (!ok) return std::string(kDefaultSrvPath);
  }
  return std::string(path);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// 17 digits and a digit or X as the check character.
bool isIdNumberShape(std::string_view id) {
  // The length is checked first, so the index 17 below is in range and setPlayerIDCard can read
  // the eight birth digits without another check.
  if (id.size() != 18) return false;
  for (std::size_t i = 0; i < 17; ++i)
    if (!isDigit(id[i])) return false;
  return isDigit(id[17]) || id[17] == 'X' || id[17] == 'x';
}

// The caller must make sure that the range lies inside the text and holds digits only. Eight
// digits, the longest run read here, fit an int.
int digitsAt(std::string_view text, std::size_t from, std::size_t count) {
  int v = 0;
  for (std::size_t i = from; i < from + count; ++i) v = v * 10 + (text[i] - '0');
  return v;
}

}  // namespace

// ---- UserData ----

UserData UserData::firstRun() {
  // Also the base for fromJson, so a stored record without a name still gets the default nickname.
  UserData d;
  d.name = std::string(UserManager::kDefaultNickname);
  return d;
}

Value UserData::toJson() const {
  Value v = Value::object();
  // An unset pid is left out instead of written as 0, so that fromJson reads it back as unset. The
  // same holds for regTp and the sign records below.
  if (pid) v["pid"] = *pid;
  v["name"] = name;
  v["headId"] = headId;
  v["level"] = level;
  v["dw"] = dw;
  v["lv"] = lv;
  v["exp"] = exp;
  v["amount"] = amount;
  if (regTp) v["regTp"] = *regTp;
  v["loginDay"] = loginDay;
  v["signTotal"] = signTotal;
  v["adTotal"] = adTotal;
  v["rdTotal"] = rdTotal;
  v["newRdGotFlag"] = newRdGotFlag;
  v["groupTag"] = groupTag;
  if (!signActRecDatas.is_null()) v["signActRecDatas"] = signActRecDatas;
  v["onceOpt"] = onceOpt;
  v["seatId"] = seatId;
  v["userId"] = userId;
  v["thinkTime"] = thinkTime;
  v["totalTime"] = totalTime;
  v["matchTimeout"] = matchTimeout;
  return v;
}

// Reads the names that toJson writes, such as "headId". The server's player record uses other
// names, such as "head_id", and is read by setUserData, so a new saved field needs a line in both
// toJson and fromJson.
UserData UserData::fromJson(const Value& record) {
  UserData d = firstRun();
  if (!record.is_object()) return d;
  if (auto pid = intField(record, "pid")) d.pid = *pid;
  takeText(record, "name", d.name);
  takeInt(record, "headId", d.headId);
  takeInt(record, "level", d.level);
  takeInt(record, "dw", d.dw);
  takeText(record, "lv", d.lv);
  takeInt(record, "exp", d.exp);
  takeInt(record, "amount", d.amount);
  if (auto reg = intField(record, "regTp")) d.regTp = *reg;
  takeInt(record, "loginDay", d.loginDay);
  takeInt(record, "signTotal", d.signTotal);
  takeInt(record, "adTotal", d.adTotal);
  takeInt(record, "rdTotal", d.rdTotal);
  takeInt(record, "newRdGotFlag", d.newRdGotFlag);
  takeText(record, "groupTag", d.groupTag);
  // Anything but an array is ignored, which leaves the field at its default.
  if (auto it = record.find("signActRecDatas"); it != record.end() && it->is_array()) d.signActRecDatas = *it;
  takeInt(record, "onceOpt", d.onceOpt);
  takeInt(record, "seatId", d.seatId);
  takeInt(record, "userId", d.userId);
  takeNumber(record, "thinkTime", d.thinkTime);
  takeNumber(record, "totalTime", d.totalTime);
  takeInt(record, "matchTimeout", d.matchTimeout);
  return d;
}

// ---- VemoBindInfo ----

Value VemoBindInfo::toJson() const {
  return Value{{"is_bind_wx", is_bind_wx},
               {"wx_nickname", wx_nickname},
               {"is_bind_ali_pay", is_bind_ali_pay},
               {"alipay_nickname", alipay_nickname},
               {"pay_method", pay_method}};
}

// Reads the locally saved form, with the key "alipay_nickname". The server's reply spells it
// "alipay_nick_name", which is why handleVemoCashInfo reads its fields itself.
VemoBindInfo VemoBindInfo::fromJson(const Value& record) {
  VemoBindInfo b;
  if (!record.is_object()) return b;
  takeInt(record, "is_bind_wx", b.is_bind_wx);
  takeText(record, "wx_nickname", b.wx_nickname);
  takeInt(record, "is_bind_ali_pay", b.is_bind_ali_pay);
  takeText(record, "alipay_nickname", b.alipay_nickname);
  if (auto it = record.find("pay_method"); it != record.end() && it->is_array()) b.pay_method = *it;
  return b;
}

// ---- UserManager ----

UserManager::UserManager() = default;

UserManager::~UserManager() {
  *alive_ = false;
  // The timer's callback captures this manager, so it must not outlive it. At shutdown the
  // director may be gone already, and then there is no scheduler to ask.
  if (engine::Director::isAlive()) engine::Director::getInstance().getScheduler().cancel(bindReask_);
}

void UserManager::init() {
  ManagerBase::init();
  // The store has to be open before the saved player record is looked up in it below.
  openStore();
  initConfig();
  vemoBindInfo_ = VemoBindInfo::fromJson(UserDefaultManager::shared().getValueForKey(kVemoBindInfoKey));
  auto it = store_.find(kUserDataKey);
  userData_ = it == store_.end() ? UserData::firstRun() : UserData::fromJson(*it);
  // "0" can't equal an MD5 digest, so checkDataChanged returns false until setUserData or an
  // amount update has computed a real value.
  integrity_ = "0";
}

void UserManager::initEventListener() {
  ManagerBase::initEventListener();
  regMsg(*this, [this](const MsgEvent& e) { onCashBindFinished(e.msg()); }, kEventCashBindFinished);
}

void UserManager::initConfig() {
  // Rebuilding the rows makes every pointer that getLevelData returned earlier invalid.
  levelRows_.clear();
  if (const Value* rows = gMgr().getConfigs("level"); rows && rows->is_array()) {
    for (const Value& row : *rows)
      if (row.is_object()) levelRows_.push_back(row);
  }
}

std::string UserManager::storeFileName(std::string_view srvPath) {
  // For example, the path "pdenv" gives "zq_udpdenv.data". Each accepted server path has its own
  // file, so records of different servers don't mix.
  return "zq_ud" + safeSrvPath(srvPath) + ".data";
}

void UserManager::openStore() {
  const SaveFileKeys keys = SaveFileKeys::fromSettings();
  state_ = GameState::create(keys.xxteaKey, storeHost().userDataSavePath() + storeFileName(launchGlobals().srvPath),
                             keys.secretKey);
  std::optional<Value> loaded = state_->load();
  // A file that can't be loaded, holds no object or holds an empty one counts as a first run: the
  // store starts empty and a save is scheduled.
  if (loaded && loaded->is_object() && !loaded->empty()) {
    store_ = std::move(*loaded);
    return;
  }
  store_ = Value::object();
  delaySaveStore();
}

void UserManager::delaySaveStore() {
  // The state writes the store as it is when the save fires, so a store emptied meanwhile is
  // what reaches the file.
  if (state_) state_->delaySave(store_, kSaveDelay);
}

void UserManager::saveUserData() {
  // The record lives in the same store as the loose keys of setValueForKey, so one save writes
  // both.
  store_[std::string(kUserDataKey)] = userData_.toJson();
  delaySaveStore();
}

std::int64_t UserManager::now() const { return hooks_.now ? hooks_.now() : KVTime::shared().GetCurrentTime(); }

void UserManager::toast(std::string_view text) const { toasts().showToast(text); }

void UserManager::playerChanged(std::int64_t pid) {
  // The new id is stored first, so setUserData sees no change when the same player logs in again.
  UserDefaultManager::shared().setValueForKey(kPid, pid);
  appToLaunch().setValueForKey("uid", pid);
  if (hooks_.clearUserCache) hooks_.clearUserCache();
  else getLoginManager().clearUserCache();
  // Cleared in place: a save still pending writes the empty store, never the last player's.
  store_ = Value::object();
  // The old record must go as a whole, since setUserData keeps old values for most fields that the
  // server leaves out. Otherwise the last player's balance or name could show up under the new id.
  userData_ = UserData::firstRun();
  integrity_ = "0";
  delaySaveStore();
  // Listeners run last and so find the new id stored and the record already reset, though the new
  // player's fields are not filled in yet.
  for (const auto& listener : playerChangeListeners_)
    if (listener) listener();
}

void UserManager::addPlayerChangeListener(std::function<void()> listener) {
  playerChangeListeners_.push_back(std::move(listener));
}

void UserManager::takeLoginData(const Value& data) {
  static const Value kNone;
  auto it = data.is_object() ? data.find("player") : data.end();
  // A login reply without a player is passed on as null, which setUserData logs and ignores, so
  // the current record stays.
  setUserData(data.is_object() && it != data.end() ? *it : kNone);
}

void UserManager::setUserData(const Value& player) {
  if (!player.is_object()) {
    print_manager("UserManager:setUserData() - no player record");
    return;
  }
  UserDefaultManager& userStore = UserDefaultManager::shared();
  const std::optional<std::int64_t> pid = intField(player, "pid");
  if (pid) {
    const std::optional<std::int64_t> stored = asInt(userStore.getValueForKey(kPid, 0));
    // Has to run before any field is taken, because it resets userData_. With no stored id the
    // fallback 0 is compared, so a first login with another id also counts as a change.
    if (!stored || *stored != *pid) playerChanged(*pid);
  }

  if (auto it = player.find("phone"); it != player.end()) userStore.setValueForKey(kPhone, *it);
  if (auto reg = intField(player, "reg_tp")) userStore.setValueForKey(kRegisterTime, *reg);

  UserData& d = userData_;
  if (pid) d.pid = *pid;
  takeText(player, "name", d.name);
  // Head and level treat absent and 0 alike and become 1, unlike the fields read with takeInt,
  // which keep their old value when absent.
  const std::int64_t head = intField(player, "head_id").value_or(0);
  d.headId = head == 0 ? 1 : static_cast<int>(head);
  const std::int64_t level = intField(player, "level").value_or(0);
  d.level = level == 0 ? 1 : static_cast<int>(level);
  // dw comes from the level table, not from the player record, so the level must be set first. A
  // level without a row keeps the previous dw.
  if (const Value* row = getLevelData(d.level)) takeInt(*row, "dw", d.dw);
  takeInt(player, "exp", d.exp);
  takeInt(player, "amount", d.amount);
  if (auto reg = intField(player, "reg_tp")) d.regTp = *reg;
  takeInt(player, "login_day_total", d.loginDay);
  takeInt(player, "sign_total", d.signTotal);
  takeInt(player, "ad_total", d.adTotal);
  // An absent total resets this field to 0 instead of keeping the old value.
  d.rdTotal = intField(player, "add_amount_total").value_or(0);
  takeInt(player, "new_amount_flag", d.newRdGotFlag);
  takeText(player, "group_tag", d.groupTag);
  if (auto it = player.find("sign_act_rec_list"); it != player.end() && it->is_array()) d.signActRecDatas = *it;

  // Computed only now because the digest covers both the amount and the pid taken above.
  integrity_ = computeIntegrity();
  // An absent id_card arrives as null, which clears the number kept from an earlier login.
  setPlayerIDCard(player.value("id_card", Value()));
  saveUserData();
}

// Applies a partial update: only the properties present are changed, and a single save covers them
// all. No save is scheduled if none is present.
void UserManager::updUserProperty(const Value& props) {
  if (!props.is_object()) return;
  bool changed = false;
  if (auto v = intField(props, "amount")) {
    userData_.amount = *v;
    // Without this the next checkDataChanged would report the server's own balance change as a
    // mismatch.
    integrity_ = computeIntegrity();
    changed = true;
  }
  if (auto v = intField(props, "sign_total")) {
    userData_.signTotal = *v;
    changed = true;
  }
  if (auto v = intField(props, "ad_total")) {
    userData_.adTotal = *v;
    changed = true;
  }
  if (auto v = intField(props, "exp")) {
    userData_.exp = *v;
    changed = true;
  }
  if (auto v = intField(props, "level")) {
    // The level is taken as sent, without the change from 0 to 1 that setUserData makes. The
    // matching dw is read again from the level table.
    userData_.level = static_cast<int>(*v);
    if (const Value* row = getLevelData(userData_.level)) takeInt(*row, "dw", userData_.dw);
    changed = true;
  }
  if (changed) saveUserData();
}

void UserManager::setOnceOpt(int value) {
  if (userData_.onceOpt == value) return;
  userData_.onceOpt = value;
  saveUserData();
}

// Returns a pointer into levelRows_, or null for an unknown level. Don't keep it across
// initConfig. A row without a numeric id matches no level.
const Value* UserManager::getLevelData(int level) const {
  for (const Value& row : levelRows_)
    if (intField(row, "id") == level) return &row;
  return nullptr;
}

// Tiers 0 to 6 give their own digit, and higher ones share "x": 3 gives "3" and 7 gives "x". No
// tier or a negative one gives "0".
std::string UserManager::getLevelBg(std::optional<int> tier) {
  if (!tier || *tier < 0) return "0";
  if (*tier > 6) return "x";
  return std::to_string(*tier);
}

bool UserManager::getUserBoolABTester() const { return userData_.pid && *userData_.pid % 2 == 0; }

bool UserManager::getUserBoolCHBCTester(int adPosition) const {
  if (!userData_.pid) return false;
  // A remainder in C++ takes the sign of the left side, so 4 is added to bring it into 0 to 3: for
  // pid -3 the steps are -3, 1, 1. Group 0 is in both tests, 1 only in the first, 2 only in the
  // second and 3 in neither.
  const std::int64_t group = ((*userData_.pid % 4) + 4) % 4;
  if (adPosition == kAdPosRdChess) return group == 0 || group == 1;
  if (adPosition == kAdPosBchb) return group == 0 || group == 2;
  return false;
}

int UserManager::getRegisterDay() const {
  const std::int64_t t = now();
  // Days count from 1, so the day of registering is day 1. Without a register time the current
  // time is compared with itself.
  return static_cast<int>(KVTime::getDeltaDay(t, userData_.regTp.value_or(t))) + 1;
}

// From the third day on the flag reads as 1 whatever is stored; on days 1 and 2 the stored flag
// decides.
int UserManager::getNewRecvRdFlag() const { return getRegisterDay() > 2 ? 1 : userData_.newRdGotFlag; }

void UserManager::setPlayerIDCard(const Value& idCard) {
  idCard_.reset();
  // Adult is the default, so a missing or malformed number leaves the player counted as an adult.
  // Only a well-formed number with a birth date under eighteen years ago changes that.
  adult_ = true;
  if (!idCard.is_string()) return;
  const std::string id = idCard.get<std::string>();
  if (!isIdNumberShape(id)) return;
  idCard_ = id;
  // Adult from the eighteenth birthday on, by the full birth date at UTC+8.
  const int birth = digitsAt(id, 6, 8);
  const std::string today = KVTime::GetTimeString("%Y%m%d", now());
  if (today.size() != 8) return;
  const int todayNumber = digitsAt(today, 0, 8);
  // Dates as yyyymmdd numbers differ by 180000 on the eighteenth birthday. Born 20080615, the
  // player gives 179999 on 20260614 and is a minor, and 180000 a day later and is an adult.
  if (todayNumber - birth < 180000) adult_ = false;
}

bool UserManager::send(const Value& data, std::string_view name, std::function<void(RequestBase&)> reply) {
  // A reply can arrive after this manager is destroyed, and the handlers use its fields. The weak
  // pointer, together with the flag cleared in the destructor, drops such a reply.
  std::weak_ptr<bool> alive = alive_;
  auto guarded = [alive, reply = std::move(reply)](RequestBase& request) {
    if (auto on = alive.lock(); on && *on) reply(request);
  };
  if (hooks_.send) return hooks_.send(data, std::move(guarded), name);
  std::string reason;
  const bool sent = gSocketClient().sendGameServer(data, std::move(guarded), name, &reason);
  if (!sent) print_manager("UserManager: {} not sent: {}", std::string(name), reason);
  return sent;
}

bool UserManager::requestAttest(std::string_view name, std::string_view id) {
  Value data{{"name", std::string(name)}, {"id", std::string(id)}};
  return send(data, "AuthId", [this](RequestBase& r) { handleAttest(r); });
}

void UserManager::handleAttest(RequestBase& request) {
  const int code = request.getCode();
  if (code == NetCode::OK) {
    // The number comes from the request that was sent, not from the reply.
    setPlayerIDCard(request.getRequestModel().value("id", Value()));
  } else if (code == kCodeAlreadyVerified) {
    // Verified earlier, maybe with another number: nothing is kept until the server sends it.
    toast("已经进行过实名认证");
  }
  sendMsg(kEventAttest, Value{{"code", code}});
}

bool UserManager::requestChangeName(std::string_view name) {
  return send(Value{{"name", std::string(name)}}, "ChangeName", [this](RequestBase& r) { handleChangeName(r); });
}

void UserManager::handleChangeName(RequestBase& request) {
  const int code = request.getCode();
  if (code == NetCode::OK) {
    const std::optional<std::string> sent = textField(request.getRequestModel(), "name");
    // The name is taken from the request too. An unchanged name is neither counted nor saved,
    // though the event below still goes out.
    if (sent && *sent != userData_.name) {
      // Reported before the record changes, while userData_ still holds the old name.
      gKVSTMgr().stLEChangeNickName(userData_.name, *sent);
      const std::int64_t count = asInt(getValueForKey(kChangeNameTimeKey, 0)).value_or(0);
      // Written straight into the store, since saveUserData below schedules the save for both the
      // count and the name.
      store_[std::string(kChangeNameTimeKey)] = count + 1;
      userData_.name = *sent;
      saveUserData();
    }
  } else if (code == 105) {
    toast("昵称没有变化");
  } else if (code == 106) {
    toast("昵称修改次数超过限制");
  } else if (code == 110) {
    // A transport failure shows no toast here, while any other unlisted code shows the general
    // message with its number. The event is sent in each case, so listeners must check the code.
    toast("该昵称已经存在");
  } else if (code != NetCode::kTransportFailure) {
    toast("昵称修改失败(code=" + std::to_string(code) + ")");
  }
  const Value& data = request.getResponseModel();
  sendMsg(kEventChangeName, Value{{"data", data.is_null() ? Value::object() : data}, {"code", code}});
}

bool UserManager::requestVemoCashInfo(int force) {
  // Counted as fetched only once a reply brought it: a failure is asked again at the next need.
  if (force == 0 && (vemoInfoRequested_ || vemoInfoPending_)) return false;
  Value data{{"app_id", std::string(Keys::shared().partnerAppId())}, {"force", force}};
  // The result of send is the pending mark, so a request that could not be sent doesn't block the
  // next call.
  vemoInfoPending_ = send(data, "GetVemoWithdrawData", [this](RequestBase& r) { handleVemoCashInfo(r); });
  return vemoInfoPending_;
}

void UserManager::handleVemoCashInfo(RequestBase& request) {
  const int code = request.getCode();
  // Cleared for any code and before the event, so a listener can ask again after a failure.
  vemoInfoPending_ = false;
  if (code == NetCode::OK) {
    vemoInfoRequested_ = true;
    const Value& d = request.getResponseModel();
    if (auto title = textField(d, "pay_title")) vemoDesc_ = *title;
    // Built from defaults rather than from the current binding, so a field that the reply leaves
    // out is reset. A binding removed on the server can't linger here.
    VemoBindInfo b;
    takeInt(d, "is_bind_wx", b.is_bind_wx);
    takeText(d, "wx_nickname", b.wx_nickname);
    takeInt(d, "is_bind_ali_pay", b.is_bind_ali_pay);
    takeText(d, "alipay_nick_name", b.alipay_nickname);
    if (d.is_object())
      if (auto it = d.find("pay_method"); it != d.end() && it->is_array()) b.pay_method = *it;
    vemoBindInfo_ = std::move(b);
    UserDefaultManager::shared().setValueForKey(kVemoBindInfoKey, vemoBindInfo_.toJson());
  }
  sendMsg(kEventVemoCashInfo, Value{{"code", code}, {"data", Value::object()}});
}

std::string UserManager::getVemoDescInfo() const { return vemoDesc_.value_or(std::string(kDefaultVemoDesc)); }

const Value& UserManager::getVemoDeviceInfo() {
  // Asked of the host once and then kept. Text that doesn't decode to an object gives an empty
  // object, which is kept as well.
  if (!vemoDeviceInfo_) {
    const std::string text = hooks_.vemoDeviceInfo ? hooks_.vemoDeviceInfo() : gAppMiddleMgr().cash_vemoGetDeviceInfo();
    Value decoded = utils::jsonDecode(text, Value::object());
    vemoDeviceInfo_ = decoded.is_object() ? std::move(decoded) : Value::object();
  }
  return *vemoDeviceInfo_;
}

bool UserManager::getVemoBoolSupportPayMethod(int way) const {
  if (!vemoBindInfo_.pay_method.is_array()) return false;
  for (const Value& entry : vemoBindInfo_.pay_method) {
    std::optional<std::int64_t> n = asInt(entry);
    if (!n && entry.is_string()) {
      // A way written as text counts by its number.
      const std::string& s = entry.get_ref<const std::string&>();
      // At most nine digits are accepted, so stoll neither throws nor overflows. "2" matches way
      // 2, while "", "-2" and "2a" match nothing.
      bool digits = !s.empty() && s.size() < 10;
      for (char c : s) digits = digits && isDigit(c);
      if (digits) n = std::stoll(s);
    }
    if (n && *n == way) return true;
  }
  return false;
}

void UserManager::onCashBindFinished(const Value& msg) {
  const std::int64_t code = intField(msg, "code").value_or(0);
  Value data = Value::object();
  if (msg.is_object())
    if (auto it = msg.find("data"); it != msg.end() && it->is_string()) {
      // The data field is itself JSON text and needs a second decoding. If that fails, data stays
      // an empty object, so even a success code takes the failure branch because "way" is missing.
      Value decoded = utils::jsonDecode(it->get<std::string>(), Value::object());
      if (decoded.is_object()) data = std::move(decoded);
    }
  const std::optional<std::int64_t> way = intField(data, "way");
  const std::string str = textField(data, "str").value_or("");
  if (code == NetCode::OK && data.contains("way")) {
    if (way == kVemoAuthWX) {
      // The binding shows at once from the host's message. It is not written to the saved settings
      // here; the reply to the later request does that.
      vemoBindInfo_.is_bind_wx = 1;
      vemoBindInfo_.wx_nickname = str;
    } else if (way == kVemoAuthZFB) {
      vemoBindInfo_.is_bind_ali_pay = 1;
      vemoBindInfo_.alipay_nickname = str;
    }
    auto& scheduler = engine::Director::getInstance().getScheduler();
    // A second binding within the delay replaces the waiting timer, so only one request follows.
    scheduler.cancel(bindReask_);
    bindReask_ = scheduler.scheduleGlobal(
        [this](float) {
          // The timer has fired, so its handle is dropped before the request goes out, and later
          // cancels don't use an old handle.
          bindReask_ = engine::kInvalidTimer;
          // Force 1 is needed, because an earlier successful fetch would make a plain call return
          // without asking.
          requestVemoCashInfo(1);
        },
        kBindReaskSeconds, false);
  } else {
    std::string error;
    if (auto it = data.find("error"); it != data.end() && !it->is_null())
      error = it->is_string() ? it->get<std::string>() : it->dump();
    toast("绑定失败:code=(" + error + ")" + str);
  }
  sendMsg(kEventVemoBindInfo, Value{{"code", code}, {"data", data}});
}

bool UserManager::requestUpload() {
  Value data{{"player", Value::object()}, {"cliExt", Value::object()}};
  return send(data, "Upload", [this](RequestBase& r) { handleUpload(r); });
}

void UserManager::handleUpload(RequestBase& request) {
  const int code = request.getCode();
  // Records the time of the last successful upload; a failed one leaves the earlier time in place.
  if (code == NetCode::OK) setValueForKey(kUploadSuccessKey, now());
  const Value& data = request.getResponseModel();
  sendMsg(kEventUpload, Value{{"data", data.is_null() ? Value::object() : data}, {"code", code}});
}

Value UserManager::getValueForKey(std::string_view key, const Value& fallback) const {
  return valueWithDefaults(store_, std::string(key), fallback);
}

void UserManager::setValueForKey(std::string_view key, Value value) {
  const std::string k(key);
  // Equal plain values cause no save. Objects and arrays skip the comparison and are always
  // written again.
  if (!value.is_object() && !value.is_array()) {
    auto it = store_.find(k);
    if (it != store_.end() && *it == value) return;
  }
  // Null removes the key, so a later read finds it absent rather than stored as null.
  if (value.is_null()) store_.erase(k);
  else store_[k] = std::move(value);
  delaySaveStore();
}

std::string UserManager::computeIntegrity() const {
  const std::string pid = userData_.pid ? std::to_string(*userData_.pid) : std::string();
  // The parts are joined with "|", so amount 12 with pid 3 and amount 1 with pid 23 give different
  // texts. The digest is kept in memory only and is not part of the saved record.
  return engine::md5Hex(std::to_string(userData_.amount) + "|" + pid + "|" + std::string(Keys::shared().gameMd5Salt()));
}

// True means that the balance and pid still match the digest, despite the name. False also shows
// the alert or, without that hook, writes a log line.
bool UserManager::checkDataChanged() {
  if (computeIntegrity() == integrity_) return true;
  if (hooks_.showDataErrorAlert) hooks_.showDataErrorAlert({});
  else print_manager("UserManager: the record's balance no longer fits its check value");
  return false;
}

// ---- registry ----

void installUserManager(Manager& registry, UserManager::Hooks hooks) {
  Manager::Module module = Manager::managerModule<UserManager>();
  // The hooks are copied into each manager made, not moved, so the function can run again when the
  // registry makes a new one.
  module.make = [hooks = std::move(hooks)] {
    auto manager = std::make_shared<UserManager>();
    manager->setHooks(hooks);
    return std::static_pointer_cast<void>(manager);
  };
  registry.addModule(ManagerPath::kUser, std::move(module));
}

UserManager& getUserManager() {
  Manager& registry = gMgr();
  // The module is added on first use, so callers need no setup. One installed earlier with its own
  // hooks is left as it is.
  if (!registry.hasModule(ManagerPath::kUser)) installUserManager(registry);
  if (auto* manager = registry.getManager<UserManager>(ManagerPath::kUser)) return *manager;
  // Another type sat on the path (a test's recorder): the player record takes it back.
  registry.clearManager(ManagerPath::kUser);
  installUserManager(registry);
  return *registry.getManager<UserManager>(ManagerPath::kUser);
}

}  // namespace app
