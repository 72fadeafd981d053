#pragma once
// Online switches: whether a feature is on for this device, and the text of a setting, without
// a new release. Answers come from a local override (development builds, debug panels), the
// per-key cache, the host's online configuration and the built-in defaults, in that order.
// The store also keeps parameter tables in "zq_ol1001.data" and turns them into per-channel,
// per-version and per-area decisions.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "src/app/configs/UmengConfig.h"
#include "src/app/utils/GameState.h"
#include "src/app/utils/GameStateConfig.h"

namespace engine::net {
struct HttpRequest;
struct HttpResponse;
}  // namespace engine::net

namespace app {

class KVTime;
class StoreHost;
class UserDefaultManager;

class OnlineParamManager {
 public:
  using Value = nlohmann::ordered_json;
  // Stands for a missing value in the caches and in the host's answer.
  static constexpr std::string_view kAbsent = "null";
  static constexpr double kSaveDelay = 0.1;
  static constexpr std::string_view kDefaultArea = "未知";

  // Result codes of a table fetch.
  static constexpr int kFetchOk = 200;
  static constexpr int kFetchBadReply = 201;
  static constexpr int kFetchFailed = 202;

  using HttpSender = std::function<void(engine::net::HttpRequest,
                                        std::function<void(const engine::net::HttpResponse&)>)>;

  // Null arguments: the shared user store, the installed store host, the keys file's keys, the
  // shared clock.
  explicit OnlineParamManager(UserDefaultManager* userStore = nullptr, StoreHost* host = nullptr,
                              std::optional<SaveFileKeys> keys = std::nullopt,
                              const KVTime* time = nullptr);
  ~OnlineParamManager();
  OnlineParamManager(const OnlineParamManager&) = delete;
  OnlineParamManager& operator=(const OnlineParamManager&) = delete;

  // Empties the caches and opens the stored file.
  void init();

  // ---- switch lookups ----
  std::optional<Value> getNormalValue(SwitchKey key);
  bool getBoolValue(SwitchKey key);
  // As getBoolValue; with no switch text, whether review mode is on.
  bool getBoolValueWithVersionCode(SwitchKey key);
  // Consults nothing: the absent marker for every switch.
  Value getValue(SwitchKey key);
  // The local override, or none (always none in release builds).
  std::optional<Value> getTestValue(SwitchKey key) const;
  std::optional<bool> getBoolValueWithCity(SwitchKey) const { return std::nullopt; }
  std::optional<bool> getBoolValueWithProvince(SwitchKey) const { return std::nullopt; }

  // "true", "t", "True", "T", "TRUE", "1", the number 1 and true; false for anything else.
  static bool boolWithString(const Value& value);
  // A version-code list: "0" every version, "-1" none, "-1,a,b" every version but a and b,
  // "a,b" only a and b.
  static bool isContainValue(std::optional<std::string_view> list, std::string_view version);

  // ---- stored tables ----
  void initGameState();
  void saveParams(std::int64_t verNum, Value tables);
  void initParams();
  const Value& getOnlineParam() const { return onlineParams_; }
  Value getCwdOptDatas() const;
  Value getPayOptDatas() const;
  std::int64_t getVerNum() const { return verNum_; }
  const std::string& getSrvPath() const { return srvPath_; }
  const Value& record() const { return record_; }
  GameState* state() { return state_.get(); }

  // ---- decisions ----
  void setOnlineParams(const Value& tables, std::optional<int> touched = std::nullopt,
                       std::string_view area = kDefaultArea);
  std::optional<bool> isAdOpen() const { return adOpen_; }
  std::optional<bool> isSplashOpen() const { return splashOpen_; }
  std::optional<bool> isSdkOpen() const { return sdkOpen_; }
  std::optional<bool> isStartGuideOpen() const { return guideOpen_; }
  std::optional<bool> isRdOpen() const { return rdOpen_; }
  std::optional<bool> isNetErrorLogOpen() const { return netErrorLogOpen_; }
  std::optional<int> getAttestLevel() const { return attestLevel_; }
  std::optional<int> getTLimitLevel() const { return tlimitLevel_; }
  std::optional<std::int64_t> getShenhe() const { return shenhe_; }
  // 0 play allowed, 3 outside the allowed hours, 4 over today's play time. Hours and dates are
  // read at UTC+8, like every other day rule of the game.
  int getPlayTimeLimit();
  // Today's play time in seconds; by default none is known (0).
  void setPlayTimeSource(std::function<std::int64_t()> source) { playTime_ = std::move(source); }

  static bool getParamResult(const Value& rules, std::int64_t channel, std::string_view version);
  static bool checkChannel(const Value& list, std::int64_t channel);
  static bool checkVersion(const Value& list, std::string_view version);
  static bool checkArea(const Value& list, std::string_view area);
  // The level of the first rule that matches; 1 when none does or it gives 0.
  static int getLevelResult(const Value& rules, std::int64_t channel, std::string_view area);

  // ---- fetching the tables ----
  bool requestOnlineConfig(std::int64_t verNum);
  void responseOnlineConfig(int code, const Value& tables, std::int64_t verNum);
  // Null restores the engine's HTTP client.
  void setHttpSender(HttpSender sender);
  static std::string configUrl(std::string_view base, std::int64_t verNum);

  static std::string getOSPlatformType();
  // Writes sample tables and logs what the lookups give for them; replaces the stored tables.
  void test();

 private:
  using Cache = std::unordered_map<std::string, Value>;
  void clearCaches();
  std::string hostString(std::string_view key);
  std::optional<Value> defaultOf(std::string_view key) const;
  UserDefaultManager& userStore() const;
  const KVTime& time() const;

  UserDefaultManager* userStore_;
  StoreHost* host_;
  SaveFileKeys keys_;
  const KVTime* time_;
  HttpSender http_;
  std::function<std::int64_t()> playTime_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  Value record_ = Value::object();  // declared before the state, which points at it while pending
  std::unique_ptr<GameState> state_;
  Value onlineParams_ = Value::object();
  std::int64_t verNum_ = 0;
  std::string srvPath_;

  Cache valueCache_;
  Cache stringCache_;
  Cache boolCache_;

  std::optional<bool> adOpen_, splashOpen_, sdkOpen_, rdOpen_, guideOpen_, netErrorLogOpen_;
  std::optional<std::int64_t> shenhe_;
  std::optional<int> attestLevel_, tlimitLevel_;
  Value holidays_, hourLimit_, timeLimit_;
};

// The registry's online-parameter store (gOnlineParamMgr and gParamsManager).
OnlineParamManager& gParamsManager();
inline OnlineParamManager& gOnlineParamMgr() { return gParamsManager(); }

}  // namespace app
