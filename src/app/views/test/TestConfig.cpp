/*
 * Holds the debug menu as embedded JSON and flattens needless sub-menus. `TestConfig` parses the
 * table and passes it through `normaliseTestMenu` on the first call, then returns the same object
 * each time.
 */
#include "src/app/views/test/TestConfig.h"

namespace app::views {

namespace {

bool isSubMenu(const nlohmann::ordered_json& entry) {
  // The type is checked first because `value` throws on anything but an object.
  return entry.is_object() && entry.value("viewName", "") == kTestHomeView;
}

}  // namespace

nlohmann::ordered_json normaliseTestMenu(nlohmann::ordered_json entries) {
  // A list that is not an array, such as a null `params`, counts as an empty menu.
  if (!entries.is_array()) return nlohmann::ordered_json::array();
  for (auto& entry : entries) {
    if (!isSubMenu(entry)) continue;
    auto params = normaliseTestMenu(entry.value("params", nlohmann::ordered_json::array()));
    // The inner list is already normalised, so chains collapse: a sub-menu holding only a sub-menu
    // holding only A becomes A. An empty sub-menu stays, with an empty list.
    if (params.size() == 1) {
      entry = params.front();
    } else {
      entry["params"] = std::move(params);
    }
  }
  return entries;
}

const nlohmann::ordered_json& TestConfig() {
  // The ordered JSON type keeps the entries in the order written here. Malformed text would throw
  // from `parse` on the first call.
  static const nlohmann::ordered_json table = normaliseTestMenu(nlohmann::ordered_json::parse(R"([
    {"name": "断网重启", "closeSocket": true},
    {"name": "游戏开关", "viewName": "app.views.test.layers.TestParamsLayer"},
    {"name": "删除文件", "viewName": "app.views.test.layers.TestDeleteFileLayer"},
    {"name": "通讯调试", "viewName": "app.views.test.layers.TestConnectLayer"},
    {"name": "应用数据", "viewName": "app.views.test.layers.TestDataLayer"},
    {"name": "立即获胜", "completeMatch": 1},
    {"name": "马上认输", "completeMatch": -1},
    {"name": "握手言和", "completeMatch": 0},
    {"name": "观看广告", "showVideo": true},
    {"name": "Vemo登录", "vemoLogin": true},
    {"name": "补偿红包", "matchDelayRw": true},
    {"name": "暗棋佈局", "openPlace": true},
    {"name": "重置开局", "reset_game_chessboard": true},
    {"name": "输出当前牌局", "output_chessboard_info": true},
    {"name": "查看对手棋子", "show_enemy_chess": true}
  ])"));
  return table;
}

}  // namespace app::views
