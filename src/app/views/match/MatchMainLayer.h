#pragma once
// The match screen: the board's cells and the seats' rings over the layout
// "ccs/app/table/layer_table", the opening of a match (at once in the flip mode, on Start in
// the hidden-piece mode), every board message handed to the board view, the colour titles, the
// settlement dialog a second after the settlement reply, and the screen's controls (the more
// panel with resign, draw, leave and settings; undo by video; deployment import; guess marks;
// cash-out, tasks, the match-count red packet, red points, balance and the tip bubble).
//
// It takes every decision from the game data: a screen built while a match is in play shows it
// again and resumes it.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/views/alert/SettleAlertLayer.h"
#include "src/app/views/match/GameUi.h"
#include "src/app/views/match/MatchMoreButtons.h"

namespace engine {
class Label;
}
namespace engine::ui {
class Button;
class ImageView;
class Text;
class Widget;
}  // namespace engine::ui

namespace game {
class GameManager;
struct GameData;
}  // namespace game

namespace app::views {

class MatchMainLayer : public mvc::LayerBase,
                       public game::GameUi::GameBoardScreen,
                       public MatchMoreButtons,
                       public SettleAlertTarget,
                       public FinalPhaseTarget {
 public:
  using json = nlohmann::ordered_json;

  static constexpr std::string_view kLayout = "ccs/app/table/layer_table";
  static constexpr std::string_view kStepPrefix = "步数：";
  static constexpr std::string_view kRingFrame = "table_head_bg.png";
  static constexpr float kRestoreDelay = 0.2f, kSettleDelay = 1.0f, kOpenRefreshDelay = 1.5f;
  static constexpr float kTitleFlySeconds = 1.0f, kTitleStartScale = 4.0f;
  static constexpr int kDropMinMoves = 20, kRevoteMinMoves = 3;
  static constexpr float kLightDegreesPerSecond = 100;
  static constexpr std::string_view kNoDropToast = "20步之内不能认输";
  static constexpr std::string_view kNoRevoteYet = "尚未下棋，不可悔棋";
  static constexpr std::string_view kNoRevoteOwnTurn = "我方走棋，无需悔棋";
  static constexpr std::string_view kRoundTooFew = "对局数不足，无法领取。";
  static constexpr std::string_view kRoundUsedUp = "红包奖励已领完，请明天再来。";
  static constexpr std::string_view kClearedMark = "unknow.png";
  // The endgame levels' mode; its settlement has a result dialog of its own.
  static constexpr int kFinalPhaseMode = 9;

  explicit MatchMainLayer(const mvc::ViewArgs& args = nullptr);
  ~MatchMainLayer() override;
  const char* getClassName() const override { return "MatchMainLayer"; }

  // ---- what the board view asks of the screen ----
  engine::Node* get_game_node() override { return layout_.get(); }
  void playColorAct() override;
  void regret_chess() override;
  void refreshStepLabel() override;

  // ---- the match ----
  // The next match: Start disabled and hidden, an opening requested.
  void didStartNewMatch() override;
  // The endgame level's result dialog: the same level again, or the next one, as a new match
  // scene.
  void didRestartFinalPhase(bool byVideo) override;
  void didNextFinalPhase() override;
  // The endgame level the scene was entered with, or that the last settlement named (0: none).
  int getFinalPhaseLevel() const { return finalPhaseLevel_; }
  void reloadView();
  int getMoveNum() const;

  // ---- controls ----
  void moreOnClicked() override;
  void hideMorePanel();
  void setMoreStateShow();
  void dropOnClicked();
  void drawOnClicked();
  void returnOnClicked();
  void settingOnClicked();
  void revoteOnClicked();
  void startNewOnClicked();
  void importOnClicked();
  void setFlagOnClick();
  void cwdOnClicked();
  void matchTaskOnClicked();
  void dailyTaskOnClicked();
  void roundTaskOnClicked();
  void reloadRedPoints();
  void refreshRoundButtonProgress();
  // The tip bubble over the board.
  void showToast(const std::string& text);

  bool isMorePanelShown() const { return moreShown_; }
  // From the end of play until the settlement dialog: no undo, resignation, draw or restore.
  bool isPlayEnded() const;
  // The chosen cell of the guess marks (0: none).
  int getFlagCell() const { return flagCell_; }
  engine::Node* findWidget(std::string_view name) { return findViewByName(name); }

  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;

  // The online switch that takes the undo without a video; read once a run.
  static bool skipAdForHelpAndRevote();
  static void resetRunFlagsForTest();

 protected:
  void registerMessages() override;
  bool onTouchBegan(const engine::Touch& touch) override;

 private:
  void build();
  void wireControls();
  void setStartShown(bool shown, bool enabled = true);
  void setShown(std::string_view name, bool shown);
  void onOpenMatch(const json& msg);
  void onCompleteMatch(const json& msg);
  void onAdMessage(const json& msg, bool closed);
  void onChooseBackface(const json& msg);
  void onSetNpcFlag(const json& msg);
  void showSettlement(const json& data);
  void refreshSeat(int seat, const json& record);
  void spinLight(engine::Node* light, bool shown);
  int extraOfPlay() const;

  game::GameManager* manager() const;
  game::GameData* gameData() const;

  std::shared_ptr<engine::Node> layout_;
  engine::ui::Text* stepLabel_ = nullptr;
  engine::Label* rmbLabel_ = nullptr;  // the bold label that replaced "lab_rmb"
  engine::ui::Button* startBtn_ = nullptr;
  engine::ui::Button* revoteBtn_ = nullptr;
  engine::ui::Button* roundBtn_ = nullptr;
  engine::Vec2 titlePos_[2];
  bool moreShown_ = false;
  bool roundReadyStatSent_ = false;
  int flagCell_ = 0;
  int finalPhaseLevel_ = 0;
};

}  // namespace app::views
