// The piece views, the two count-down rings and the seat view.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentBackend.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/Text.h"
#include "src/app/utils/AudioManager.h"
#include "src/app/views/match/ChessNode.h"
#include "src/app/views/match/CountDownNode.h"
#include "src/app/views/match/UserNode.h"
#include "src/app/views/table/CountDownNode.h"
#include "tests/app/tablescreen/TableTestSupport.h"
#include "tests/app/views/match/MatchTestSupport.h"

namespace app::testing {
namespace {

using views::match::UserNode;

// Enters the table scene up front, so that a test has a running scene to hang a view on; timed
// actions advance there when the test steps.
class TableWidgetsTest : public TableTest {
 protected:
  // Hands the node to the running scene and returns a plain pointer. The scene keeps the node
  // alive, so the pointer is good only until the node is removed. The pointer is taken before the
  // move, which leaves the argument empty.
  template <class T>
  T* show(std::shared_ptr<T> node) {
    T* raw = node.get();
    current()->addChild(std::move(node));
    step(0.02);
    return raw;
  }
  void SetUp() override {
    TableTest::SetUp();
    enterScene("TableScene");
  }
};

std::string pictureOf(engine::Node& view, const char* part) {
  auto* image = ex::findViewByName<engine::ui::ImageView>(view, part);
  return image ? image->getRenderFile() : "<none>";
}
// An absent part counts as hidden, so a false result alone does not prove that the part exists.
bool partShown(engine::Node& view, const char* part) {
  auto* node = ex::findViewByName(view, part);
  return node && node->isVisible();
}

TEST_F(TableWidgetsTest, TablePieceViewTakesItsPicturesBySideAndKind) {
  struct Case {
    int owner;
    const char* enname;
    const char* stem;
  };
  for (const Case& c : {Case{xiangqi::QI_HEIZI, "ma", "qipan_hei_ma"}, Case{xiangqi::QI_HONGZI, "shuai", "qipan_hong_shuai"},
                        Case{0, "pao", "qipan_hong_pao"}}) {
    // Built without a scene or a step: the pictures and the resting state must be in place when
    // the constructor returns.
    views::table::ChessNode piece(json{{"data", {{"id", 3}, {"owner", c.owner}, {"enname", c.enname}}}});
    EXPECT_EQ(pictureOf(piece, "img_normal"), std::string(c.stem) + ".png");
    EXPECT_EQ(pictureOf(piece, "img_luoxia"), std::string(c.stem) + "_luoxia.png");
    EXPECT_EQ(pictureOf(piece, "img_taiqi"), std::string(c.stem) + "_taiqi.png");
    // pictureOf reads just the name the part was given; this checks that the loaded sheets really
    // hold a frame of that name.
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance().hasSpriteFrame(std::string(c.stem) + ".png")) << c.stem;
    // At rest once built.
    EXPECT_TRUE(partShown(piece, "img_normal"));
    for (const char* part : {"img_luoxia", "img_shadow", "img_hint"}) EXPECT_FALSE(partShown(piece, part)) << part;
  }
}

TEST_F(TableWidgetsTest, TablePieceViewPicksUpSlidesAndRests) {
  auto* piece = show(mvc::NodeBase::create<views::table::ChessNode>(
      json{{"data", {{"id", 9}, {"owner", xiangqi::QI_HONGZI}, {"enname", "che"}}}}));
  // The pick-up has two halves. The lifted picture appears at once while the normal one stays;
  // within 0.1 s the normal one goes and the shadow appears.
  piece->onSelected();
  EXPECT_TRUE(partShown(*piece, "img_luoxia"));
  EXPECT_TRUE(partShown(*piece, "img_normal"));
  step(0.1);
  EXPECT_FALSE(partShown(*piece, "img_normal"));
  EXPECT_TRUE(partShown(*piece, "img_shadow"));
  piece->onCancelSelected();
  EXPECT_TRUE(partShown(*piece, "img_normal"));
  EXPECT_FALSE(partShown(*piece, "img_luoxia"));
  EXPECT_FALSE(partShown(*piece, "img_shadow"));
  // A cancel straight after the pick-up is not undone by its late half.
  piece->onSelected();
  // The cancel has to drop the pending second half. Otherwise the step below, as long as the one
  // that completed it above, would hide the normal picture of a piece that is no longer selected.
  piece->onCancelSelected();
  step(0.1);
  EXPECT_TRUE(partShown(*piece, "img_normal"));
  EXPECT_FALSE(partShown(*piece, "img_shadow"));

  piece->onSelected();
  // Raised by hand so that the return to order 0 on landing can be seen.
  piece->setLocalZOrder(10);
  std::vector<json> arrived;
  // The slide ends between 0.25 s and 0.35 s. The step record is handed back unchanged to the
  // callback, which runs once, on arrival.
  piece->onMoveTo({100, 200}, json{{"act", 4}, {"id", 7}}, [&](const json& step) { arrived.push_back(step); });
  step(0.25);
  EXPECT_TRUE(arrived.empty());
  step(0.1);
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_EQ(arrived[0], (json{{"act", 4}, {"id", 7}}));
  EXPECT_FLOAT_EQ(piece->getPosition().x, 100);
  EXPECT_FLOAT_EQ(piece->getPosition().y, 200);
  EXPECT_EQ(piece->getLocalZOrder(), 0);
  EXPECT_TRUE(partShown(*piece, "img_normal"));
  EXPECT_FALSE(partShown(*piece, "img_luoxia"));
}

TEST_F(TableWidgetsTest, MatchPieceViewShowsTheBoardsCodes) {
  struct Case {
    int id, st, cv;
    const char* normal;  // null: hidden
    bool redMark;
  };
  // Ids 8 and 14 show red pieces, 16 and 22 black ones; 7, 15 and 23, the ids next to them, show
  // nothing, even with st 1. A set st brings up the red mark, and a set cv replaces the piece's
  // picture with the cover.
  const Case cases[] = {
      {8, 0, 0, "qipan_hong_shuai.png", false}, {14, 1, 0, "qipan_hong_bing.png", true},
      {16, 0, 0, "qipan_hei_shuai.png", false}, {20, 0, 0, "qipan_hei_che.png", false},
      {22, 1, 0, "qipan_hei_bing.png", true},   {12, 0, 1, "qipan_cover.png", false},
      {7, 0, 0, nullptr, false},                {15, 0, 0, nullptr, false},
      {23, 1, 0, nullptr, false},
  };
  for (const Case& c : cases) {
    // The view starts as another, uncovered piece and is greyed, so the reset has to replace the
    // picture and clear the grey rather than find them already right.
    auto view = mvc::NodeBase::create<views::match::ChessNode>(json{{"data", {{"id", 11}, {"st", 0}, {"cv", 0}}}});
    ex::setGray(*view, true);
    const json data{{"id", c.id}, {"st", c.st}, {"cv", c.cv}, {"realId", 99}};
    view->resetData(data);
    // The whole record is kept, including realId, which plays no part in the picture expected
    // here.
    EXPECT_EQ(view->getData(), data) << c.id;
    EXPECT_EQ(view->isVisible(), c.normal != nullptr) << c.id;
    // Nothing is required of the pictures of a hidden piece, so its remaining checks are skipped.
    if (!c.normal) continue;
    EXPECT_EQ(pictureOf(*view, "img_normal"), c.normal) << c.id;
    EXPECT_EQ(partShown(*view, "img_red"), c.redMark) << c.id;
    EXPECT_FALSE(ex::isGray(*view)) << c.id;
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance().hasSpriteFrame(c.normal)) << c.normal;
  }
}

TEST_F(TableWidgetsTest, TableRingRunsDownTintingToRedAndCallsBackAtTheEnd) {
  int ended = 0;
  auto* ring = show(mvc::NodeBase::create<views::table::CountDownNode>([&] { ++ended; }));
  auto* timer = ring->getTimer();
  EXPECT_FALSE(timer->isVisible());
  EXPECT_TRUE(timer->isReverseDirection());
  ring->start(2);
  EXPECT_TRUE(timer->isVisible());
  // Half of the 2 s is gone, so half the ring is left. Red stays at 255 while green falls with the
  // remaining share, 255 * 0.5 being about 128. The tolerances allow for the time taken by single
  // frames.
  step(1);
  EXPECT_NEAR(timer->getPercentage(), 50, 2);
  EXPECT_EQ(timer->getColor().r, 255);
  EXPECT_NEAR(timer->getColor().g, 128, 5);
  step(1.05);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(timer->isVisible());
  // Stopped by hand, it calls back only when asked.
  ring->start(5);
  // The argument decides whether a stop by hand calls back: false leaves the count at 1, true
  // raises it to 2.
  ring->stop(false);
  EXPECT_EQ(ended, 1);
  ring->start(5);
  ring->stop(true);
  EXPECT_EQ(ended, 2);
  // Longer than the 5 s of either stopped run, so an end that was still pending would raise the
  // count.
  step(6);
  EXPECT_EQ(ended, 2);
}

TEST_F(TableWidgetsTest, MatchRingStepsOnceASecondAndAZeroTotalCountsAsOne) {
  auto* ring = show(mvc::NodeBase::create<views::match::CountDownNode>());
  auto* timer = ring->getTimer();
  // A total of 0 is raised to 1, so a single one-second step can empty the whole ring.
  ring->start(0);
  EXPECT_FLOAT_EQ(ring->getTotal(), 1);
  EXPECT_TRUE(timer->isVisible());
  EXPECT_FLOAT_EQ(timer->getPercentage(), 100);
  step(1);
  EXPECT_FLOAT_EQ(timer->getPercentage(), 100);  // nothing moves until a step
  // Given the remaining seconds, the ring glides over the next second to the share left after it:
  // with 1 of 1 remaining it goes from 100 to 0.
  ring->updRemTime(1);
  step(1.02);
  EXPECT_NEAR(timer->getPercentage(), 0, 0.01);

  ring->start(10);
  EXPECT_EQ(timer->getColor().g, 255);
  // With 5 of 10 remaining the ring runs from 50 to 40, passing 45 after half a second. The colour
  // belongs to the 5 passed in, 255 * 0.5 or about 128, not to the 40 percent where the ring
  // stops.
  ring->updRemTime(5);
  step(0.5);
  EXPECT_NEAR(timer->getPercentage(), 45, 1);
  step(0.52);
  EXPECT_NEAR(timer->getPercentage(), 40, 0.01);
  EXPECT_NEAR(timer->getColor().g, 128, 1);
}

TEST(UserNodeTimeText, DaysHoursMinutesAndSeconds) {
  struct Case {
    std::int64_t seconds;
    const char* text;
  };
  // The two largest units are shown and the rest is cut off, not rounded: 3725 s is 1 h 2 min 5 s
  // and loses the 5 s, 90000 s is 86400 + 3600, one day and one hour. Below an hour the form is
  // minutes and seconds, padded to two digits; the longer forms are not padded.
  for (const Case& c : {Case{3725, "1时:2分"}, Case{59, "00:59"}, Case{90000, "1天:1时"}, Case{0, "00:00"},
                        Case{3600, "1时:0分"}, Case{86399, "23时:59分"}, Case{600, "10:00"}})
    EXPECT_EQ(UserNode::getTimeStr(c.seconds), c.text) << c.seconds;
}

// The seat's manager and target, recording.
struct FakeSeatManager : views::match::SeatGameManager {
  bool startAiDoing() override {
    ++moves;
    return true;
  }
  // Empty means no special delay, and the seat falls back to getAiThinkTime. Both are in tenths of
  // a second: 5 makes the seat move after half a second, 20 after two.
  std::optional<int> checkForDelayAmount() override { return special; }
  int getAiThinkTime() override { return 20; }
  int getCurPlayer() override { return curPlayer; }
  int moves = 0;
  std::optional<int> special;
  int curPlayer = 1;
};

class SeatTargetNode : public engine::Node, public views::match::SeatTarget {
 public:
  // Each call is kept rather than a flag set, so a second time-out would show as a second entry.
  void onUserTimeOut(std::int64_t userId) override { timeOuts.push_back(userId); }
  std::vector<std::int64_t> timeOuts;
};

class UserNodeTest : public TableWidgetsTest {
 protected:
  void SetUp() override {
    TableWidgetsTest::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "junqi-seat-XXXXXX").string();
    soundDir = std::string(::mkdtemp(pattern.data())) + "/";
    std::filesystem::create_directories(soundDir + "sound");
    std::ofstream(soundDir + "sound/timeout." + gAudioMgr().audioFileSuffix()) << "x";
    engine::FileUtils::getInstance().addSearchPath(soundDir);
    auto backend = std::make_unique<engine::SilentBackend>();
    // The engine takes ownership on the next line; this plain pointer is for reading the records
    // and is good until TearDown resets the engine.
    audio = backend.get();
    engine::AudioEngine::getInstance().setBackend(std::move(backend));
    target = std::make_shared<SeatTargetNode>();
    current()->addChild(target);
    matches.install();
  }
  void TearDown() override {
    matches.uninstall();
    engine::AudioEngine::getInstance().reset();
    TableWidgetsTest::TearDown();
    std::error_code ec;
    // The error_code form does not throw, so a directory that cannot be removed does not fail the
    // test.
    std::filesystem::remove_all(soundDir, ec);
  }
  // The manager and the target are set before the node joins the scene, so they are there from its
  // first frame. Both are passed as plain pointers and belong to the fixture. The record is taken
  // by value, so later edits to the fixture's player do not reach a seat already built.
  UserNode* seat(json record, int side = 1) {
    auto node = mvc::NodeBase::create<UserNode>(json{{"sdValue", side}, {"data", std::move(record)}});
    node->setGameManager(&manager);
    node->setTarget(target.get());
    return show(node);
  }
  // Counts over the whole test, not since the last call, so an unchanged number means that no
  // further warning was played.
  int timeoutSounds() const {
    int n = 0;
    for (const auto& r : audio->records())
      if (r.op == engine::AudioOp::PlayEffect && r.path.find("sound/timeout.") != std::string::npos) ++n;
    return n;
  }
  static std::string label(UserNode& s, const char* name) {
    auto* text = ex::findViewByName<engine::ui::Text>(s, name);
    return text ? text->getString() : "<none>";
  }

  std::string soundDir;
  engine::SilentBackend* audio = nullptr;
  std::shared_ptr<SeatTargetNode> target;
  FakeSeatManager manager;
  views::testing::FakeMatchManagers matches;
  json player{{"name", "玩家甲"}, {"level", 5}, {"headId", 3}, {"dw", 2}, {"thinkTime", 0},
              {"totalTime", 100}, {"autoPlay", false}, {"userId", 4242}, {"timeout", false}};
};

TEST_F(UserNodeTest, ShowsThePlayerRecordAndEmptiesWithoutOne) {
  auto* s = seat(player);
  EXPECT_EQ(label(*s, "lab_name"), "玩家甲");
  EXPECT_EQ(label(*s, "lab_lv"), "中士");
  EXPECT_EQ(label(*s, "lab_time1"), "01:40");
  EXPECT_EQ(pictureOf(*s, "img_head"), "icon_head_3.png");
  EXPECT_EQ(pictureOf(*s, "img_lv"), "icon_dw_2.png");
  EXPECT_EQ(pictureOf(*s, "img_lv_bg"), "icon_dwbg_2.png");
  EXPECT_FALSE(partShown(*s, "img_cur"));
  EXPECT_FALSE(partShown(*s, "node_countdown"));
  EXPECT_NE(ex::findViewByName(*s, "node_user_left_2"), nullptr);
  // Side 0 takes the right-hand layout.
  EXPECT_NE(ex::findViewByName(*seat(player, 0), "node_user_right_2"), nullptr);

  s->startWaiting(10);
  // Clearing the record in the middle of a wait must also end that wait. The step of 11 s outlasts
  // the 10 s armed above, so a count-down left running would report a time-out.
  s->resetData(nullptr);
  for (const char* name : {"lab_name", "lab_lv", "lab_time1", "lab_time2"}) EXPECT_EQ(label(*s, name), "") << name;
  step(11);
  EXPECT_TRUE(target->timeOuts.empty());
}

TEST_F(UserNodeTest, CountsDownOnceASecondWarnsAtFiveAndTimesOutOnce) {
  auto* s = seat(player);
  s->startWaiting(6);
  EXPECT_TRUE(partShown(*s, "node_countdown"));
  EXPECT_TRUE(s->getRing()->getTimer()->isVisible());
  EXPECT_EQ(label(*s, "lab_time2"), "00:06");
  // Starting counts one step at once, so the total is 101 while the label still reads 00:06. Six
  // more steps by the time-out make the 107 checked below.
  EXPECT_EQ(s->getUserData()["totalTime"], 101);  // the step made when counting starts
  EXPECT_EQ(timeoutSounds(), 0);
  step(1.01);
  EXPECT_EQ(label(*s, "lab_time2"), "00:05");
  // The warning belongs to the step that reaches five seconds; the count is still 1 at the end, so
  // the lower numbers do not repeat it.
  EXPECT_EQ(timeoutSounds(), 1);
  step(4);
  EXPECT_EQ(label(*s, "lab_time2"), "00:01");
  EXPECT_TRUE(target->timeOuts.empty());
  step(1);
  EXPECT_EQ(target->timeOuts, std::vector<std::int64_t>{4242});
  EXPECT_FALSE(partShown(*s, "node_countdown"));
  EXPECT_EQ(s->getUserData()["totalTime"], 107);
  // Three further seconds show that the counting really stopped: the target hears of one time-out.
  // The seat is not automatic, so the manager was asked for no move either.
  step(3);
  EXPECT_EQ(target->timeOuts.size(), 1u);
  EXPECT_EQ(timeoutSounds(), 1);
  EXPECT_EQ(manager.moves, 0);

  // Stopped, it says nothing more.
  s->startWaiting(3);
  s->stopWaiting();
  step(4);
  EXPECT_EQ(target->timeOuts.size(), 1u);
  EXPECT_FALSE(partShown(*s, "node_countdown"));
}

TEST_F(UserNodeTest, AnAutomaticSeatPlaysAfterItsDelay) {
  // Without a clock: only an automatic seat does anything, a second later.
  auto* idle = seat(player);
  idle->startWaiting(UserNode::kNoClock);
  step(3);
  EXPECT_EQ(manager.moves, 0);
  EXPECT_FALSE(partShown(*idle, "node_countdown"));

  // This edits the fixture's record; the idle seat above took its own copy and stays manual.
  player["autoPlay"] = true;
  auto* s = seat(player);
  s->startWaiting(UserNode::kNoClock);
  // The steps of 0.95 s and 0.1 s sit on both sides of the one-second delay.
  step(0.95);
  EXPECT_EQ(manager.moves, 0);
  step(0.1);
  EXPECT_EQ(manager.moves, 1);

  // With a clock: the default delay (2 s here), or the special one when the manager has it.
  s->startWaiting(30);
  // 1.9 s and then 2.1 s in all enclose the manager's 20 tenths.
  step(1.9);
  EXPECT_EQ(manager.moves, 1);
  step(0.2);
  EXPECT_EQ(manager.moves, 2);
  manager.special = 5;
  s->startWaiting(30);
  step(0.55);
  EXPECT_EQ(manager.moves, 3);
  // A new arming replaces the pending one.
  s->startAutoDoingHandle(10);
  // Were both armings alive, two moves would come within the step; the count rises by one.
  s->startAutoDoingHandle(10);
  step(1.05);
  EXPECT_EQ(manager.moves, 4);

  // Going on after a pause: the times move on by what passed, and the move is armed again.
  s->startWaiting(30);
  s->stopAutoDoingHandle();
  // Ten seconds have passed, so 30 becomes 00:20. The stop above dropped the armed move, so the
  // one counted below can come only from this call.
  s->continueWaiting(10, 5);
  EXPECT_EQ(label(*s, "lab_time2"), "00:20");
  step(0.55);
  EXPECT_EQ(manager.moves, 5);
}

TEST_F(UserNodeTest, AReconnectPlaysAtOnceOnlyForAnUnarmedAutomaticSeatWhoseTurnItIs) {
  player["autoPlay"] = true;
  auto* s = seat(player, 1);
  sendMsg("responseReconnect", json{{"code", 300}});
  EXPECT_EQ(manager.moves, 0);
  manager.curPlayer = 2;
  sendMsg("responseReconnect", json{{"code", 200}});
  EXPECT_EQ(manager.moves, 0);
  manager.curPlayer = 1;
  // Five seconds, longer than the rest of the test, so the handle never fires by itself. While it
  // is pending, the reconnect must not add a second move.
  s->startAutoDoingHandle(50);
  sendMsg("responseReconnect", json{{"code", 200}});
  EXPECT_EQ(manager.moves, 0);
  s->stopAutoDoingHandle();
  // No step follows: the move is made inside the message's own handling.
  sendMsg("responseReconnect", json{{"code", 200}});
  EXPECT_EQ(manager.moves, 1);
  // Leaving the screen takes the listener and the pending move with it.
  s->startAutoDoingHandle(10);
  // The scene held the node, so s must not be used after this. The 2 s step outlasts the
  // one-second arming, and the message then tries the listener.
  s->removeFromParent();
  step(2);
  sendMsg("responseReconnect", json{{"code", 200}});
  EXPECT_EQ(manager.moves, 1);
}

}  // namespace
}  // namespace app::testing
