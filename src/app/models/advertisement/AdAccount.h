#pragma once
// What the ad manager reads and reports of the player's account: the register day, the finished
// video it tells the game server of, and the daily task a finished video counts for. The class's
// own answers are the user store's "registerTime", the game server's socket and no task count;
// app_main installs one that also counts the task, tests put their own in front.
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

namespace app {

class AdAccount {
 public:
  using Value = nlohmann::ordered_json;
  using Reply = std::function<void(int code, const Value& reply)>;

  virtual ~AdAccount() = default;
  // UTC+8 days since registration, plus 1; 1 when the store has no registration time.
  virtual int registerDay();
  // Sends "OpenAd"; the reply handler gets (code, D). False when nothing went out.
  virtual bool sendOpenAd(const Value& data, Reply onReply);
  // The daily task counter of a finished video (task id, steps).
  virtual void increaseDailyTaskData(int /*taskId*/, int /*count*/) {}
};

AdAccount& adAccount();
// app_main's object (not owned); null takes it down.
void installService(AdAccount* account);
// An object of a test's own in front of the installed one; null drops it.
void replaceService(std::unique_ptr<AdAccount> account);

}  // namespace app
