// Captures in real matches against the development server reach the player's real managers: a
// computer piece taken counts toward its match task, whose reward the server then pays, and a
// red-packet piece placed by the seeded deal opens its covered pop-up when taken, whose video the
// server pays once. The client's balance stays the server's ledger throughout.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "devserver/DevServer.h"
#include "devserver/Store.h"
#include "engine/net/NetLoop.h"
#include "engine/net/NetTesting.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "src/app/configs/AdPositionIdConfig.h"
#include "src/app/ex/RandomEx.h"
#include "src/app/manager.h"
#include "src/app/models/advertisement/AdManager.h"
#include "src/app/services/TaskAdAccount.h"
#include "src/app/models/game/GameConst.h"
#include "src/app/models/game/GameManager.h"
#include "src/app/models/game/GameObserver.h"
#include "src/app/models/game/GameOperator.h"
#include "src/app/models/match/MatchServices.h"
#include "src/app/models/user/RedManager.h"
#include "src/app/models/user/TaskManager.h"
#include "src/app/models/user/UserManager.h"
#include "src/app/network/SocketClient.h"
#include "src/app/utils/TodayManager.h"
#include "src/app/views/alert/GotAmountAlertLayer.h"
#include "src/app/views/alert/RewardDialogViews.h"
#include "src/app/views/match/MatchMainLayer.h"
#include "src/app/views/match/MatchRootLayer.h"
#include "src/app/views/match/MatchScreenManagers.h"
#include "tests/app/models/user/RedManagerTestSupport.h"
#include "tests/app/FakeAds.h"
#include "tests/app/FakeServices.h"
#include "tests/app/scenes/ScenesTestSupport.h"
#include "tests/devserver/ScenarioServer.h"
#include "junqi_source_dir.h"

namespace app::testing {
namespace {

using namespace game::GameConst;
namespace Op = game::GameOperator;

// Upper limit handed to runUntil for each wait on the socket, so a reply that does not come ends
// in a failed assertion instead of a hanging run.
constexpr double kWait = 5;

class MatchRewardScenarioTest : public ScenesTest, public MsgTarget {
 protected:
  void SetUp() override {
    ScenesTest::SetUp();
    views::registerRewardDialogViews();
    ASSERT_TRUE(server.start([this] { return static_cast<std::int64_t>(clock->now()); }));
    ASSERT_TRUE(server.login("match-reward-scenario-test"));

    // The parameter tables the server serves, as the launcher would have fetched them; red-packet
    // pieces from the first match on, so a new player sees them.
    auto launcher = std::make_unique<TablesLauncher>();
    std::ifstream tables(std::string(JUNQI_SOURCE_DIR) + "/devserver/data/game_configs.json");
    launcher->tables = json::parse(tables, nullptr, false);
    ASSERT_TRUE(launcher->tables.is_object());
    for (json& row : launcher->tables["client_param"])
      if (row.value("id", "") == "rdchess") {
        json value = json::parse(row["value"].get<std::string>());
        value["match_total"] = 0;
        row["value"] = value.dump();
      }
    setAppToLaunch(std::move(launcher));
    gMgr().reset();
    installMatchServices(gMgr());
    views::matchScreenServices() = {};
    views::installMatchScreenManagers();
    json login;
    ASSERT_EQ(server.ask("FetchData", json::object(), &login), 200);
    getUserManager().takeLoginData(login);
    getRedManager().takeLoginData(login);
    getTaskManager().takeLoginData(login);
    ASSERT_TRUE(getUserManager().getUserData().pid.has_value());
    pid = *getUserManager().getUserData().pid;

    // Online, and a finished video steps the daily task as in the program.
    adScreen.emplace();
    adAccount.emplace();
    installAdManagerModule();
    // The source that needs no host: a video is rewarded as soon as it starts.
    getAdManager()->getSdkConfig() = json{{"sdk_id", AdManager::kSdkImmediate}, {"video_limit", 1000}, {"task_id", 1}};

    for (const char* name : {"responseOpenMatch", "responseCompleteMatch", "responseRecAmountChessRw",
                             "responseRecMatchTaskAmount"})
      regMsg(*this, [this, name](const MsgEvent& e) { replies.emplace_back(name, e.msg()); }, name);
    // Every computer piece that leaves the board.
    regMsg(*this, [this](const MsgEvent& e) {
      const json& msg = e.msg();
      if (!msg.contains("remove_list") || !msg["remove_list"].is_array()) return;
      for (const json& id : msg["remove_list"])
        if (id.is_number_integer() && Op::check_chess_color(id.get<int>()) == board().get_npc_color())
          taken.push_back(id.get<int>());
    }, "remove_game_chess");
    rng.seed(20261228);
  }
  void TearDown() override {
    unregAllMsg(*this);
    adAccount.reset();
    adScreen.reset();
    setAppToLaunch(nullptr);
    server.stop();
    ScenesTest::TearDown();
  }

  int replyCount(const std::string& name) const {
    return static_cast<int>(std::count_if(replies.begin(), replies.end(), [&](auto& r) { return r.first == name; }));
  }
  const json* lastReply(const std::string& name) const {
    for (auto it = replies.rbegin(); it != replies.rend(); ++it)
      if (it->first == name) return &it->second;
    return nullptr;
  }
  // Frames and the network in turn until that many replies of the name came in.
  bool waitReply(const std::string& name, int count = 1) {
    for (int i = 0; i < 600 && replyCount(name) < count; ++i) {
      engine::net::runUntil([&] { return replyCount(name) >= count; }, 0.01);
      step(1.0 / 60);
    }
    return replyCount(name) >= count;
  }

  game::GameManager& gm() { return *gMgr().getGameManager(); }
  game::GameChessBoard& board() { return gm().get_game_chess_board(); }
  // Needs the match scene to be current, because nothing on the way to the layer is checked for
  // null.
  views::MatchMainLayer& screen() {
    auto* root = dynamic_cast<views::MatchRootLayer*>(current()->getController()->getSceneRootLayer());
    return *root->getMatchMainLayer();
  }
  // There is no early exit, so with several such pop-ups the last one in the alert list is
  // returned, and null when there is none.
  views::GotAmountAlertLayer* amountPopup() {
    views::GotAmountAlertLayer* found = nullptr;
    for (auto* alert : alerts()->getAlertArr())
      if (auto* a = dynamic_cast<views::GotAmountAlertLayer*>(alert)) found = a;
    return found;
  }
  void tapNode(engine::Node& node) {
    const engine::Size size = node.getContentSize();
    tap(node.convertToWorldSpace({size.width / 2, size.height / 2}));
    step(0.05);
  }
  // A key is row times 100 plus column: 1204 is row 12, column 4.
  void tapCell(int key) {
    auto* cell = screen().get_chessboard_widget(key);
    ASSERT_NE(cell, nullptr) << key;
    tapNode(*cell);
  }
  std::int64_t balance() { return getUserManager().getUserData().amount; }
  // Red-packet pieces paid today, as the reward replies set it.
  static std::int64_t redGotToday() {
    return TodayManager::shared().getValueForKey(std::string(RedManager::kAmountRedGotCount), 0).get<std::int64_t>();
  }
  // Sum of the server's ledger entries for this player, the figure that the client's balance is
  // held against.
  std::int64_t ledger() { return server->store().ledgerSum(pid); }

  // A flip-mode match opened on the screen and past its overlay.
  void openFlipMatch() {
    gm().setGameMode(std::string(FANFAN_MODE));
    gm().setGameDiffcultyLevel(DIFFICULTY_LEVEL_MID);
    gm().enterRoom(DIFFICULTY_LEVEL_MID);
    ASSERT_NE(enterScene("MatchScene"), nullptr);
    ASSERT_TRUE(waitReply("responseOpenMatch"));
    // Steps one second beyond the overlay's waiting time, so that later taps reach the cells and
    // not the overlay.
    step(MATCHINGN_WAIT_TIME + 1);
  }

  // One action of the player through taps: first a capture the test wants (`wanted`), then any
  // sure capture, a flip, or a move. False when no tap changed the action count.
  bool playOneAction(const std::function<bool(const game::GameChess& target)>& wanted) {
    // Scans the board once, sorts the possible actions into lists and then taps through them until
    // the action count changes. The count is read first because it is the sole sign that a tap was
    // accepted.
    auto& b = board();
    const int before = screen().getMoveNum();
    const int mine = b.get_player_color();
    std::vector<int> flips;
    std::vector<std::pair<int, int>> best, captures, moves;
    for (int row = 1; row <= 12; ++row)
      for (int col = 1; col <= 5; ++col) {
        const game::GameChess* c = b.get_game_chess_by_grid(col, row);
        if (!c) continue;
        if (!c->is_visible()) {
          // A covered piece can be flipped whoever owns it, so it is listed before the colour is
          // looked at, and it is not used as a mover.
          flips.push_back(Op::get_grid_pos(col, row));
          continue;
        }
        // The player's colour is 0 until it is decided; until then flips are the only candidates.
        if (mine == 0 || Op::check_chess_color(c->get_chess_id()) != mine) continue;
        const game::MoveReach reach = Op::allow_move_grid_dict(b, *c);
        for (int i = 0; i < game::kCellCount; ++i) {
          if (!reach.can_reach(i)) continue;
          const int key = game::cell_key(i);
          const game::GameChess* t = b.get_game_chess_by_grid(key % 100, key / 100);
          const std::pair<int, int> move{Op::get_grid_pos(col, row), key};
          // An empty target is a plain move. An occupied one counts as a capture only if it is
          // face up and the comparison allows it; other targets are dropped, so the player starts
          // no fight with an unknown piece.
          if (!t) moves.push_back(move);
          else if (t->is_visible() && Op::compare_chess_value(b, *c, *t).allowed)
            (wanted(*t) ? best : captures).push_back(move);
        }
      }
    std::shuffle(flips.begin(), flips.end(), rng);
    std::shuffle(captures.begin(), captures.end(), rng);
    std::shuffle(moves.begin(), moves.end(), rng);
    // The order of the tries is the strategy: wanted captures in board order, then shuffled
    // captures, flips and moves.
    std::vector<std::pair<int, int>> tries = best;
    tries.insert(tries.end(), captures.begin(), captures.end());
    // A second key of 0 marks a flip, which takes one tap. It cannot be a real cell, as rows and
    // columns start at 1 and the lowest key is 101.
    for (int key : flips) tries.emplace_back(key, 0);
    tries.insert(tries.end(), moves.begin(), moves.end());
    for (const auto& [from, to] : tries) {
      tapCell(from);
      if (to) tapCell(to);
      if (screen().getMoveNum() != before) return true;
      step(0.25);  // past the cell's click lock
    }
    return false;
  }

  // Plays the player's turns until `done` holds or the match is settled; a pop-up over the board
  // is handled by `onPopup` first.
  void playUntil(const std::function<bool()>& done, const std::function<bool(const game::GameChess&)>& wanted,
                 const std::function<void(views::GotAmountAlertLayer&)>& onPopup, double limitSeconds = 900) {
    // `spent` grows by 0.1 a round, also for rounds that only handle a pop-up, so one that refuses
    // to close cannot hold the loop forever. Time stepped inside the helpers is not counted.
    // `done` is called before every round and may gather data as it goes.
    for (double spent = 0; spent < limitSeconds && !done() && replyCount("responseCompleteMatch") == 0; spent += 0.1) {
      if (auto* popup = amountPopup()) {
        onPopup(*popup);
        continue;
      }
      auto& b = board();
      // Taps are made only in a running match, on the player's turn and with no piece still
      // moving. Otherwise the round just steps, which gives the computer time to act. A failed try
      // is simply repeated in the next round.
      if (gm().getGameStatus() == 1 && !b.is_play_ended() && b.get_cur_side() == PLAYER_SIDE &&
          !b.get_moving_chess() && b.get_game_state() != STOP_ROUND)
        playOneAction(wanted);
      // Fetching the settlement reply here lets the loop condition see it and end the play.
      if (gm().isCompleteMatchWaiting()) waitReply("responseCompleteMatch");
      step(0.1);
    }
  }

  ScenarioServer server;
  std::int64_t pid = 0;
  std::vector<std::pair<std::string, json>> replies;
  std::vector<int> taken;  // computer pieces removed, in order
  std::mt19937 rng;
  std::optional<InFront<AdScreen, OnlineAdScreen>> adScreen;
  std::optional<InFront<AdAccount, TaskAdAccount>> adAccount;
};

TEST_F(MatchRewardScenarioTest, ComputerPiecesTakenCountTowardTheirMatchTasksAndTheServerPaysTheTask) {
  // The seed has to be set before the match is opened, because the deal draws from it.
  ex::seedRandom(11);
  TaskManager& tasks = getTaskManager();
  ASSERT_FALSE(tasks.getMatchTaskDatas().empty());
  // Progress by task id before the match. Both lambdas below also use its keys as the set of task
  // ids that exist.
  std::map<int, std::int64_t> progressBefore;
  for (const json& task : tasks.getMatchTaskDatas()) progressBefore[task["id"].get<int>()] = task["progress"].get<int>();
  auto hasTask = [&](const game::GameChess& target) {
    return Op::check_chess_color(target.get_chess_id()) == board().get_npc_color() &&
           progressBefore.count(game::GameObserver::capture_task_id(Op::check_chess_value(target.get_chess_id())));
  };
  // No colour check is needed here, since `taken` holds computer pieces only.
  auto takenForATask = [&] {
    return std::any_of(taken.begin(), taken.end(), [&](int id) {
      return progressBefore.count(game::GameObserver::capture_task_id(Op::check_chess_value(id))) > 0;
    });
  };
  openFlipMatch();
  playUntil(takenForATask, hasTask, [](views::GotAmountAlertLayer& popup) { popup.giveUpOnClicked(); });
  ASSERT_TRUE(takenForATask()) << "no computer piece of a task's kind was taken";

  // Each task went up by the pieces of its kind taken, up to its goal.
  std::optional<json> reached;
  for (const json& task : tasks.getMatchTaskDatas()) {
    const int id = task["id"].get<int>();
    if (!progressBefore.count(id)) continue;
    const auto kinds = std::count_if(taken.begin(), taken.end(), [&](int chess) {
      return game::GameObserver::capture_task_id(Op::check_chess_value(chess)) == id;
    });
    const std::int64_t goal = task["maxProgress"].get<int>();
    // The goal caps the progress: from 0 with a goal of 1, two pieces taken give min(0 + 2, 1) =
    // 1.
    EXPECT_EQ(task["progress"].get<std::int64_t>(), std::min(progressBefore[id] + kinds, goal)) << task.dump();
    // Keeps a copy of the first task at its goal, so the payment below cannot change the data that
    // is passed to the video.
    if (task["progress"].get<std::int64_t>() >= goal && !reached) reached = task;
  }
  ASSERT_TRUE(reached.has_value());

  // The task at its goal is paid by the server through its video, once.
  const std::int64_t before = balance();
  ASSERT_EQ(before, ledger());
  // Lets the pause between videos of the ad source run out before one is asked for.
  step(AdManager::kSourcePauseSeconds + 1);
  ASSERT_TRUE(getAdManager()->showVideoAd(kAdPosMatchTask, *reached));
  ASSERT_TRUE(waitReply("responseRecMatchTaskAmount"));
  const json& paid = *lastReply("responseRecMatchTaskAmount");
  ASSERT_EQ(paid["code"], 200) << paid.dump();
  // The sum is read from the reply and not fixed in the test, so changed reward tables do not
  // break it.
  const std::int64_t amount = paid["data"]["items"][0]["count"].get<std::int64_t>();
  EXPECT_GT(amount, 0);
  EXPECT_EQ(balance(), before + amount);
  EXPECT_EQ(balance(), ledger());
}

TEST_F(MatchRewardScenarioTest, ARedPacketPieceOfTheSeededDealOpensItsPopupWhenTakenAndIsPaidOnce) {
  ex::seedRandom(5);
  openFlipMatch();
  // The deal's red-packet pieces appear at the colour decision, the first flip.
  std::set<int> red;
  // Serves as the stop condition and collects at the same time. Ids stay in the set after their
  // pieces have left the board, which is how later checks recognise a taken one.
  auto collectRed = [&] {
    for (int row = 1; row <= 12; ++row)
      for (int col = 1; col <= 5; ++col)
        if (const game::GameChess* c = board().get_game_chess_by_grid(col, row); c && board().check_hongbao_chess(c->get_chess_id()))
          red.insert(c->get_chess_id());
    return !red.empty();
  };
  // First phase: no capture is preferred, and play stops as soon as a red-packet piece is known.
  playUntil(collectRed, [](const game::GameChess&) { return false; }, [](views::GotAmountAlertLayer& p) { p.giveUpOnClicked(); });
  ASSERT_TRUE(collectRed()) << "the seeded deal placed no red-packet piece";
  const std::int64_t dayBefore = redGotToday();

  // Taken, by the player or by a fight, the piece opens the covered pop-up; its video pays.
  int paidFor = 0;
  std::int64_t credited = 0;
  const std::int64_t start = balance();
  auto redTaken = [&] { return std::any_of(taken.begin(), taken.end(), [&](int id) { return red.count(id) > 0; }); };
  auto onPopup = [&](views::GotAmountAlertLayer& popup) {
    ASSERT_TRUE(popup.isCovered());
    ASSERT_EQ(popup.getPosition(), std::optional<int>(kAdPosRdChess));
    // The video is tapped only while the pop-up is unopened; one that is already open is just
    // closed, so it is not paid for twice.
    if (!popup.isOpened()) {
      step(AdManager::kSourcePauseSeconds + 1);
      // Taken before the tap, so that the wait is for a new reply: with one already in, it waits
      // for the second.
      const int before = replyCount("responseRecAmountChessRw");
      auto* video = ex::findViewByName<engine::ui::Button>(*popup.getLayout(), "btnVideo");
      ASSERT_NE(video, nullptr);
      tapNode(*video);
      ASSERT_TRUE(waitReply("responseRecAmountChessRw", before + 1));
      const json& reply = *lastReply("responseRecAmountChessRw");
      ASSERT_EQ(reply["code"], 200) << reply.dump();
      credited += reply["data"]["items"][0]["count"].get<std::int64_t>();
      ++paidFor;
    }
    popup.closeOnClicked();
    step(0.1);
  };
  auto wantRed = [&](const game::GameChess& target) { return red.count(target.get_chess_id()) > 0; };
  // A taken piece alone is not enough to stop, because play could then end before its pop-up has
  // opened and been paid. A settled match also ends the loop, and the assertions below then tell
  // what was lacking.
  playUntil([&] { return redTaken() && !amountPopup() && paidFor > 0; }, wantRed, onPopup);
  ASSERT_TRUE(redTaken()) << "no red-packet piece was taken";
  ASSERT_GE(paidFor, 1);
  const int redTakenCount = static_cast<int>(std::count_if(taken.begin(), taken.end(), [&](int id) { return red.count(id) > 0; }));
  EXPECT_EQ(paidFor, redTakenCount) << "one pop-up and one payment a red-packet piece";
  for (int id : red) {
    if (std::find(taken.begin(), taken.end(), id) != taken.end()) {
      // A red-packet piece loses its mark on the board once taken, while those still standing are
      // not checked.
      EXPECT_FALSE(board().check_hongbao_chess(id)) << id;
    }
  }
  EXPECT_GT(credited, 0);
  EXPECT_EQ(balance(), start + credited);
  EXPECT_EQ(balance(), ledger());
  // This counts pieces, not money: one paid pop-up raises it by 1, whatever the amount was.
  EXPECT_EQ(redGotToday(), dayBefore + paidFor) << "the server's count of the day";
}

}  // namespace
}  // namespace app::testing
