/*
 * Reports launcher events to the log server. stClientActivate joins facts about the device into a
 * label, and addEvent wraps it with a time and sequence number and sends it. The first activation
 * time and the last sequence number are kept in the user-default store, while device facts are
 * asked from the host bridge at each call.
 */
#include "src/launch/models/st/STManager.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "src/launch/LaunchManager.h"
#include "src/launch/configs/LaunchGameStateConfig.h"
#include "src/launch/network/LaunchHttpManager.h"
#include "src/launch/utils/LaunchAppMiddleManager.h"
#include "src/launch/utils/LaunchUserDefaultManager.h"
#include "src/launch/utils/LaunchUtils.h"
#include "src/app/utils/JsonFields.h"

namespace launch {
namespace {

std::int64_t wholeNumber(const nlohmann::ordered_json& v) {
  return app::fields::intValue(v, 0);
}

// A string comes back without quotes, null as an empty string, and any other value as its JSON
// text, so 42 gives "42".
std::string text(const nlohmann::ordered_json& v) {
  if (v.is_string()) return v.get<std::string>();
  return v.is_null() ? std::string() : v.dump();
}

LaunchAppMiddleManager& bridge() { return gLaunchMgr().getAppMiddleManager(); }
LaunchUserDefaultManager& store() { return gLaunchMgr().getUserDefaultManager(); }

}  // namespace

std::int64_t STManager::now() const { return now_ ? now_() : LaunchUtils::deviceTime(); }

std::int64_t STManager::getClientActivateTime() {
  std::int64_t t = wholeNumber(store().getValueForKey(kLuanchClientActivateTime));
  // An absent value reads as 0, so 0 stands for "not recorded yet".
  if (t == 0) {
    t = now();
    store().setValueForKey(kLuanchClientActivateTime, t);
  }
  return t;
}

std::int64_t STManager::nextSeq() {
  // The first number is 1, and 99999999 is followed by 0. It is stored before use, so a failed
  // send leaves a gap rather than a repeat.
  const std::int64_t seq = (wholeNumber(store().getValueForKey(kLuanchStnumber)) + 1) % kSeqModulus;
  store().setValueForKey(kLuanchStnumber, seq);
  return seq;
}

LaunchRequestBase::Value STManager::getUid() { return store().getValueForKey(kLuanchUid); }
std::string STManager::getUUID() { return text(store().getValueForKey(kLuanchUuid)); }
std::string STManager::getUDID() { return bridge().device_getUDID(); }
std::string STManager::getIDFA() { return bridge().device_getIDFA(); }
std::string STManager::getApnTypeName() { return bridge().getApnTypeName(); }
std::string STManager::getOperatorName() { return bridge().getOperatorName(); }
std::string STManager::getDeviceInfo() { return bridge().device_getDeviceInfo(); }

std::string STManager::getSceneName() {
  engine::Scene* scene = engine::Director::getInstance().getRunningScene();
  return scene ? scene->getClassName() : "UNKNOWN";
}

bool STManager::stClientActivate() {
  // The order of the fields is fixed. The date is that of the first activation, while the event's
  // own time is the moment of sending.
  const std::string label = LaunchUtils::dateString(getClientActivateTime()) + ";" + getApnTypeName() + ";" +
                            getDeviceInfo() + ";" + getUDID() + ";" + getIDFA();
  return addEvent(kClientActivate, label);
}

bool STManager::addEvent(int id, const std::string& label) {
  const LaunchRequestBase::Value event{{"id", id}, {"time", now()}, {"label", label}, {"seq", nextSeq()}};
  LaunchRequestBase::Value body{{"uid", getUid()},
                                {"ver", bridge().getVersion()},
                                {"chn", bridge().device_getChannelId()},
                                {"uuid", getUUID()},
                                {"events", LaunchRequestBase::Value::array({event})}};
  return gLaunchMgr().getHttpManager().sendLogServer(
      std::move(body), &STManager::responseEvent, std::string(kRequestName));
}

}  // namespace launch
