/*
 * Posts signed statistics and hands each reply to the request it belongs to. sendLogServer numbers
 * a request, files it in pending_, rewrites its events as text lines and starts the transfer;
 * handleReply finds the request by that number, removes it and lets it run its callback. The
 * number ties the two maps together: pending_ holds the requests, transfers_ the ids needed to
 * cancel.
 */
#include "src/launch/network/LaunchHttpManager.h"

#include "src/app/configs/Keys.h"
#include "src/app/utils/bridge/HostActions.h"
#include "src/launch/configs/LaunchIpConfig.h"
#include "src/launch/utils/LaunchUtils.h"

namespace launch {
namespace {

// Text is returned without quotes and other values in their JSON form, so 7 gives "7"; absent and
// null give an empty part. An event with seq 7, id "open" and no label thus ends in ";7;open;".
std::string field(const nlohmann::ordered_json& event, const char* key) {
  const auto it = event.find(key);
  if (it == event.end() || it->is_null()) return {};
  return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace

// The reply callbacks hold a raw pointer to this object, so none may run after it is gone.
LaunchHttpManager::~LaunchHttpManager() {
  for (const auto& [number, id] : transfers_) engine::net::httpCancel(id);
}

std::string LaunchHttpManager::eventLine(const Value& event) {
  std::int64_t time = 0;
  if (const auto it = event.find("time"); it != event.end() && it->is_number()) time = it->get<std::int64_t>();
  return LaunchUtils::dateString(time) + ";" + field(event, "seq") + ";" + field(event, "id") + ";" +
         field(event, "label");
}

bool LaunchHttpManager::sendLogServer(Value body, LaunchRequestBase::Callback callback, std::string name,
                                      std::string* error) {
  // The request takes a copy of the body here, so its model keeps the events as records while the
  // posted body gets lines.
  auto request = std::make_shared<LaunchRequestBase>(body, std::move(callback), name);
  const auto& url = launchGlobals().logUrl;
  // The address comes from the version reply: only http(s) is posted to.
  if (name.empty() || !body.is_object() || !url || !app::bridge::isOpenableUrl(*url)) {
    if (error) *error = std::string(kRefusal);
    return false;
  }
  const int number = ++counter_;
  // Filed before the transfer is created, so that handleReply can find it.
  pending_[number] = request;

  Value lines = Value::array();
  if (const auto it = body.find("events"); it != body.end() && it->is_array()) {
    for (const auto& event : *it) lines.push_back(event.is_object() ? Value(eventLine(event)) : event);
  }
  // Without an events list the posted body still carries an empty one.
  body["events"] = std::move(lines);
  const std::int64_t tp = now_ ? now_() : LaunchUtils::deviceTime();
  // The signature covers these exact bytes, so the body is serialised once and travels in the
  // envelope as a string.
  const std::string text = body.dump();
  const std::string sign = LaunchUtils::md5(text + std::to_string(tp) + std::string(app::Keys::shared().statSignKey()));
  const Value envelope{{"tp", tp}, {"sign", sign}, {"body", text}};

  LaunchUtils::HttpOptions options;
  options.headers = {{"Content-type", "application/octet-stream"}};
  options.body = envelope.dump();
  auto id = LaunchUtils::createHTTPRequest(
      [this, number](const engine::net::HttpResponse& r) { handleReply(number, r); }, *url, "POST",
      std::move(options));
  if (id) transfers_[number] = *id;
  return true;
}

void LaunchHttpManager::handleReply(int number, const engine::net::HttpResponse& r) {
  auto it = pending_.find(number);
  if (it == pending_.end()) return;
  // The request leaves both maps before its callback runs; this local pointer keeps it alive until
  // then.
  std::shared_ptr<LaunchRequestBase> request = it->second;
  pending_.erase(it);
  transfers_.erase(number);
  Value reply = Value::parse(r.body, nullptr, false);
  // A transport failure, another status, or a body that is not a JSON object: code 300.
  if (r.status != 200 || !reply.is_object()) reply = Value{{"E", 300}, {"D", Value::object()}};
  request->handleResponse(reply);
}

}  // namespace launch
