#pragma once
// The player record and the per-player store. The login fills the record from FetchData, the
// reward replies change it through updUserProperty; the per-player store ("zq_ud" + server path
// + ".data") holds the record, the rename count and other data of one player, and is emptied
// when another player logs in on the device. Around the record: the rank table, the A/B groups
// of the player id, the real-name ID ("AuthId"), renaming ("ChangeName") and the partner
// cash-out binding ("GetVemoWithdrawData" and the host's binding result).
//
// Real names, ID numbers and payout accounts never reach a log.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Scheduler.h"
#include "src/app/models/ManagerBase.h"
#include "src/app/models/login/LoginHandOver.h"

namespace app {

class GameState;
class Manager;
class RequestBase;

// The record every screen reads. Numbers the server has not given yet read 0; the
// registration time stays unset until the first login.
struct UserData {
  using Value = nlohmann::ordered_json;

  std::optional<std::int64_t> pid;
  std::string name;
  int headId = 1;
  int level = 32;
  int dw = 2;
  std::string lv = "青铜四级";
  std::int64_t exp = 0;
  std::int64_t amount = 0;  // fen
  std::optional<std::int64_t> regTp;
  std::int64_t loginDay = 0;
  std::int64_t signTotal = 0;
  std::int64_t adTotal = 0;
  std::int64_t rdTotal = 0;
  int newRdGotFlag = 0;
  std::string groupTag = "a";
  Value signActRecDatas;  // null until the server sends a list
  int onceOpt = 0;
  // The player's seat at the match screen.
  int seatId = 1;
  std::int64_t userId = 10000001;
  double thinkTime = 0;
  double totalTime = 0;
  int matchTimeout = 0;

  static UserData firstRun();
  Value toJson() const;
  // Fields that are missing or of another type keep the first-run value.
  static UserData fromJson(const Value& record);
};

// The partner platform's cash-out binding.
struct VemoBindInfo {
  using Value = nlohmann::ordered_json;
  int is_bind_wx = 0;
  std::string wx_nickname;
  int is_bind_ali_pay = 0;
  std::string alipay_nickname;
  Value pay_method = Value::array();

  Value toJson() const;
  static VemoBindInfo fromJson(const Value& record);
};

class UserManager : public ManagerBase, public LoginDataTaker {
 public:
  using Value = nlohmann::ordered_json;

  // Keys of the per-player store.
  static constexpr std::string_view kUserDataKey = "kUserData";
  static constexpr std::string_view kChangeNameTimeKey = "kChangeNameTime";
  static constexpr std::string_view kComplaceDataKey = "complace_data";
  static constexpr std::string_view kUploadSuccessKey = "uploadsuccesstp";
  // User-store key of the binding.
  static constexpr std::string_view kVemoBindInfoKey = "kVemoBindInfo";

  static constexpr std::string_view kDefaultNickname = "玩家";
  static constexpr std::string_view kDefaultVemoDesc = "提现到账需要1-3个工作日。";
  static constexpr double kSaveDelay = 0.1;
  static constexpr float kBindReaskSeconds = 1;
  static constexpr int kVemoAuthWX = 20000;
  static constexpr int kVemoAuthZFB = 20001;
  static constexpr int kAdPosBchb = 104;
  static constexpr int kAdPosRdChess = 108;
  static constexpr int kCodeAlreadyVerified = 521;

  static constexpr std::string_view kEventAttest = "responseAttest";
  static constexpr std::string_view kEventChangeName = "responseChangeName";
  static constexpr std::string_view kEventVemoCashInfo = "responseVemoCashInfo";
  static constexpr std::string_view kEventVemoBindInfo = "responseVemoBindInfo";
  static constexpr std::string_view kEventUpload = "responseUpload";
  static constexpr std::string_view kEventCashBindFinished = "e_middle_cash_bind_finished";

  // What the manager reaches outside itself; empty members use the running program's.
  struct Hooks {
    std::function<void(std::string_view)> showDataErrorAlert;
    // The login manager's clearUserCache.
    std::function<void()> clearUserCache;
    // Server-corrected seconds.
    std::function<std::int64_t()> now;
    // The socket's sendGameServer: false when the request did not go out.
    std::function<bool(const Value& data, std::function<void(RequestBase&)> reply, std::string_view name)> send;
    // The host's partner device identity as JSON text.
    std::function<std::string()> vemoDeviceInfo;
  };

  UserManager();
  ~UserManager() override;

  std::string msgTargetName() const override { return "UserManager"; }

  // Opens the per-player store and reads the rank table and the binding.
  void init() override;
  void initEventListener() override;
  void initConfig() override;
  void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

  // ---- the record ----
  UserData& getUserData() { return userData_; }
  const UserData& getUserData() const { return userData_; }
  // The FetchData `player`.
  void setUserData(const Value& player);
  // The login's "player" record.
  void takeLoginData(const Value& data) override;
  // A closed socket drops its requests unanswered: the partner information is asked anew.
  void didDisconnectedSocket() override { vemoInfoPending_ = false; }
  // Applies amount, sign_total, ad_total, exp and level (with its tier); saves when one applied.
  void updUserProperty(const Value& props);
  void setOnceOpt(int value);
  // Called after a login of another player emptied the per-player store (caches of the old
  // player's data are rebuilt on it).
  void addPlayerChangeListener(std::function<void()> listener);

  // ---- rank table ----
  const std::vector<Value>& getLevelConfigs() const { return levelRows_; }
  // The row of that level, or null.
  const Value* getLevelData(int level) const;
  // "0" for a missing or negative tier, "x" above 6, else the tier.
  static std::string getLevelBg(std::optional<int> tier);

  // ---- groups and days ----
  const std::string& getGroupTag() const { return userData_.groupTag; }
  bool getUserBoolABTester() const;
  bool getUserBoolCHBCTester(int adPosition) const;
  int getRegisterDay() const;
  int getNewRecvRdFlag() const;
  bool getRegisterRwFlag() const { return registerRwFlag_; }
  void setRegisterRwFlag(bool value) { registerRwFlag_ = value; }

  // ---- real name ----
  const std::optional<std::string>& getPlayerIDCard() const { return idCard_; }
  bool isAdult() const { return adult_; }
  // Forgets the number, then keeps a valid 18-character number and works out the adult flag.
  void setPlayerIDCard(const Value& idCard);
  bool requestAttest(std::string_view name, std::string_view id);

  // ---- renaming ----
  bool requestChangeName(std::string_view name);

  // ---- partner cash-out ----
  // force 0: until a reply with code 200 brought the information (and not while one is on its
  // way); 1: always.
  bool requestVemoCashInfo(int force);
  const VemoBindInfo& getVemoBindInfo() const { return vemoBindInfo_; }
  std::string getVemoDescInfo() const;
  bool getVemoInfoBoolRequest() const { return vemoInfoRequested_; }
  bool isVemoInfoPending() const { return vemoInfoPending_; }
  // {tuid, tk}, asked of the host once.
  const Value& getVemoDeviceInfo();
  bool getVemoBoolSupportPayMethod(int way) const;
  // The host's binding result {code, data = JSON text {way, str, error}}.
  void onCashBindFinished(const Value& msg);
  void setAlipayData(Value data) { alipayData_ = std::move(data); }
  const Value& getAlipayData() const { return alipayData_; }

  bool requestUpload();

  // ---- the per-player store ----
  // The stored value, else the fallback, else the store default of the key.
  Value getValueForKey(std::string_view key, const Value& fallback = nullptr) const;
  void setValueForKey(std::string_view key, Value value);
  const Value& storeData() const { return store_; }
  GameState* storeState() { return state_.get(); }
  static std::string storeFileName(std::string_view srvPath);

  // ---- integrity of balance and player id ----
  const std::string& integrityValue() const { return integrity_; }
  std::string computeIntegrity() const;
  // False, with the data-error alert, when the kept value no longer fits the record.
  bool checkDataChanged();

 private:
  void openStore();
  void saveUserData();
  void delaySaveStore();
  void playerChanged(std::int64_t pid);
  std::int64_t now() const;
  void toast(std::string_view text) const;
  bool send(const Value& data, std::string_view name, std::function<void(RequestBase&)> reply);
  void handleAttest(RequestBase& request);
  void handleChangeName(RequestBase& request);
  void handleVemoCashInfo(RequestBase& request);
  void handleUpload(RequestBase& request);

  Hooks hooks_;
  UserData userData_ = UserData::firstRun();
  Value store_ = Value::object();  // declared before the state, which points at it while pending
  std::unique_ptr<GameState> state_;
  std::vector<Value> levelRows_;
  std::vector<std::function<void()>> playerChangeListeners_;
  VemoBindInfo vemoBindInfo_;
  std::optional<std::string> vemoDesc_;
  bool vemoInfoRequested_ = false;
  bool vemoInfoPending_ = false;
  std::optional<Value> vemoDeviceInfo_;
  Value alipayData_;
  std::optional<std::string> idCard_;
  bool adult_ = true;
  bool registerRwFlag_ = false;
  std::string integrity_ = "0";
  engine::TimerId bindReask_ = engine::kInvalidTimer;
  // Replies that arrive after the manager is gone find this expired.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Installs the user manager's module in the registry; the manager it makes starts with `hooks`.
void installUserManager(Manager& registry, UserManager::Hooks hooks = {});
// The registry's user manager (gMgr():getUserManager()), made and initialised on the first call;
// the module is installed first when the registry has none.
UserManager& getUserManager();

}  // namespace app
