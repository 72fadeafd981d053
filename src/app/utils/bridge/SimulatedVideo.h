#pragma once
// Stands in for the simulated rewarded-video dialog until the alert root provides it: it plays
// the course of a video that the player watches to the end and closes, by feeding the host lines
// a real host would send to the event entry: "ad.videoShowed" at once, "ad.videoPlayEnd" after
// the 2 s count-down, "ad.videoRewarded" 1/60 s later and "ad.videoClosed" right after.
#include <string>

#include <nlohmann/json.hpp>

namespace app::bridge {

class SimulatedVideo {
 public:
  static constexpr float kCountDown = 2.0f;
  static constexpr float kRewardDelay = 1.0f / 60;

  // The video text of the request: position, task id and ad network id joined by "##".
  static std::string videoText(const nlohmann::ordered_json& request);
  static void start(const nlohmann::ordered_json& request);
};

}  // namespace app::bridge
