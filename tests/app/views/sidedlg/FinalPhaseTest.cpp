// The endgame level map (its paging and drag clamps, the slot pictures, the level taps) and the
// level result dialog.
#include <gtest/gtest.h>

#include <random>

#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/uikit/button/KVButton.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/views/alert/side/FinalPhaseAlertLayer.h"
#include "src/app/views/alert/side/FinalPhasePager.h"
#include "src/app/views/alert/side/SettleFPAlertLayer.h"
#include "tests/app/views/sidedlg/SideDialogTestSupport.h"

namespace app::views::testing {
namespace {

// ---- the pager alone ----

FinalPhasePager pager(int pages, float H = 1138, float h = 1400) {
  // Builds a map opened on page 1. With the default sizes the last page may come down to H - h =
  // 1138 - 1400 = -262, and page 1 may rise no higher than 0.
  FinalPhasePager p;
  p.screenHeight = H;
  p.pageHeight = h;
  p.pageCount = pages;
  p.placeAt(1);
  return p;
}

// Pages and slots both count from 1, and a started page counts as a whole one. Level 12 is
// therefore slot 12 of page 1 and level 13 is slot 1 of page 2, while no levels at all give no
// pages.
TEST(FinalPhasePagerTest, LevelsFallOnPagesOfTwelve) {
  struct Case {
    int levels, pages;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{12, 1}, Case{13, 2}, Case{24, 2}, Case{25, 3}})
    EXPECT_EQ(FinalPhasePager::pagesFor(c.levels), c.pages) << c.levels;
  struct Slot {
    int level, page, slot;
  };
  for (const Slot s : {Slot{1, 1, 1}, Slot{12, 1, 12}, Slot{13, 2, 1}, Slot{24, 2, 12}, Slot{25, 3, 1}}) {
    EXPECT_EQ(FinalPhasePager::pageOf(s.level), s.page) << s.level;
    EXPECT_EQ(FinalPhasePager::slotOf(s.level), s.slot) << s.level;
  }
}

TEST(FinalPhasePagerTest, DragsMoveBothPagesAndStopAtTheEnds) {
  struct Case {
    const char* what;
    int pages;
    int startPage;
    float startY;  // of the first background, the second right above it
    float dy;
    // The expected heights of the two backgrounds after the drag, with both clamps and any
    // recycling already applied.
    float ay, by;
    int aPage, bPage;
    bool refillA, refillB;
  };
  const float H = 1138, h = 1400;
  // In the last row the drag takes the backgrounds from -1300 and 100 to -1700 and -300. Page 2 is
  // the last, so it is lifted to -262, and the other comes back a page height above it, at -262 +
  // 1400 = 1138. In the fourth row the second background stands for page 3 of a two-page map, so a
  // page number may pass the count.
  const Case cases[] = {
      {"page 1 pushed up stays at 0", 3, 1, 0, 50, 0, h, 1, 2, false, false},
      {"page 1 pulled down moves both", 3, 1, 0, -300, -300, h - 300, 1, 2, false, false},
      {"page 1 pushed back up past 0 stops at 0", 3, 1, -100, 300, 0, h, 1, 2, false, false},
      {"the last page pulled down stops at H - h", 2, 2, H - h, -80, H - h, H - h + h, 2, 3, false, false},
      // Page 2 (the last) stops at H - h; page 1 has left below and comes back above as page 3.
      {"the last page reached by a long pull clamps", 2, 1, -1300, -400, H, H - h, 3, 2, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FinalPhasePager p = pager(c.pages, H, h);
    p.a = {c.startY, c.startPage};
    p.b = {c.startY + h, c.startPage + 1};
    // The result tells which background now shows another page and has to be filled anew.
    const FinalPhasePager::Refill r = p.drag(c.dy);
    EXPECT_FLOAT_EQ(p.a.y, c.ay);
    EXPECT_FLOAT_EQ(p.b.y, c.by);
    EXPECT_EQ(p.a.page, c.aPage);
    EXPECT_EQ(p.b.page, c.bPage);
    EXPECT_EQ(r.a, c.refillA);
    EXPECT_EQ(r.b, c.refillB);
  }
}

TEST(FinalPhasePagerTest, APageThatLeavesTheScreenIsRecycledOnTheOtherSide) {
  const float H = 1138, h = 1400;
  // Five pages keep page 2 from being the last one, so the lower clamp plays no part in this
  // recycling.
  FinalPhasePager p = pager(5, H, h);
  // Pull page 1 down until it has left below: it comes back above page 2 as page 3.
  while (p.a.page == 1) p.drag(-100);
  EXPECT_EQ(p.a.page, 3);
  EXPECT_EQ(p.b.page, 2);
  EXPECT_FLOAT_EQ(p.a.y, p.b.y + h);
}

// The second background is judged by the page it shows on the side it moves to: a small push
// of the last page but one does not snap the map a whole page, and a page placed for a level
// stays on screen.
TEST(FinalPhasePagerTest, TheClampsJudgeTheSecondPageByTheSideItTakes) {
  const float H = 1138;
  // The page height equals the screen's here, so both limits are 0. The push by 20 takes page 2 to
  // 10 and page 3 to 1148, above the screen; that background returns below at 10 - 1138 = -1128 as
  // page 1.
  FinalPhasePager p = pager(3, H, H);
  p.a = {-10, 2};
  p.b = {H - 10, 3};
  p.drag(20);
  EXPECT_FLOAT_EQ(p.a.y, 10);
  EXPECT_EQ(p.a.page, 2);
  EXPECT_FLOAT_EQ(p.b.y, 10 - H);
  EXPECT_EQ(p.b.page, 1);

  FinalPhasePager tall = pager(3, H, 1400);
  // Page 2 is placed at 0, so the pull by 110 has to end at exactly -110 with no clamp acting on
  // it.
  tall.placeAt(2);
  tall.drag(-110);
  EXPECT_EQ(tall.a.page, 2);
  EXPECT_FLOAT_EQ(tall.a.y, -110);
}

// A long random walk of drags: page 1 never above 0, the last page never below H - h, the two
// backgrounds a page apart on adjacent pages, and a refill exactly when a page changes.
TEST(FinalPhasePagerTest, NoDragBreaksTheClampsOrRefillsWithoutAPageChange) {
  // Covers a page taller than the screen, one equal to it and one shorter. For 900 the limit H - h
  // is 238, above 0, so the last page has to stop higher than page 1 may rise.
  for (const float h : {1400.0f, 1138.0f, 900.0f}) {
    SCOPED_TRACE(h);
    const float H = 1138;
    FinalPhasePager p = pager(4, H, h);
    // The fixed seed repeats the same walk on each run, so the step number printed with a failure
    // can be looked up again.
    std::mt19937 rng(7);
    // A single move stays below even the smallest page height, 900, so one drag cannot carry the
    // map over a whole page.
    std::uniform_real_distribution<float> move(-260, 260);
    for (int i = 0; i < 4000; ++i) {
      // Copied before the drag, because the refill flags are checked against the pages shown up to
      // then.
      const FinalPhasePager before = p;
      const FinalPhasePager::Refill r = p.drag(move(rng));
      for (const auto& bg : {p.a, p.b}) {
        if (bg.page == 1) {
          EXPECT_LE(bg.y, 0.001f) << i;
        }
        if (bg.page == p.pageCount) {
          EXPECT_GE(bg.y, H - h - 0.001f) << i;
        }
      }
      // The tolerance allows for the rounding that thousands of float additions gather.
      EXPECT_NEAR(std::abs(p.a.y - p.b.y), h, 0.01f) << i;
      EXPECT_EQ(std::abs(p.a.page - p.b.page), 1) << i;
      // The lower background must show the lower page, which together with the check above fixes
      // the order of the pages on screen.
      EXPECT_EQ((p.a.y < p.b.y), (p.a.page < p.b.page)) << i;
      EXPECT_EQ(r.a, p.a.page != before.a.page) << i;
      EXPECT_EQ(r.b, p.b.page != before.b.page) << i;
    }
  }
}

// ---- the slots ----

TEST(FinalPhaseSlotTest, PictureKindAndStateFollowTheLevelAndTheLastPass) {
  struct Case {
    int id, status, lastPassed;
    const char* frame;
    bool unopen, red, current;
  };
  // The last digit of the picture is 3 for the current level, 2 for a passed one with a packet
  // waiting or taken, and 1 otherwise. The red point needs both a passed level and status 1: level
  // 3 has status 1 but lies beyond the current level 2, so it shows none.
  const Case cases[] = {
      {1, 2, 5, "final_gq_type_42.png", false, false, false},   // passed, packet taken
      {10, 0, 12, "final_gq_type_41.png", false, false, false}, // passed, no packet
      {4, 1, 5, "final_gq_type_22.png", false, true, false},    // passed, packet waiting
      {7, 0, 6, "final_gq_type_33.png", false, false, true},    // the current level
      {13, 0, 5, "final_gq_type_41.png", true, false, false},   // later: kind 4 again
      {2, 0, 1, "final_status_3.png", false, false, true},
      {3, 1, 1, "final_status_1.png", true, false, false},
      {5, 1, 9, "final_status_2.png", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const auto look = FinalPhaseAlertLayer::slotLook(json{{"id", c.id}, {"status", c.status}}, c.lastPassed);
    EXPECT_EQ(look.frame, c.frame);
    EXPECT_EQ(look.unopen, c.unopen);
    EXPECT_EQ(look.redPoint, c.red);
    EXPECT_EQ(look.current, c.current);
    // Levels 1, 4, 7, 10 and so on take the second picture, the same ones whose frames are the
    // numbered types.
    EXPECT_EQ(look.secondPicture, c.id % 3 == 1);
  }
}

// ---- the map ----

json levels(int n, int waiting = 0) {
  // Builds levels with ids from 1, all at status 2 except the waiting one at status 1. The default
  // 0 matches no id, so no packet waits. The result and reason given here turn up again in the
  // award of a level's video.
  json list = json::array();
  for (int id = 1; id <= n; ++id)
    list.push_back({{"id", id}, {"name", "关" + std::to_string(id)}, {"status", id == waiting ? 1 : 2},
                    {"result", 1}, {"reason", 3}});
  return list;
}

class FinalPhaseMapTest : public SideDialogTest {
 protected:
  void TearDown() override {
    map.reset();
    SideDialogTest::TearDown();
  }
  // The fake's levels and progress are filled in before the map is created, because the map
  // already stands at its target level when this returns.
  FinalPhaseAlertLayer& open(json list, int lastPassed, int firstWaiting = 0) {
    endgame->levels = list;
    endgame->lastPassed = lastPassed;
    endgame->firstWaiting = firstWaiting;
    map = mvc::LayerBase::create<FinalPhaseAlertLayer>();
    scene->addChild(map, 10);
    step(0.01);
    return *map;
  }
  // The first flag picks the background, since either of the two may hold a given page. A missing
  // button ends only this helper, so the test goes on after the recorded failure.
  void tapLevel(bool first, int slot) {
    auto* button = dynamic_cast<uikit::KVButton*>(map->getSlotButton(first, slot));
    ASSERT_NE(button, nullptr);
    tapOn(*button);
  }
  std::shared_ptr<FinalPhaseAlertLayer> map;
};

TEST_F(FinalPhaseMapTest, OpensAsTheModeDialogAtTheCurrentLevelAndRemembersTheVisit) {
  FinalPhaseAlertLayer& m = open(levels(30), 14);
  EXPECT_EQ(m.getId(), AlertId::kModeSelect);
  // The fallback passed here is false, so true can only come from a value the map has stored.
  EXPECT_EQ(UserDefaultManager::shared().getValueForKey(FinalPhaseAlertLayer::kEnteredKey, false), true);
  // Level 15 is slot 3 of page 2, brought to 240 points above the origin.
  const FinalPhasePager& p = m.getPager();
  // Which background holds page 2 is left open, so the test picks it by its page number.
  const FinalPhasePager::Background& holder = p.a.page == 2 ? p.a : p.b;
  ASSERT_EQ(holder.page, 2);
  engine::Node* bg = m.getBackground(p.a.page == 2);
  const engine::Node* slot = ex::findViewByName(*bg, "node_gq3");
  ASSERT_NE(slot, nullptr);
  // The slot's height is measured within its background, so the two are added to get its place on
  // screen.
  EXPECT_NEAR(holder.y + slot->getPositionY(), FinalPhaseAlertLayer::kTargetSlotY, 0.01);
  EXPECT_TRUE(m.getEnableBackKeyToClose());
  EXPECT_FALSE(m.getEnableOutside());
}

TEST_F(FinalPhaseMapTest, AWaitingPacketIsWhereTheMapOpensAndThirteenLevelsLeaveAnEmptyThirdPage) {
  // The current level 15 would open page 2, but the waiting packet of level 9 is on page 1 and
  // goes before it.
  FinalPhaseAlertLayer& m = open(levels(30, 9), 14, 9);
  const FinalPhasePager& p = m.getPager();
  EXPECT_TRUE(p.a.page == 1 || p.b.page == 1);
  map->removeFromParent();
  // Releases the first map before another is opened; m and p refer into it and are not used beyond
  // this point.
  map.reset();
  step(0.1);
  // Thirteen levels: page 1 is full, page 2 holds level 13 alone, a page 3 is empty.
  FinalPhaseAlertLayer& m13 = open(levels(13), 12);
  EXPECT_EQ(m13.getPager().pageCount, 2);
  for (const bool first : {true, false}) {
    const int page = first ? m13.getPager().a.page : m13.getPager().b.page;
    int buttons = 0;
    // A slot without a level has no button, so counting the non-null ones gives the number of
    // levels on the page.
    for (int slot = 1; slot <= 12; ++slot) buttons += m13.getSlotButton(first, slot) != nullptr;
    EXPECT_EQ(buttons, page == 1 ? 12 : page == 2 ? 1 : 0) << page;
  }
}

TEST_F(FinalPhaseMapTest, ADragRefillsABackgroundOnlyWhenItsPageChanges) {
  FinalPhaseAlertLayer& m = open(levels(40), 0);
  // Within page 1, with page 2 above it, no background changes its page.
  m.onTouchMove(-200);
  // Read after the first drag, so the fills made while opening are not part of the comparison.
  const int fills = m.getFillCount();
  m.onTouchMove(-20);
  m.onTouchMove(-20);
  m.onTouchMove(30);
  EXPECT_EQ(m.getFillCount(), fills);
  EXPECT_EQ(m.getPager().a.page, 1);
  EXPECT_EQ(m.getPager().b.page, 2);
  // Page 1 pushed up stays at 0.
  m.onTouchMove(5000);
  EXPECT_FLOAT_EQ(m.getPager().a.y, 0);
  const int before = m.getFillCount();
  int pages = 0;
  for (int i = 0; i < 60; ++i) {
    // A copy of the pager from before this drag. It hides the fill count of the same name, which
    // is the one meant again after the loop.
    const auto before = m.getPager();
    m.onTouchMove(-100);
    pages += (m.getPager().a.page != before.a.page) + (m.getPager().b.page != before.b.page);
  }
  // Ties the two together exactly: one fill for each page change. The check after it makes sure
  // that the pull did change pages, since 0 equal to 0 would prove nothing.
  EXPECT_EQ(m.getFillCount(), before + pages);
  EXPECT_GT(pages, 0);
}

TEST_F(FinalPhaseMapTest, ALevelTapLocksUntilItsVideoOutcomeAndALockedLevelOnlyToasts) {
  // Levels 1 to 5 are passed and 6 is the current one. Level 3 alone has a packet waiting, so the
  // taps below reach three different outcomes.
  FinalPhaseAlertLayer& m = open(levels(12, 3), 5);
  const bool first = m.getPager().a.page == 1;
  // Level 8 is beyond the current one.
  tapLevel(first, 8);
  EXPECT_EQ(toasts.back(), FinalPhaseAlertLayer::kLockedToast);
  EXPECT_FALSE(m.isTapUnderway());
  // Level 3's packet waits: its video, then nothing more until the outcome.
  tapLevel(first, 3);
  ASSERT_EQ(videos.size(), 1u);
  EXPECT_EQ(videos[0].position, 110);
  EXPECT_EQ(videos[0].award, (json{{"gqIdx", 3}, {"result", 1}, {"reason", 3}}));
  EXPECT_TRUE(m.isTapUnderway());
  step(0.3);
  tapLevel(first, 2);
  // Level 2 is passed and would start a match, as it does further down, so the empty list shows
  // that the lock held.
  EXPECT_TRUE(scenes.empty());
  adClosed(110, false);
  EXPECT_FALSE(m.isTapUnderway());
  // A passed level starts in the match screen.
  step(0.3);
  tapLevel(first, 2);
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_EQ(scenes[0].first, "MatchScene");
  EXPECT_EQ(scenes[0].second, (json{{"gameMode", 9}, {"gqIdx", 2}}));
}

TEST_F(FinalPhaseMapTest, TheRewardReplyFreesTheMapAndRedrawsIt) {
  json list = levels(12, 3);
  FinalPhaseAlertLayer& m = open(list, 5);
  const bool first = m.getPager().a.page == 1;
  tapLevel(first, 3);
  ASSERT_TRUE(m.isTapUnderway());
  // Index 2 is level 3. The fake is changed before the reply arrives, so the redraw that follows
  // the reply finds the packet taken.
  list[2]["status"] = 2;
  endgame->levels = list;
  adClosed(110, true);
  // A video watched to its end does not free the map yet: the lock lasts until the reward reply.
  EXPECT_TRUE(m.isTapUnderway());
  reply("responseRecPassFPAmountRw", 200, {{"add_amount", 88}});
  EXPECT_FALSE(m.isTapUnderway());
  engine::Node* red = ex::findViewByName(*m.getSlotButton(first, 3), "img_red");
  ASSERT_NE(red, nullptr);
  EXPECT_FALSE(red->isVisible());
  // A video that cannot start frees the map at once.
  list[3]["status"] = 1;
  endgame->levels = list;
  // Makes the map take over the changed list, so that level 4 now has a packet to tap.
  sendMsg("responseGetIncStageData", json::object());
  videoStarts = false;
  step(0.3);
  tapLevel(first, 4);
  EXPECT_FALSE(m.isTapUnderway());
}

// ---- the level result ----

class SettleFPTest : public SideDialogTest {
 protected:
  // Records the two calls the dialog makes on its target, with the byVideo flag of each restart.
  struct Target : engine::Node, FinalPhaseTarget {
    void didRestartFinalPhase(bool byVideo) override { restarts.push_back(byVideo); }
    void didNextFinalPhase() override { ++nexts; }
    std::vector<bool> restarts;
    int nexts = 0;
  };
  // The dialog holds only a raw pointer to the target, so it is released first.
  void TearDown() override {
    dialog.reset();
    target.reset();
    SideDialogTest::TearDown();
  }
  // Each call makes a fresh target along with the dialog, so its counters start from zero. The
  // fixture keeps the target alive, since setTarget receives a bare pointer.
  SettleFPAlertLayer& open(json record) {
    dialog = mvc::LayerBase::create<SettleFPAlertLayer>(record);
    target = std::make_shared<Target>();
    scene->addChild(target);
    dialog->setTarget(target.get());
    scene->addChild(dialog, 10);
    dialog->show();
    step(0.01);
    return *dialog;
  }
  engine::Node* layout() const { return dialog->getLayout(); }
  std::shared_ptr<SettleFPAlertLayer> dialog;
  std::shared_ptr<Target> target;
};

TEST_F(SettleFPTest, WhatEachResultOffers) {
  struct Case {
    json record;
    std::optional<int> position;
    bool packet, video, next, animating;
    std::string notice;
  };
  // A passed level offers position 110 while its packet is open and nothing once it is taken. A
  // lost one offers 111, and its next button appears only from the fifth video on: 4 hides it, 5
  // shows it.
  const Case cases[] = {
      {{{"result", 1}, {"status", 1}, {"gqIdx", 4}}, 110, true, true, true, true, SettleFPAlertLayer::kOfferNotice},
      {{{"result", 1}, {"status", 2}, {"gqIdx", 4}}, std::nullopt, false, false, true, false, SettleFPAlertLayer::kPassedNotice},
      {{{"result", -1}, {"gqIdx", 4}, {"videoCount", 4}}, 111, false, true, false, false, ""},
      {{{"result", -1}, {"gqIdx", 4}, {"videoCount", 5}}, 111, false, true, true, false, ""},
      // The extra fields may be missing: no videos yet.
      {{{"result", -1}}, 111, false, true, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record.dump());
    SettleFPAlertLayer& d = open(c.record);
    EXPECT_EQ(d.getPosition(), c.position);
    EXPECT_EQ(shown(layout(), "Panel_hbani"), c.packet);
    EXPECT_EQ(shown(layout(), "btn_video"), c.video);
    EXPECT_EQ(shown(layout(), "btn_next"), c.next);
    EXPECT_EQ(d.isAnimating(), c.animating);
    // An empty notice in a row means that the label is not checked.
    if (!c.notice.empty()) {
      EXPECT_EQ(find<engine::ui::Text>(layout(), "lab_notice")->getString(), c.notice);
    }
    EXPECT_FALSE(shown(layout(), "img_got"));
    dialog->removeFromParent();
    step(0.1);
  }
}

TEST_F(SettleFPTest, APassedLevelsVideoEndsInTheAmountWithItsStamp) {
  SettleFPAlertLayer& d = open({{"result", 1}, {"status", 0}, {"gqIdx", 7}, {"reason", 1}});
  auto* video = find<engine::ui::Button>(layout(), "btn_video");
  tapOn(*video);
  ASSERT_EQ(videos.size(), 1u);
  EXPECT_EQ(videos[0].award, (json{{"gqIdx", 7}, {"result", 1}, {"reason", 1}}));
  EXPECT_FALSE(video->isEnabled());
  adClosed(110, false);
  EXPECT_TRUE(video->isEnabled());
  step(0.3);
  tapOn(*video);
  adClosed(110, true);
  // After a full view the button stays off until the reward reply, unlike after the early close
  // above, which gave it back at once.
  EXPECT_FALSE(video->isEnabled());
  reply("responseRecPassFPAmountRw", 200, {{"add_amount", 88}});
  // The reply counts in hundredths of a yuan, so 88 reads as 0.88.
  EXPECT_EQ(find<engine::ui::Text>(layout(), "lab_amount")->getString(), "+0.88元");
  EXPECT_FALSE(shown(layout(), "Panel_hbani"));
  EXPECT_FALSE(shown(layout(), "btn_video"));
  EXPECT_TRUE(shown(layout(), "img_amount"));
  EXPECT_FALSE(d.isAnimating());
  engine::Node* stamp = find(layout(), "img_got");
  EXPECT_EQ(stamp->getOpacity(), 0);
  // The stamp starts invisible and is fully opaque by 0.6 s, while its scale is checked half a
  // second later, when it has settled at 1.
  step(0.6);
  EXPECT_EQ(stamp->getOpacity(), 255);
  step(0.5);
  EXPECT_FLOAT_EQ(stamp->getScale(), 1);
}

TEST_F(SettleFPTest, ALostLevelRestartsAfterAWatchedVideoAndItsNextButtonRecordsTheLoss) {
  open({{"result", -1}, {"gqIdx", 6}, {"videoCount", 5}});
  tapOn(*find<engine::ui::Button>(layout(), "btn_video"));
  adClosed(111, true);
  // The restart needs no server reply: the end of the watched video alone hides the dialog and
  // calls the target.
  EXPECT_TRUE(dialog->getHiding());
  EXPECT_EQ(target->restarts, std::vector<bool>{true});
  step(0.1);
  open({{"result", -1}, {"gqIdx", 6}, {"videoCount", 5}});
  tapOn(*find<engine::ui::Button>(layout(), "btn_next"));
  // This is the target made by the second open, so the restart counted above is not in it.
  EXPECT_EQ(target->nexts, 1);
  EXPECT_EQ(passes, (std::vector<std::pair<int, int>>{{6, -1}}));
  step(0.1);
  open({{"result", 1}, {"status", 2}, {"gqIdx", 6}});
  tapOn(*find<engine::ui::Button>(layout(), "btn_exit"));
  // A size of one also shows that neither of the two earlier dialogs entered a scene.
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_EQ(scenes[0], (std::pair<std::string, json>{"LobbyScene", {{"gameMode", 9}}}));
}

}  // namespace
}  // namespace app::views::testing
