#pragma once
// The table layer: one layer for both kinds of play, built from the match screen's layout
// "ccs/app/table/layer_table" with names of its own. The frame (this file's first half and
// TableMainLayer.cpp) builds the layout, binds the four buttons, listens on the bus while it is on
// screen, shows tips on its strip and goes back to the lobby. The Chinese-chess half
// (TableMainLayerChess.cpp) draws the table-game manager's 10 x 9 grid and sends it the player's
// taps; it holds no rules. The card-table half plugs in through TableRummyHalf.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Node.h"
#include "src/app/models/chess/xiangqi/ChessPlay.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/views/table/TableReturnButton.h"

namespace app {
class ChessManager;
}

namespace app::views {

namespace table {
class ChessNode;
}
class TableMainLayer;

// The card-table half of the table layer. The frame hands it the card table's bus messages,
// its stops and the touches the chess board does not take.
class TableRummyHalf {
 public:
  using Value = nlohmann::ordered_json;
  virtual ~TableRummyHalf() = default;
  virtual void handleFinishConfirm(const Value&) {}
  virtual void handleGameAction(const Value&) {}
  virtual void handleStartGame(const Value&) {}
  virtual void handleConfirmFirst(const Value&) {}
  virtual void handleBackGame(const Value&) {}
  virtual void handleResponseCompleteMatch(const Value&) {}
  // After the layer has entered and the board is laid out.
  virtual void didEnter() {}
  // When the layer starts to leave, after its listeners are gone.
  virtual void willExit() {}
  // The notice holder's actions.
  virtual void stopAllHandlers() {}
  // A touch the chess board did not take (world point); true claims it.
  virtual bool touchBegan(engine::Vec2) { return false; }
  virtual void touchMoved(engine::Vec2) {}
  virtual void touchEnded(engine::Vec2) {}
};

// Makes the card-table half of each new table layer; empty: the layer has none.
using TableRummyHalfMaker = std::function<std::unique_ptr<TableRummyHalf>(TableMainLayer& layer)>;
TableRummyHalfMaker& tableRummyHalfMaker();

class TableMainLayer : public mvc::LayerBase, public TableReturnButton {
 public:
  using Value = nlohmann::ordered_json;
  static constexpr const char* kLayout = "ccs/app/table/layer_table";
  static constexpr int kTipsZOrder = 100;
  static constexpr int kHintsZOrder = 99;
  static constexpr int kMovingZOrder = 10;
  static constexpr float kTipFadeIn = 0.02f, kTipStay = 1.4f, kTipFadeOut = 0.5f;
  static constexpr float kAiDelay = 1.0f;
  static constexpr float kRevoteStep = 0.5f;
  static constexpr float kHitWindow = 30;
  static constexpr float kCellX0 = 48, kCellY0 = 284, kCellDx = 68, kCellDy = 63.33f;
  static constexpr const char* kLevelPrefix = "Level:";
  static constexpr const char* kHintFrame = "#qipan_dian.png";

  explicit TableMainLayer(const mvc::ViewArgs& args = nullptr);
  ~TableMainLayer() override;
  const char* getClassName() const override { return "TableMainLayer"; }

  // ---- frame ----
  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;
  void showToast(const std::string& text);
  void stopAllHandlers();
  void returnOnClicked() override;
  engine::Node* getLayout() const { return layout_.get(); }
  engine::Node* getBoardPanel() const { return board_; }
  TableRummyHalf* getRummyHalf() const { return rummy_.get(); }

  // ---- bus handlers ----
  void handleRspMoveChess(const Value& event);
  void handleRspRevoteChess(const Value& event);
  void handleFinishConfirm(const Value& event);
  void handleGameAction(const Value& event);
  void handleStartGame(const Value& event);
  void handleConfirmFirst(const Value& event);
  void handleBackGame(const Value& event);
  void handleResponseCompleteMatch(const Value& event);
  void handleResponseReconnect(const Value&) {}

  // ---- Chinese chess ----
  void createPieces();
  void reloadView();
  void onRotation();
  void restartOnClicked();
  void revoteOnClicked();
  void levelOnClicked();
  // A tap in the board panel's space.
  void onClicked(engine::Vec2 point);

  // What the tests read.
  const xiangqi::Grid& getVis() const { return vis_; }
  engine::Vec2 getCellPos(int row, int col) const { return pos_[row][col]; }
  static engine::Vec2 absPos(int row, int col);
  int getSelectedRow() const { return lstX; }
  int getSelectedCol() const { return lstY; }
  int getCurQi() const { return curQi_; }
  int getMyQi() const { return m_iMyQi; }
  table::ChessNode* getPiece(int id) const;
  std::vector<engine::Node*> getHintDots() const;

 protected:
  void registerMessages() override;
  bool onTouchBegan(const engine::Touch& touch) override;
  void onTouchMoved(const engine::Touch& touch) override;
  void onTouchEnded(const engine::Touch& touch) override;
  void onTouchCancelled(const engine::Touch& touch) override;

 private:
  ChessManager& manager() const;
  void build();
  void dressTable();
  void bindButton(const char* name, void (TableMainLayer::*handler)());
  void setShown(const char* name, bool shown);

  // chess half
  void setUpBoard();
  void onSelectChess(int row, int col);
  void clearHints();
  void onMoveChess(int r1, int c1, int r2, int c2);
  void onChangeTurn(int act, int capturedId);
  void onGameOver();
  void showLastData(int r1, int c1, int r2, int c2);
  void hideLastData();
  void aiDoing();
  void onRevoteChess(const xiangqi::GridMove& record, const xiangqi::GridMove* last);
  int ownerOf(int id) const;

  std::shared_ptr<engine::Node> layout_;
  engine::Node* board_ = nullptr;   // pnl_game
  engine::Node* hints_ = nullptr;   // node_center
  engine::Node* tips_ = nullptr;    // node_tips
  std::unique_ptr<TableRummyHalf> rummy_;
  bool rummyTouch_ = false;

  const xiangqi::GameRecord* gameData_ = nullptr;
  int m_iMyQi = xiangqi::QI_HONGZI;
  std::array<std::array<engine::Vec2, xiangqi::kGridCols + 1>, xiangqi::kGridRows + 1> pos_{};
  xiangqi::Grid vis_{};
  std::map<int, table::ChessNode*> qizi;
  std::map<int, xiangqi::ChessConfigRow> chessDict;
  int lstX = -1, lstY = -1;
  int curQi_ = 0;
  bool touching_ = false;
  bool revoting_ = false;  // a take-back is being shown
};

}  // namespace app::views
