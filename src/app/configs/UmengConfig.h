#pragma once
// Online switches: their texts and built-in defaults. A switch without a text is asked for by
// callers but has no entry in the host's online configuration; it reads as off (the review
// switch excepted, see OnlineParamManager::getBoolValueWithVersionCode).
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace app {

using SwitchKey = std::optional<std::string_view>;

inline constexpr SwitchKey kConfigShowTestAd = "showTestAd";
inline constexpr SwitchKey kConfigFoolAi = "foolAi";
inline constexpr SwitchKey kConfigSkipAd = "skipAdForHelpAndRevote";
inline constexpr SwitchKey kConfigMarqueeOpen = "marqueeOpen";
inline constexpr SwitchKey kConfigRecordFP = "recordFinalPhase";
inline constexpr SwitchKey kConfigQuickAi = "quickAi";

inline constexpr SwitchKey kConfigSingleOpen = std::nullopt;
inline constexpr SwitchKey kConfigTutorialOpen = std::nullopt;
inline constexpr SwitchKey kConfigPrivacyPolicyOpen = std::nullopt;
inline constexpr SwitchKey kConfigAdOpen = std::nullopt;
inline constexpr SwitchKey kConfigGuideOpen = std::nullopt;
inline constexpr SwitchKey kConfigShenHeOpen = std::nullopt;  // review mode
inline constexpr SwitchKey kConfigShowClosedCard = std::nullopt;
inline constexpr SwitchKey kConfigServiceCall = std::nullopt;
inline constexpr SwitchKey kConfigAuthorizeName = std::nullopt;

// Defaults keyed by switch text.
inline const nlohmann::ordered_json& ConfigDefaultValueMap() {
  static const nlohmann::ordered_json map = {
      {"showTestAd", false},        {"foolAi", false}, {"skipAdForHelpAndRevote", false},
      {"marqueeOpen", true},        {"recordFinalPhase", false}, {"quickAi", false}};
  return map;
}

// Reward-source numbers (nothing reads them).
namespace SourceId {
inline constexpr int kRmb = 2;
inline constexpr int kAchievement = 3;
inline constexpr int kTask = 4;
inline constexpr int kTreasure = 5;
inline constexpr int kSaleItem = 6;
inline constexpr int kRelief = 7;
inline constexpr int kGame = 8;
inline constexpr int kSign = 9;
inline constexpr int kMerge = 10;
}  // namespace SourceId

}  // namespace app
