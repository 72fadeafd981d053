#pragma once
// The rummy table on screen: the player's hand in meld groups, the closed and the open pile,
// the wild-card indicator turned sideways under the closed pile, the finish slot, the seats with
// their turn timers, the notice strip and the buttons to draw, discard, finish, declare, drop,
// sort, group and play automatically. It follows the table-game manager's card table through
// the bus and sends the player's actions to it; the rules, the computer players and the server
// requests are the table's. Between deals it counts down to the next deal and opens the next
// match itself, and it plays the turns of every seat that plays automatically (the computers,
// and the player on auto play or after a time-out) on the scheduler, one step per think delay.
//
// The table scene's layer holds it and hands it the table's bus messages (the handle* methods);
// with `ownMessages` it listens to them itself, for a plain scene.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/views/alert/MenuAlertLayer.h"
#include "src/app/views/public/AlertDelegates.h"
#include "src/app/views/public/GroupNode.h"
#include "src/app/views/table/RummyUserNode.h"

namespace engine::ui {
class Button;
class ImageView;
class Text;
}  // namespace engine::ui

namespace app::views {

class CardNode;

inline constexpr const char* kRummyTableLayout = "ccs/app/table/layer_rummy";
inline constexpr const char* kGroupAndDeclareNotice = "Group your cards and declare.";
inline constexpr const char* kWaitDeclareNotice = "Please wait for all the players to declare.";
inline constexpr const char* kOthersDeclaredNotice = " has declared. Group your cards and declare.";
inline constexpr const char* kNoFreeGroupToast = "No free group: put some cards together first.";
inline constexpr const char* kFinishConfirmText = "Your cards are not all in valid groups. Finish with this card anyway?";
inline constexpr const char* kDrawnDealNotice = "The closed deck ran out: the deal is drawn.";
// The development switch that shows the top closed card face up (never in release builds).
inline constexpr const char* kConfigShowClosedCard = "kConfigShowClosedCard";

class RummyTableLayer : public mvc::LayerBase,
                        public TableHandlers,
                        public GroupNodeTarget,
                        public RummySeatTarget,
                        public AlertRightClickHandler {
 public:
  using json = nlohmann::ordered_json;

  static constexpr int kGroupViewCount = 8;
  static constexpr float kTurnSeconds = 30;
  static constexpr float kThinkDelay = 1.0f;
  static constexpr float kOpenMatchDelay = 0.3f;
  static constexpr float kStartTableDelay = 0.6f;
  static constexpr float kPileScale = 0.6f;

  explicit RummyTableLayer(bool ownMessages = false);
  const char* getClassName() const override { return "RummyTableLayer"; }

  // ---- bus messages ----
  void handleStartGame(const json& msg = nullptr);
  void handleGameAction(const json& msg);
  void handleConfirmFirst(const json& msg = nullptr);
  void handleBackGame(const json& msg = nullptr);
  void handleFinishConfirm(const json& msg = nullptr);
  void handleResponseCompleteMatch(const json& msg);
  void handleStartTable(const json& msg = nullptr);
  void handleSwitchTable();

  // ---- player inputs ----
  void closedDeckOnClicked();
  void openDeckOnClicked();
  void disCardOnClicked();
  void finishOnClicked();
  void declareOnClicked();
  void dropOnClicked();
  void groupOnClicked();
  void sortOnClicked();
  void autoPlayOnClicked();
  void backOnClicked();
  void switchOnClicked();
  void settingOnClicked();
  void helpOnClicked();
  void tipsOnClicked() {}
  void menuOnClicked();
  void didAddCards(int groupId) override;
  // The finish confirmation's right button.
  void alertDidClickedRight(AlertLayerBase& alert, engine::Node* button) override;

  // ---- the rest ----
  void openMatch();
  void updateRemTime(std::int64_t startTime);
  void restoreGame();
  void clearDesk();
  void showNotice(const std::string& text, bool shifted);
  void showCardNode(CardNode& card, engine::Vec2 pos, int depth, bool faceUp);
  std::shared_ptr<CardNode> createCard(const json& params);
  void refreshGroups();
  int getSelectedCount() const;
  CardNode* getTouchingCard(engine::Vec2 world) const;
  void clearTouchInfo();
  void showDebugInfo();
  // Steps through the dealing sound, one step every 0.02 s up to the 13th; it plays nothing,
  // since the deal's one sound plays when the cards go out.
  void playFapaiSound(int step);
  void reloadView();
  void stopAllHandlers() override;
  void onUserTimeOut(std::int64_t userId) override;
  CardNode* cardNode(int id) override;
  const std::vector<std::shared_ptr<GroupNode>>& handGroups() override { return groupNodes_; }
  // Taps a card of the hand as a touch would.
  void tapCard(CardNode& card);

  // ---- read-outs for the table scene and tests ----
  std::int64_t getMyUserId() const { return myUserId_; }
  RummyUserNode* userNode(std::int64_t userId) const;
  RummyUserNode* myUserNode() const { return myUserNode_.get(); }
  const std::vector<std::shared_ptr<GroupNode>>& getGroupNodes() const { return groupNodes_; }
  std::int64_t getWaitUserId() const { return waitUserId_; }
  int getWaitAct() const { return waitAct_; }
  bool getAutoFlag() const { return autoFlag_; }
  bool isDealing() const { return dealing_; }
  int getGameScore() const { return gameScore_; }
  engine::ui::Button* button(const std::string& name) const;
  engine::Node* widget(const std::string& name) const;
  std::string noticeText() const;
  bool isNoticeShown() const;
  engine::Vec2 closedPos() const { return closedPos_; }
  engine::Vec2 openPos() const { return openPos_; }
  engine::Vec2 finishPos() const { return finishPos_; }
  CardNode* laiziCard() const { return laiziCard_; }

 protected:
  void registerMessages() override;
  void onEnterTransitionDidFinish() override;
  bool onTouchBegan(const engine::Touch& touch) override;
  void onTouchEnded(const engine::Touch& touch) override;
  void onTouchCancelled(const engine::Touch& touch) override;

 private:
  void build();
  void wireButtons();
  void startPlayingProgress();
  void onMopai(std::int64_t userId, int card, int how);
  void onDiscard(std::int64_t userId, int card);
  void onFinish(std::int64_t userId, int card);
  void onDeclare(std::int64_t userId, int actType);
  void onDrawnDeal();
  void showDrawInvites(bool on);
  void showHandButtons();
  void showAutoPlayButton();
  static void showButton(engine::ui::Button* button, bool on);
  void startTimersForUndeclared(std::int64_t deadline);
  void startTurnOf(std::int64_t userId, int act, std::int64_t deadline);
  void alertsOfNewTurn();
  void copyActions();
  void leaveAloneAtTable();
  void placeLaizi(bool animated, float delay);
  void armAutoStep();
  void stepAutoPlayers();
  void playEffect(const char* name) const;
  void vibrate() const;
  bool inPlay() const;
  bool awaitedToDraw() const;
  bool awaitedToDiscard() const;
  CardNode* singleSelected() const;
  engine::Vec2 inBoard(const std::string& widgetName) const;
  void toBoard(CardNode& card);

  bool ownMessages_ = false;
  std::shared_ptr<engine::Node> layout_;
  engine::Node* board_ = nullptr;
  engine::Node* hand_ = nullptr;
  std::int64_t myUserId_ = 0;
  std::vector<std::shared_ptr<RummyUserNode>> userNodes_;
  std::map<std::int64_t, RummyUserNode*> userNodeDict_;
  std::shared_ptr<RummyUserNode> myUserNode_;
  std::vector<std::shared_ptr<CardNode>> cardNodes_;
  std::map<int, CardNode*> cardNodeDict_;
  std::vector<std::shared_ptr<GroupNode>> groupNodes_;
  engine::Vec2 closedPos_, openPos_, finishPos_;
  float myCardPos_ = 0;
  engine::Node* nodeNotice_ = nullptr;
  engine::ui::Text* labNotice_ = nullptr;
  engine::Node* imgNoticeBg_ = nullptr;
  engine::ui::Button *btnStart_ = nullptr, *btnMenu_ = nullptr, *btnFinish_ = nullptr, *btnDisCard_ = nullptr,
                     *btnDrop_ = nullptr, *btnSort_ = nullptr, *btnGroup_ = nullptr, *btnAutoPlay_ = nullptr,
                     *btnDeclare_ = nullptr;
  engine::ui::Text* labAutoPlay_ = nullptr;
  engine::ui::Text* labDebug_ = nullptr;
  engine::Node* imgCdGlow_ = nullptr;
  engine::Node* imgOdGlow_ = nullptr;
  engine::Node* pnlBack_ = nullptr;
  engine::Node* nodeTimeout_ = nullptr;
  engine::Node* pnlCardsMask_ = nullptr;
  CardNode* firstCard_ = nullptr;
  CardNode* laiziCard_ = nullptr;
  CardNode* closedCard_ = nullptr;
  std::int64_t curUserId_ = 0;
  int curAct_ = 0;
  int actType_ = 0;
  std::optional<int> actCard_;
  std::int64_t waitUserId_ = 0;
  int waitAct_ = 0;
  bool autoFlag_ = false;
  bool isStressTesting_ = false;
  bool showClosedCard_ = false;
  bool dealing_ = false;
  int gameScore_ = 0;
  engine::WeakRef<CardNode> touching_;
  engine::WeakRef<engine::Node> finishConfirm_;
  int finishCard_ = 0;
};

}  // namespace app::views
