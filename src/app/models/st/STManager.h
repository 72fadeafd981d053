#pragma once
// The game's statistics events. Each stLE operation builds a label of parts joined by ";" and
// queues an event with the player, version, channel, server time and a sequence number (kept in
// the user store, modulo 10000). A 5 s check hands the queue to the statistics server in batches:
// once 15 s have passed since the last batch and 5 events wait, once 30 s have passed and one
// waits, or as soon as more than 10 wait. Until the check runs every event leaves at once.
// Nothing but the sequence number is stored; a batch is never sent twice.
//
// While no statistics address is known the events wait; a queue of more than 100 leaves in
// several batches of at most 100, so no count is lost. A failed post shows the player nothing.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Scheduler.h"

namespace app {

class HttpClient;
struct ClientErrorReport;

struct STEvent {
  int id = 0;
  std::string label;
  std::int64_t uid = 0;
  std::string ver;
  std::int64_t chn = 0;
  std::int64_t time = 0;
  int seq = 0;
  bool operator==(const STEvent&) const = default;
};

// Where the records' and labels' facts come from. Empty members use the running program's.
struct STSources {
  // Class name of the running scene; empty when none runs.
  std::function<std::string()> sceneName;
  // The host's network type name ("WiFi", "4G", "无网络" ...).
  std::function<std::string()> networkTypeName;
  std::function<std::int64_t()> now;  // server-corrected seconds
  std::function<std::string()> deviceInfo;
  std::function<std::string()> udid;
  std::function<std::string()> idfa;
  std::function<std::optional<std::string>()> version;  // none: "unkown"
  std::function<std::int64_t()> channel;
};

class STManager {
 public:
  using Value = nlohmann::ordered_json;
  // Replaces the post of a batch (tests): receives the events that would have left.
  using Sink = std::function<void(const std::vector<STEvent>& events)>;

  static constexpr float kFlushSeconds = 5;
  static constexpr std::int64_t kSlowSeconds = 15;   // from here 5 waiting events leave
  static constexpr std::int64_t kLateSeconds = 30;   // from here one waiting event leaves
  static constexpr std::size_t kSlowMinimum = 5;
  static constexpr std::size_t kBusyCount = 10;      // more than this leave at the next check
  static constexpr std::size_t kBatchLimit = 100;
  static constexpr int kSeqModulo = 10000;
  static constexpr double kStoreSaveDelay = 1;
  static constexpr std::string_view kRequestName = "send_st_data";
  static constexpr std::string_view kUnknownScene = "UNKNOWN";
  static constexpr std::string_view kUnknownVersion = "unkown";

  // KVEventKeyConfig
  static constexpr int kLEActive = 100;
  static constexpr int kLELoadingTime = 101;
  static constexpr int kLENetworkError = 103;
  static constexpr int kLEClientError = 104;
  static constexpr int kLEDataChanged = 105;
  static constexpr int kLESceneButtonClicked = 120;
  static constexpr int kLEMatchButtonClicked = 121;
  static constexpr int kLEHongzuanAlertClicked = 125;
  static constexpr int kLERmbFuncActived = 130;
  static constexpr int kLETaskCompleted = 131;
  static constexpr int kLESettleButtonClicked = 133;
  static constexpr int kLEWxCashoutAlertClicked = 155;
  static constexpr int kLEAliCashoutAlertClicked = 156;
  static constexpr int kLEShareGameAlertClicked = 160;
  // The id table has no scene-duration id.
  static constexpr int kEventSceneDuration = 0;

  // Null client: gHttpClient().
  explicit STManager(STSources sources = {}, HttpClient* http = nullptr);
  ~STManager();
  STManager(const STManager&) = delete;
  STManager& operator=(const STManager&) = delete;

  // ---- queue and hand-over ----
  void addEvent(int id, std::string label);
  // Starts the 5 s check (a running one is cancelled first) after handing over what waits.
  void startSendEventScheduler();
  void stopSendEventScheduler();
  bool isSchedulerRunning() const;
  // One check of the timing rule.
  void checkSend();
  // Hands the queue over when at least `minimum` events wait (a minimum below 1 counts as 1).
  void sendEvent(int minimum = 1);
  // Empties the queue now: to the sink, to the server when an address is known, else dropped.
  void flush();
  const std::vector<STEvent>& queued() const { return queue_; }
  void setSink(Sink sink) { sink_ = std::move(sink); }
  // Server time of the last hand-over; 0 before the first.
  std::int64_t lastSendTime() const { return lastSendTime_; }
  // The batch of these events as the statistics request takes it.
  Value buildBatch(const std::vector<STEvent>& events) const;

  // ---- event operations (label parts: nothing as "nil", booleans and numbers as text) ----
  void stLEActive();
  void stLELoadingTime(std::string_view text);
  void stLENetworkError(std::string_view reason);
  void stLEClientError(std::string_view error);
  void stLEClientError(const ClientErrorReport& report);
  void stLESceneButtonClicked(const Value& name, const Value& flag = nullptr, const Value& extra = nullptr);
  void stLEMatchButtonClicked(const Value& name, const Value& flag = nullptr);
  void stLEHongzuanAlertClicked(const Value& button, const Value& amount = nullptr);
  void stLERmbFuncActived(const Value& adKey, const Value& status, const Value& text = nullptr,
                          const Value& sdkId = nullptr);
  void stLETaskCompleted(const Value& taskId, const Value& description);
  void stLESettleButtonClicked(const Value& result, const Value& button);
  void stLEWxCashoutAlertClicked(const Value& button);
  void stLEAliCashoutAlertClicked(const Value& button);
  void stLEShareGameAlertClicked(const Value& value);
  void stLEDataChanged(const Value& a, const Value& b);
  void stLESceneDuration(std::string_view sceneName, double seconds);

  // Accepted and not queued.
  template <class... Args> void stLEChangeNickName(const Args&...) {}
  template <class... Args> void stLEMailClicked(const Args&...) {}
  template <class... Args> void stLESettingAlertClicked(const Args&...) {}
  template <class... Args> void stLESettingAlertClose(const Args&...) {}
  template <class... Args> void stLEFeedbackAlertClicked(const Args&...) {}
  template <class... Args> void stLEGameGuide(const Args&...) {}
  template <class... Args> void stLEStartGameGuide(const Args&...) {}
  template <class... Args> void stLEGuideShowed(const Args&...) {}
  template <class... Args> void stLEGuideFinished(const Args&...) {}
  template <class... Args> void stLEAuthorizeBegan(const Args&...) {}
  template <class... Args> void stLEAuthorizeFinished(const Args&...) {}
  template <class... Args> void stLEGetSignRewardSuccess(const Args&...) {}

  // ---- ad notes of the debug panel (development builds only) ----
  struct SDKMsg {
    std::string adId;
    std::string data;
  };
  void setSDKMsg(const Value& stage, const Value& code, const Value& adKey, const Value& sdkId);
  const std::vector<SDKMsg>& getSDKMsg() const { return sdkMsgs_; }

  // ---- helpers and holders ----
  std::string getSceneName() const;
  Value getTodayValue(std::string_view key, const Value& fallback = nullptr) const;
  bool getDidLogin() const;
  std::string getOperatorName() const;
  bool getWifi() const;
  bool getIsGoodNet() const;
  void stSetHasUpdate(Value v) { hasUpdate_ = std::move(v); }
  void stSetUpdateType(Value v) { updateType_ = std::move(v); }
  void stSetUpdateEntry(Value v) { updateEntry_ = std::move(v); }
  void stSetStartGameId(Value v) { startGameId_ = std::move(v); }
  const Value& getHasUpdate() const { return hasUpdate_; }
  const Value& getUpdateType() const { return updateType_; }
  const Value& getUpdateEntry() const { return updateEntry_; }
  const Value& getStartGameId() const { return startGameId_; }

  // Every ";", ",", "$", double quote, line feed, carriage return and tab becomes "*".
  static std::string changeString(std::string_view text);
  // A text changed as above; any other value unchanged.
  static Value changeStringValue(const Value& value);
  // A label part as text.
  static std::string partText(const Value& value);
  static std::string joinLabel(std::initializer_list<Value> parts);

 private:
  std::int64_t now() const;
  std::int64_t currentUid() const;
  std::string currentVersion() const;
  std::int64_t currentChannel() const;
  std::string networkName() const;
  int nextSeq();
  void post(std::vector<STEvent> events);

  STSources sources_;
  HttpClient* http_;
  Sink sink_;
  std::vector<STEvent> queue_;
  std::int64_t lastSendTime_ = 0;
  engine::TimerId flushTimer_ = engine::kInvalidTimer;
  std::vector<SDKMsg> sdkMsgs_;
  Value hasUpdate_, updateType_, updateEntry_, startGameId_;
};

// The statistics manager, which app_main builds (AppServices); used before that, a development
// build stops with the service's name.
STManager& gKVSTMgr();
void installService(STManager* statistics);

}  // namespace app
