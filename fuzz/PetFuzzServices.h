/*
 * Supplies what a pet target needs around its manager: a process-wide message bus and a
 * PetServices value full of canned answers. The bus is created once and outlives the inputs, while
 * each petServices() call builds a separate set of hooks. Those hooks capture nothing and keep no
 * state, so what one input writes through them cannot reach the next.
 */
#pragma once
// The pet economy's services for its fuzz targets: no network, a fixed clock, small tables and
// hooks that do nothing, so each input runs on a fresh manager alone.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "src/app/models/pet/PetManager.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/MsgManager.h"

namespace fuzzing {

// One bus for the whole run, with logging silenced and no log folder.
inline void installQuietBus() {
  // The static's initialiser runs on the first call only, so calling this for every input still
  // installs one bus.
  static app::MsgManager* bus = [] {
    // Sink and folder provider are set before the bus exists, so its construction already runs
    // under them.
    engine::setLogSink([](engine::LogLevel, std::string_view, std::string_view) {});
    app::AppLog::shared().setFolderProvider([] { return std::string(); });
    auto* b = new app::MsgManager();
    app::installService(b);
    return b;
  }();
  (void)bus;
}

inline app::pet::PetServices petServices() {
  using Json = nlohmann::ordered_json;
  app::pet::PetServices s;
  // Answers false and drops the handler uncalled, so no reply comes back through this hook.
  s.send = [](const Json&, app::pet::PetReplyHandler, std::string_view) { return false; };
  s.deviceNow = [] { return std::int64_t{1798430400}; };
  s.now = [] { return std::int64_t{1798430400}; };
  s.isBeedChanged = [] { return 0; };
  // Reads echo the caller's fallback even after setUserValue, as from a store that stays empty;
  // todayValue does the same.
  s.userValue = [](std::string_view, const Json& fallback) { return fallback; };
  s.setUserValue = [](std::string_view, const Json&) {};
  s.saveUserStore = [] {};
  s.todayValue = [](std::string_view, const Json& fallback) { return fallback; };
  s.setTodayValue = [](std::string_view, const Json&) {};
  s.showDataErrorAlert = [](std::string_view) {};
  s.showToastById = [](int) {};
  s.statistic = [](int, std::string) {};
  s.isRdOpen = [] { return true; };
  s.isMainlineGuideFinish = [] { return false; };
  s.videoStatus = [] { return 0; };
  s.controllerClassName = [] { return std::string("LobbyController"); };
  s.networkAvailable = [] { return true; };
  s.checkAdAllowShowByPositionId = [](int, int) { return false; };
  s.readConfig = [](std::string_view name) -> std::optional<Json> {
    if (name == "PetConfig") {
      Json rows = Json::array();
      for (int level = 1; level <= 12; ++level) rows.push_back({{"level", level}, {"type", 1}, {"blood", 5}, {"food", 2}});
      return rows;
    }
    // The second row has only a level, so readers also meet rows lacking speed and hTime.
    if (name == "FeederConfig" || name == "HatcheryConfig" || name == "StockmanConfig")
      return Json::array({{{"level", 1}, {"speed", 2}, {"hTime", 3}}, {{"level", 2}}});
    if (name == "SkillConfig") return Json::array({{{"id", 100}, {"level", 1}, {"cTime", 5}}});
    if (name == "EggsConfig") return Json::array({{{"level", 1}, {"rwPercent", 50}}});
    if (name == "FoundationConfig") return Json::array({{{"id", 1}, {"reward", 10}}, {{"id", 2}, {"reward", 20}}});
    if (name == "CashoutConfig") return Json::array({{{"id", 1}, {"rd", 5}}});
    // Unlike the tables above, this is an object keyed by "1", and splitting its luckWord at
    // commas gives an empty middle piece.
    if (name == "LHBoxConfig") return Json{{"1", {{"weight", 1}, {"boxName", "b"}, {"luckWord", "x,,y"}}}};
    // An unlisted name yields no table at all, which differs from an empty array.
    return std::nullopt;
  };
  s.savePath = [] { return std::string("/nonexistent/zq_fuzz.data"); };
  s.resetSignConfigs = [](std::string_view) {};
  s.showToast = [](std::string_view) {};
  s.showDiamondNotenough = [](std::string_view) {};
  s.checkNetword = [] { return true; };
  s.setAdTotal = [](std::int64_t) {};
  s.setAllGuideComplete = [] {};
  s.registerTime = [] { return std::optional<std::int64_t>(); };
  s.registerDay = [] { return std::int64_t{1}; };
  s.attestLevel = [] { return std::optional<int>(); };
  s.playTimeLimit = [] { return 0; };
  s.showAttestAlert = [](std::optional<int>) {};
  return s;
}

}  // namespace fuzzing
