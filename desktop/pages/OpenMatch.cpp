/*
 * Logs a new player in to the development server and goes straight to the match scene. The login
 * runs as a blocking sequence: connect, three requests that each wait for their reply, then the
 * fetched data handed to its takers. The match is set up on the game manager before the scene is
 * entered. With autoplay on, a listener that lives for the whole run answers game messages with
 * delayed moves, and each delayed step looks up the current state again when it fires.
 */
#include "OpenMatch.h"

#include <cstdlib>
#include <optional>

#include "engine/net/NetLoop.h"
#include "engine/scene/Director.h"
#include "src/app/AppServices.h"
#include "src/app/FrameServices.h"
#include "src/app/GameApp.h"
#include "src/app/init.h"
#include "src/app/manager.h"
#include "src/app/models/game/GameAi.h"
#include "src/app/models/game/GameAnQiAi.h"
#include "src/app/models/game/GameConst.h"
#include "src/app/models/game/GameManager.h"
#include "src/app/models/login/LoginHandOver.h"
#include "src/app/models/login/LoginManager.h"
#include "src/app/network/RequestBase.h"
#include "src/app/network/SocketClient.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/views/match/GameUi.h"
#include "src/app/views/match/MatchMainLayer.h"

namespace desktop {
namespace {

using json = nlohmann::ordered_json;
constexpr double kWaitSeconds = 5;

// Makes a request synchronous by running the network loop until the reply sets the code or five
// seconds pass. No value means the send failed or no reply came in time; a refusal still gives its
// code.
std::optional<int> ask(const std::string& name, const json& data, json* reply = nullptr) {
  std::optional<int> code;
  if (!app::gSocketClient().sendGameServer(data, [&](app::RequestBase& r) {
        code = r.getCode();
        if (reply) *reply = r.getResponseModel();
      }, name))
    return std::nullopt;
  engine::net::runUntil([&] { return code.has_value(); }, kWaitSeconds);
  return code;
}

// Plays the player's turns with the computer opponent of the mode, through the same taps, and
// presses Start in the hidden-piece mode.
class AutoPlayer : public app::MsgTarget {
 public:
  AutoPlayer() {
    app::regMsg(*this, [this](const app::MsgEvent& e) {
      if (e.msg().value("turner_side", 0) == game::GameConst::PLAYER_SIDE) schedule(1.0f);
    }, "next_side");
    // This message is taken without looking at whose turn it is, because play() checks the side
    // itself.
    app::regMsg(*this, [this](const app::MsgEvent&) { schedule(1.5f); }, "change_game_state");
    app::regMsg(*this, [](const app::MsgEvent&) {
      engine::Director::getInstance().getScheduler().scheduleOnce([](float) {
        if (auto* screen = dynamic_cast<app::views::MatchMainLayer*>(game::GameUi::current_screen()))
          screen->didStartNewMatch();
      }, 3.0f);
    }, "responseCompleteMatch");
  }

 private:
  void schedule(float delay) {
    // Nothing is captured: play() reads the board when the timer fires, so a timer that comes
    // after the turn has passed makes no move.
    engine::Director::getInstance().getScheduler().scheduleOnce([](float) { play(); }, delay);
  }
  static void play() {
    auto* manager = app::gMgr().getGameManager();
    if (!manager || manager->getGameStatus() != 1) return;
    auto& board = manager->get_game_chess_board();
    if (board.get_cur_side() != game::GameConst::PLAYER_SIDE) return;
    if (board.is_fanfan_mode()) game::GameAi::try_best_ai(board, game::GameConst::PLAYER_SIDE);
    else game::GameAnQiAi::try_best_ai(board, game::GameConst::PLAYER_SIDE);
  }
};

}  // namespace

std::unique_ptr<app::GameApp> loginForDevelopment(std::string url, const std::string& udidPrefix, std::string* error) {
  app::appServices();
  app::installFrameServices();
  app::initGame();
  auto game = app::GameApp::create();

  // The variable wins over the argument, and an empty one counts as unset.
  if (const char* env = std::getenv("JUNQI_WS_URL"); env && *env) url = env;
  bool opened = false;
  // Fails in two ways with one message: connect() refuses at once, or the connection does not open
  // within the wait.
  if (!app::gSocketClient().connect(url, [&] { opened = true; }) ||
      !engine::net::runUntil([&] { return opened; }, kWaitSeconds)) {
    if (error) *error = "no game server at " + url + " (start junqi-devserver, or set JUNQI_WS_URL)";
    return nullptr;
  }
  // A new player each run, so no match of an earlier run is still open on the server.
  const std::string udid = udidPrefix + std::to_string(static_cast<long long>(engine::Director::getInstance().now()));
  const json auth = {{"t", 0}, {"svr_ticket", ""}, {"udid", udid}, {"idfa", ""}, {"channel", 997},
                     {"ver", "t.1.0.1.100001"}, {"isp", 0}, {"phone", "Simulator|Mac|1136*640"}, {"net_state", 1}};
  json fetched;
  // The order is fixed by short-circuiting: each request goes out only after the one before
  // returned 200. An empty optional is unequal to 200, so a timeout counts as a refusal. With the
  // connection, the waits can add up to 20 seconds.
  if (ask("Auth", auth) != 200 || ask("Switch", json::object()) != 200 ||
      ask("FetchData", json::object(), &fetched) != 200) {
    if (error) *error = "the game server at " + url + " refused the login";
    return nullptr;
  }
  // The player's record and the rest of the login data go to their managers, as a login does.
  for (std::string_view path : app::kLoginDataOrder)
    if (app::LoginDataTaker* taker = app::loginDataTaker(path)) taker->takeLoginData(fetched);
  // Comes after the takers, so the fetched records are in place when the login is declared done.
  app::getLoginManager().didLoginSuccess();
  return game;
}

std::unique_ptr<app::GameApp> openMatch(const OpenMatchOptions& options, std::string* error) {
  auto game = loginForDevelopment(options.serverUrl, "desktop-open-match-", error);
  if (!game) return nullptr;

  auto* manager = app::gMgr().getGameManager();
  manager->setGameMode(options.mode);
  manager->setGameDiffcultyLevel(game::GameConst::DIFFICULTY_LEVEL_LOW);
  manager->enterRoom(game::GameConst::DIFFICULTY_LEVEL_LOW);
  if (options.autoplay) {
    // Being static, it is built on the first autoplay call only and registers its messages once,
    // before the scene is entered.
    static AutoPlayer player;  // for the run
    if (options.mode == game::GameConst::ANQI_MODE)
      engine::Director::getInstance().getScheduler().scheduleOnce([](float) {
        // The screen does not exist yet when this is scheduled, so it is looked up when the timer
        // fires; another screen or none makes the step do nothing.
        if (auto* screen = dynamic_cast<app::views::MatchMainLayer*>(game::GameUi::current_screen()))
          screen->startNewOnClicked();
      }, 1.0f);
  }
  game->enterScene("MatchScene", nullptr, std::nullopt, 0.0f);
  return game;
}

}  // namespace desktop
