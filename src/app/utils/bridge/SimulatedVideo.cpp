/*
 * Feeds a fixed series of ad events into the event entry, the first before start returns and the
 * rest from the director's scheduler. No object is needed.
 */
#include "src/app/utils/bridge/SimulatedVideo.h"

#include "engine/scene/Director.h"
#include "src/app/utils/bridge/HostEntries.h"
#include "src/app/utils/bridge/StaticCall.h"

namespace app::bridge {

std::string SimulatedVideo::videoText(const nlohmann::ordered_json& request) {
  // A missing field, or a request that isn't an object, counts as 0: positionId 3 and taskId 7
  // alone give "3##7##0".
  auto field = [&](const char* key) {
    return std::to_string(toInt(request.is_object() ? request.value(key, HostValue(0)) : HostValue(0)));
  };
  return field("positionId") + "##" + field("taskId") + "##" + field("sdkId");
}

void SimulatedVideo::start(const nlohmann::ordered_json& request) {
  const std::string text = videoText(request);
  // Holds the text by value, because the scheduled callbacks run after start has returned.
  auto line = [text](const char* event) { return std::string(event) + "|200|" + text; };
  Event_callBack(line("ad.videoShowed"));
  auto& scheduler = engine::Director::getInstance().getScheduler();
  scheduler.scheduleOnce([line](float) { Event_callBack(line("ad.videoPlayEnd")); }, kCountDown);
  // Both lines share one callback, which fixes their order: the reward arrives before the close.
  scheduler.scheduleOnce(
      [line](float) {
        Event_callBack(line("ad.videoRewarded"));
        Event_callBack(line("ad.videoClosed"));
      },
      kCountDown + kRewardDelay);
}

}  // namespace app::bridge
