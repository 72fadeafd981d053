#include "src/app/views/alert/MatchDialogServices.h"

#include "src/app/AppHooks.h"
#include "src/app/manager.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/MsgManager.h"

namespace app::views {
namespace {

using json = MatchDialogServices::json;

constexpr const char* kNoVideoToast = "广告尚未准备好，请稍后再试";
constexpr int kNoVideoCode = 501;

// The ad manager's answer when no video is allowed: the dialog gets its button back at once.
void noVideo(int positionId, const json&, int) {
  if (const auto& toast = appHooks().addToast) toast(kNoVideoToast);
  sendMsg("event_mgr_ad_showed", json{{"code", kNoVideoCode}, {"positionId", positionId}});
}

std::optional<json> levelRow(int level) {
  const json* rows = gMgr().getConfigs("level");
  if (!rows || !rows->is_array()) return std::nullopt;
  for (const json& row : *rows)
    if (row.is_object() && row.value("id", json()) == level) return row;
  return std::nullopt;
}

MatchDialogServices standins() {
  MatchDialogServices s;
  s.showVideoAd = noVideo;
  s.getLevelData = levelRow;
  s.getLevelBg = levelBgSuffix;
  s.stLERmbFuncActived = [](const std::string& adId, int status, const std::string& text, int sdkId) {
    printInfo("stLERmbFuncActived {};{};{};{}", adId, status, text, sdkId);
  };
  s.stLESettleButtonClicked = [](int result, const std::string& text) {
    printInfo("stLESettleButtonClicked {};{}", result, text);
  };
  return s;
}

}  // namespace

MatchDialogServices& matchDialogServices() {
  static MatchDialogServices services = standins();
  return services;
}

void resetMatchDialogServices() { matchDialogServices() = standins(); }

std::string levelBgSuffix(const json& tier) {
  if (!tier.is_number()) return "0";
  const double dw = tier.get<double>();
  if (dw < 0) return "0";
  if (dw > 6) return "x";
  return std::to_string(static_cast<int>(dw));
}

}  // namespace app::views
