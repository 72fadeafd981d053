#pragma once
// The launcher's HTTP sender: signed statistics posts to LaunchLogUrl in the envelope
// {tp, sign = md5(body + tp + key), body}, the same the game's statistics use.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/net/HttpClient.h"
#include "src/launch/models/LaunchManagerBase.h"
#include "src/launch/network/LaunchRequestBase.h"

namespace launch {

class LaunchHttpManager : public LaunchManagerBase {
 public:
  using Value = nlohmann::ordered_json;
  static constexpr std::string_view kRefusal = "请求的数据是nil类型";

  // Transfers still running are cancelled: their replies would find no sender.
  ~LaunchHttpManager() override;

  // Posts the body (its `events` records become lines "date;seq;id;label"). False, with the
  // refusal text in `error`, when the name or the body is missing or no http(s) statistics
  // address is set; nothing is sent then.
  bool sendLogServer(Value body, LaunchRequestBase::Callback callback, std::string name,
                     std::string* error = nullptr);

  // One event line: dateString of its time, seq, id and label joined by ";".
  static std::string eventLine(const Value& event);

  // The device clock in seconds; tests set their own.
  void setTimeSource(std::function<std::int64_t()> now) { now_ = std::move(now); }
  std::size_t pendingCount() const { return pending_.size(); }

 private:
  void handleReply(int number, const engine::net::HttpResponse& reply);

  int counter_ = 0;
  std::map<int, std::shared_ptr<LaunchRequestBase>> pending_;
  std::map<int, engine::net::HttpRequestId> transfers_;
  std::function<std::int64_t()> now_;
};

}  // namespace launch
