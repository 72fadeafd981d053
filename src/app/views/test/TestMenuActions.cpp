/*
 * Runs the action named by a debug menu entry. runTestMenuAction walks a fixed table of field
 * names and handlers, and the first field that is set decides which handler gets the entry.
 * Handlers reach the game through global accessors, and those that need the game manager or a
 * development server check for it first and show a toast when it is absent.
 */
#include "src/app/views/test/TestMenuActions.h"

#include <string>

#include "src/app/Routing.h"
#include "src/app/manager.h"
#include "src/app/models/advertisement/AdManager.h"
#include "src/app/models/game/GameManager.h"
#include "src/app/models/game/GameOperator.h"
#include "src/app/models/login/LoginManager.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/bridge/GameReadings.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/views/root/RootLayerControllerLink.h"
#include "src/app/utils/Toasts.h"

namespace app::views {

namespace {

using json = nlohmann::ordered_json;
namespace Op = game::GameOperator;

void toast(const std::string& text) {
  toasts().showToast(text);
}

// Forced results and test videos would count against a live server: they stay on the
// development one.
bool onDevServer(const std::string& what) {
  // The toast starts with the caller's label, so a refusal names the action, as in "调试结算只在开发服可用".
  if (bridge::onDevServerPath()) return true;
  toast(what + "只在开发服可用");
  return false;
}

// Shows the toast itself, so callers just stop on null.
game::GameManager* gameManager() {
  auto* manager = gMgr().getGameManager();
  if (!manager) toast("对局模块不可用");
  return manager;
}

void completeMatch(const json& entry) {
  // Indexing a const json needs the key to exist; the dispatcher has tested it before this runs.
  const json& field = entry["completeMatch"];
  if (!field.is_number_integer()) return;
  const int result = field.get<int>();
  // The range is tested before the server, so a 2 is dropped silently, while -1, 0 or 1 off the
  // development server gives a toast.
  if (result < -1 || result > 1 || !onDevServer("调试结算")) return;
  auto* manager = gameManager();
  // While a settlement is waiting, another tap does nothing.
  if (!manager || manager->isCompleteMatchWaiting()) return;
  // A match in play ends through the game's own end, so its turns stop and it settles once;
  // one that ended unsettled is settled with the forced result.
  if (manager->getGameStatus() == 1) {
    manager->debugForceResult(result);
  } else if (manager->getGameStatus() == 2) {
    manager->requestCompleteMatch(result, kTestSettleReason);
  } else {
    toast("当前没有进行中的对局");
  }
}

void showVideo(const json&) {
  if (!onDevServer("调试广告")) return;
  if (auto* ads = getAdManager()) ads->showVideoAd(kTestVideoPosition, json::object());
}

// Takes a plain function pointer, which board operations and captureless lambdas both fit; without
// a game manager the operation is not called.
void withBoard(void (*op)(game::GameChessBoard&)) {
  if (auto* manager = gameManager()) op(manager->get_game_chess_board());
}

struct Action {
  const char* field;
  void (*run)(const json& entry);
};

// In the order the dispatcher tests them.
const Action kActions[] = {
    {"sceneName",
     [](const json& e) {
       // A sceneName that is not text enters no scene, yet the entry still counts as handled.
       if (e["sceneName"].is_string()) routing().enterScene(e["sceneName"].get<std::string>());
     }},
    {"closeSocket", [](const json&) { getLoginManager().closeConnect(); }},
    {"completeMatch", completeMatch},
    {"showVideo", showVideo},
    {"vemoLogin", [](const json&) { gAppMiddleMgr().app_authorizeLoginWithType(1); }},
    {"matchDelayRw",
     [](const json&) {
       if (auto* alerts = alertRootOf(currentController())) alerts->showGotAmountAlert({{"adPosId", 104}});
     }},
    {"openPlace",
     [](const json&) {
       if (auto* alerts = alertRootOf(currentController())) alerts->showPlacementMapLayer();
     }},
    {"reset_game_chessboard", [](const json&) { withBoard([](game::GameChessBoard& b) { Op::start_fanfanqi_game(b, 0); }); }},
    {"output_chessboard_info",
     [](const json&) {
       if (auto* manager = gameManager()) print_manager(Op::output_chessboard_info(manager->get_game_chess_board()));
     }},
    {"show_enemy_chess", [](const json&) { withBoard(Op::anqi_show_enemy_chess); }},
    {"end_open_all_chess", [](const json&) { withBoard(Op::anqi_open_all_chess); }},
};

}  // namespace

bool testEntryFieldSet(const json& entry, std::string_view field) {
  // Looking up a key needs an object, so any other kind of entry has no fields set.
  if (!entry.is_object()) return false;
  auto it = entry.find(std::string(field));
  // Null and false read as unset, so {"completeMatch": 0} still runs its action, with result 0.
  return it != entry.end() && !it->is_null() && !(it->is_boolean() && !it->get<bool>());
}

bool runTestMenuAction(const json& entry) {
  // Table order decides, not the entry's own: {"showVideo": true, "sceneName": "TableScene"}
  // enters the scene and plays no video.
  for (const Action& action : kActions) {
    if (!testEntryFieldSet(entry, action.field)) continue;
    action.run(entry);
    // True means a field matched, even if the handler then refused.
    return true;
  }
  return false;
}

}  // namespace app::views
