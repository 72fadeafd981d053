#pragma once
// The seat view of the rummy table: a player's head, name, balance and hand score, the turn
// timer that runs to a deadline in server seconds, and the player's cards. A computer's cards
// rest hidden at its seat; the player's own seat also lays out the hand in meld groups.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/WeakRef.h"
#include "src/app/packages/mvc/NodeBase.h"

namespace engine::ui {
class ProgressTimer;
class Text;
}  // namespace engine::ui

namespace app::views {

class CardNode;
class GroupNode;

inline constexpr const char* kRummyUserLayout = "ccs/app/table/node_rummy_user";

// What a seat tells its table.
class RummySeatTarget {
 public:
  virtual ~RummySeatTarget() = default;
  virtual void onUserTimeOut(std::int64_t userId) = 0;
  // The card view of a card id, or null.
  virtual CardNode* cardNode(int id) = 0;
  // The player's hand groups, in order; empty for the others.
  virtual const std::vector<std::shared_ptr<GroupNode>>& handGroups() = 0;
};

// Where the hand lies: its groups' parent, the x of the first group, the widest it may be.
struct RummyHandFrame {
  engine::Node* parent = nullptr;
  float startX = 10;
  float maxWidth = 620;
  float groupY = 160;
};

class RummyUserNode : public mvc::NodeBase {
 public:
  static constexpr float kDealStep = 0.05f;
  static constexpr float kFly = 0.25f;
  static constexpr float kTurnSeconds = 30;

  RummyUserNode(std::int64_t userId, bool mine, RummyHandFrame hand = {});
  const char* getClassName() const override { return "RummyUserNode"; }

  std::int64_t getUserId() const { return userId_; }
  bool isMine() const { return mine_; }

  // Deals the seat's cards from the closed pile (a world point); `done` runs when the last one
  // has arrived.
  void fapai(engine::Vec2 fromWorld, std::function<void()> done = {});
  void refreshCards();
  void onMopai(CardNode& card);
  void onDiscard(CardNode& card);
  void onFinish(CardNode& card);

  void startWaiting(int act, std::int64_t deadline);
  void continueWaiting(int act);
  void stopWaiting();
  bool isWaiting() const { return deadline_ != 0; }
  std::int64_t getDeadline() const { return deadline_; }
  int getWaitAct() const { return waitAct_; }

  void reloadGold();
  void reloadView();
  void resetData();

  // The player's own seat.
  void resetDropped();
  void setScore(int score);
  void didAddCards(int groupId);
  // Lays the groups out side by side, judges each, hands the arrangement to the table and
  // shows the hand's score; gives that score.
  int refreshGroups();
  std::vector<CardNode*> getCardNodes() const;
  float handScale() const;
  // The hand's score as the last regrouping judged it.
  int handScore() const { return handScore_; }

  engine::ui::Text* nameLabel() const { return labName_; }
  engine::ui::Text* goldLabel() const { return labGold_; }
  engine::ui::Text* scoreLabel() const { return labScore_; }
  engine::ui::Text* stateLabel() const { return labState_; }
  engine::ui::Text* timerLabel() const { return labTimer_; }

 private:
  RummySeatTarget* seatTarget() const;
  void tick();
  void flyHome(CardNode& card, float delay);
  void placeInHand(CardNode& card);
  engine::Vec2 homeIn(engine::Node& parent) const;

  std::int64_t userId_;
  bool mine_;
  RummyHandFrame hand_;
  std::int64_t deadline_ = 0;
  int waitAct_ = 0;
  bool timedOut_ = false;
  int handScore_ = 80;
  std::shared_ptr<engine::ui::ProgressTimer> ring_;
  engine::ui::Text* labName_ = nullptr;
  engine::ui::Text* labGold_ = nullptr;
  engine::ui::Text* labScore_ = nullptr;
  engine::ui::Text* labState_ = nullptr;
  engine::ui::Text* labTimer_ = nullptr;
};

}  // namespace app::views
