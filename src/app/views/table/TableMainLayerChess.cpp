// The Chinese-chess half of the table layer: the grid of the table-game manager drawn on the board
// panel, the player's taps sent to the manager as cells, and the manager's reports animated.
#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/scene/Sprite.h"
#include "engine/scene/actions/Actions.h"
#include "engine/ui/Text.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/models/chess/ChessManager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/views/table/ChessNode.h"
#include "src/app/views/table/TableMainLayer.h"

namespace app::views {

using xiangqi::kGridCols;
using xiangqi::kGridRows;

namespace {

// Entry 0 is shown when the winner is the player's side, entry 1 otherwise.
constexpr const char* kWinTexts[] = {"祝贺你取得胜利！", "AI取得胜利！"};

// Rows and columns count from 1. A coordinate missing from a report is read as 0 and so fails this
// test.
bool onGrid(int row, int col) { return row >= 1 && row <= kGridRows && col >= 1 && col <= kGridCols; }

// A grid record of a take-back report; nothing when a cell lies off the grid.
std::optional<xiangqi::GridMove> gridMoveOf(const nlohmann::ordered_json& j) {
  if (!j.is_object()) return std::nullopt;
  xiangqi::GridMove m;
  m.r1 = static_cast<int>(red::intOf(j, "r1", 0));
  m.c1 = static_cast<int>(red::intOf(j, "c1", 0));
  m.r2 = static_cast<int>(red::intOf(j, "r2", 0));
  m.c2 = static_cast<int>(red::intOf(j, "c2", 0));
  // The ids are not checked: id1 is the piece that moved, and id2 is what stood on the target
  // cell, with 0 for an empty one.
  m.id1 = static_cast<int>(red::intOf(j, "id1", 0));
  m.id2 = static_cast<int>(red::intOf(j, "id2", 0));
  if (!onGrid(m.r1, m.c1) || !onGrid(m.r2, m.c2)) return std::nullopt;
  return m;
}

}  // namespace

// Cell (1, 1) lies at (48, 284); cell (10, 9) lies at 48 + 8 * 68 = 592 and 284 + 9 * 63.33 =
// 853.97.
engine::Vec2 TableMainLayer::absPos(int row, int col) {
  return {kCellX0 + static_cast<float>(col - 1) * kCellDx, kCellY0 + static_cast<float>(row - 1) * kCellDy};
}

// Fills the cell positions used for drawing, hit tests and hints. Unless the player has QI_HEIZI,
// the board is turned by half a circle: cell (1, 1) takes the place of (10, 9). Only positions
// turn; grid indices stay those of the manager.
void TableMainLayer::setUpBoard() {
  for (int r = 1; r <= kGridRows; ++r)
    for (int c = 1; c <= kGridCols; ++c)
      pos_[r][c] = m_iMyQi == xiangqi::QI_HEIZI ? absPos(r, c) : absPos(kGridRows + 1 - r, kGridCols + 1 - c);
}

table::ChessNode* TableMainLayer::getPiece(int id) const {
  auto it = qizi.find(id);
  return it == qizi.end() ? nullptr : it->second;
}

std::vector<engine::Node*> TableMainLayer::getHintDots() const {
  std::vector<engine::Node*> out;
  if (hints_)
    for (const auto& child : hints_->getChildren()) out.push_back(child.get());
  return out;
}

// Gives 0 for an id that has no configuration row.
int TableMainLayer::ownerOf(int id) const {
  auto it = chessDict.find(id);
  return it == chessDict.end() ? 0 : it->second.owner;
}

void TableMainLayer::createPieces() {
  if (!board_) return;
  for (const xiangqi::ChessConfigRow& row : manager().getChessDatas()) {
    // Pieces already made are kept, so entering again does not put a second set on the board.
    if (qizi.count(row.id)) continue;
    Value record = {{"id", row.id}, {"row", row.row}, {"col", row.col}, {"owner", row.owner},
                    {"enname", row.enname}, {"name", row.name}};
    auto piece = mvc::NodeBase::create<table::ChessNode>(Value{{"data", record}});
    piece->setTarget(this);
    // The map holds plain pointers and the board panel owns the nodes. Captured pieces are
    // therefore hidden and not removed, which also lets a take-back or a restart show them again.
    qizi[row.id] = piece.get();
    chessDict[row.id] = row;
    board_->addChild(piece);
  }
}

// Rebuilds the whole view from the manager's record. Every piece is hidden first and only those
// found in the grid are shown, so captured pieces stay hidden.
void TableMainLayer::reloadView() {
  lstX = -1;
  lstY = -1;
  curQi_ = gameData_->curQi;
  setUpBoard();
  for (auto& [id, piece] : qizi) {
    // A slide still under way would land its piece on the old board.
    piece->stopAllActions();
    piece->setVisible(false);
  }
  // This is a copy: moves and take-backs update it step by step as they are shown, without
  // touching the manager's grid.
  vis_ = gameData_->vis;
  for (int r = 1; r <= kGridRows; ++r)
    for (int c = 1; c <= kGridCols; ++c)
      if (auto* piece = vis_[r][c] > 0 ? getPiece(vis_[r][c]) : nullptr) {
        piece->setPosition(pos_[r][c]);
        piece->setVisible(true);
        piece->reset();
      }
  clearHints();
  if (auto* level = layout_ ? ex::findViewByName<engine::ui::Text>(*layout_, "lab_level") : nullptr)
    level->setString(kLevelPrefix + std::to_string(gameData_->aiLevel));
}

void TableMainLayer::onRotation() {
  auto* black = layout_ ? ex::findViewByName(*layout_, "img_hei_seling") : nullptr;
  auto* red = layout_ ? ex::findViewByName(*layout_, "img_red_seling") : nullptr;
  // Both markers are stopped first, so at most one spins, at one full turn a second.
  if (black) black->stopAllActions();
  if (red) red->stopAllActions();
  engine::Node* mover = gameData_->curQi == xiangqi::QI_HEIZI ? black : red;
  if (mover) mover->runAction(engine::RepeatForever::create(engine::RotateBy::create(1, 360)));
}

void TableMainLayer::clearHints() {
  if (hints_) hints_->removeAllChildren();
}

void TableMainLayer::onClicked(engine::Vec2 p) {
  int row = 0, col = 0;
  for (int r = 1; r <= kGridRows && row == 0; ++r)
    for (int c = 1; c <= kGridCols; ++c)
      if (std::abs(pos_[r][c].x - p.x) < kHitWindow && std::abs(pos_[r][c].y - p.y) < kHitWindow) {
        row = r;
        col = c;
        break;
      }
  if (row == 0) return;
  const int id = vis_[row][col];
  if (lstX < 0) {
    // With nothing selected, only a piece of the side to move can be picked up.
    if (id > 0 && ownerOf(id) == gameData_->curQi) onSelectChess(row, col);
    return;
  }
  const int selected = vis_[lstX][lstY];
  // Tapping another piece of the same side changes the selection and is not sent as a move.
  if (id > 0 && selected > 0 && ownerOf(id) == ownerOf(selected)) {
    onSelectChess(row, col);
    return;
  }
  // The manager decides; the selection stays until a move is reported.
  manager().moveChess(lstX, lstY, row, col);
}

void TableMainLayer::onSelectChess(int row, int col) {
  // The old piece is released before lstX and lstY are overwritten, as they are the only record of
  // what was selected.
  if (lstX > 0 && vis_[lstX][lstY] > 0)
    if (auto* old = getPiece(vis_[lstX][lstY])) old->onCancelSelected();
  lstX = row;
  lstY = col;
  clearHints();
  const int id = vis_[row][col];
  auto* piece = id > 0 ? getPiece(id) : nullptr;
  if (!piece) return;
  piece->onSelected();
  if (!hints_) return;
  for (const xiangqi::GridCell& to : manager().getCanMove(vis_, row, col)) {
    if (!onGrid(to.row, to.col)) continue;
    auto dot = engine::Sprite::create(kHintFrame);
    // Dots are placed relative to the hint node, whose origin is taken to lie at (kCellX0,
    // kCellY0): on the unturned board, cell (1, 1) gives (0, 0) and cell (1, 2) gives (68, 0).
    dot->setPosition(pos_[to.row][to.col] - engine::Vec2{kCellX0, kCellY0});
    hints_->addChild(dot);
  }
}

void TableMainLayer::handleRspMoveChess(const Value& event) {
  const Value data = event.is_object() && event.contains("data") ? event["data"] : Value();
  // A refused move leaves the grid and the selection alone, so the player can try another target
  // with the same piece.
  if (red::intOf(event, "code", 0) != 200) {
    if (const std::string msg = red::textOf(data, "msg"); !msg.empty()) showToast(msg);
    return;
  }
  clearHints();
  const int r1 = static_cast<int>(red::intOf(data, "lstx", 0)), c1 = static_cast<int>(red::intOf(data, "lsty", 0));
  const int r2 = static_cast<int>(red::intOf(data, "x", 0)), c2 = static_cast<int>(red::intOf(data, "y", 0));
  if (onGrid(r1, c1) && onGrid(r2, c2)) onMoveChess(r1, c1, r2, c2);
  // The turn is updated at once, without waiting for the slide to end, so in mode 1 the board
  // stops taking taps as soon as the move is reported.
  curQi_ = gameData_->curQi;
  if (curQi_ != m_iMyQi && gameData_->mode == 1 && gameData_->status == 1) aiDoing();
}

void TableMainLayer::onMoveChess(int r1, int c1, int r2, int c2) {
  const int id = vis_[r1][c1];
  auto* piece = id > 0 ? getPiece(id) : nullptr;
  if (!piece) return;
  // This must be read before the target cell is overwritten. The id travels in the step with act 4
  // and comes back when the slide ends; act 2 is a move to an empty cell.
  const int captured = vis_[r2][c2];
  Value step = captured > 0 ? Value{{"act", 4}, {"id", captured}} : Value{{"act", 2}};
  // The grid changes before the slide, so it already matches the new position while the piece is
  // still on its way.
  vis_[r2][c2] = id;
  vis_[r1][c1] = 0;
  piece->setLocalZOrder(kMovingZOrder);
  piece->onMoveTo(pos_[r2][c2], std::move(step), [this](const Value& s) {
    onChangeTurn(static_cast<int>(red::intOf(s, "act", 0)), static_cast<int>(red::intOf(s, "id", 0)));
  });
  showLastData(r1, c1, r2, c2);
}

// Runs when a slide ends, for moves and take-backs alike. A captured piece stays visible until
// then, so it disappears as the other one arrives. Take-backs pass act 0, which hides nothing.
void TableMainLayer::onChangeTurn(int act, int capturedId) {
  lstX = -1;
  lstY = -1;
  if (act == 4)
    if (auto* captured = getPiece(capturedId)) captured->setVisible(false);
  if (gameData_->winQi != 0) {
    onGameOver();
    return;
  }
  onRotation();
}

// Who won, on the tip strip; the turn marker stops where it is.
void TableMainLayer::onGameOver() { showToast(gameData_->winQi == m_iMyQi ? kWinTexts[0] : kWinTexts[1]); }

void TableMainLayer::showLastData(int r1, int c1, int r2, int c2) {
  if (!onGrid(r1, c1) || !onGrid(r2, c2) || !board_) return;
  if (auto* from = ex::findViewByName(*board_, "img_from")) {
    from->setPosition(pos_[r1][c1]);
    from->setVisible(true);
  }
  if (auto* to = ex::findViewByName(*board_, "img_to")) {
    to->setPosition(pos_[r2][c2]);
    to->setVisible(true);
  }
}

void TableMainLayer::hideLastData() {
  setShown("img_from", false);
  setShown("img_to", false);
}

void TableMainLayer::aiDoing() {
  // Cancelling what is pending keeps at most one computer move waiting.
  stopAllActions();
  ex::performWithDelay(*this, [this] {
    // Only on the computer's turn of a game in play: a restart may have given the turn back.
    const auto& g = *gameData_;
    if (g.curQi != m_iMyQi && g.mode == 1 && g.status == 1) manager().startAiDoing();
  }, kAiDelay);
}

// This only asks; the board changes when the manager's report reaches handleRspRevoteChess.
void TableMainLayer::revoteOnClicked() { manager().revoteChess(); }

void TableMainLayer::handleRspRevoteChess(const Value& event) {
  if (red::intOf(event, "code", 0) != 200 || !event.contains("data")) return;
  const Value& data = event["data"];
  const Value his = data.is_object() && data.contains("hisDatas") ? data["hisDatas"] : Value();
  // A take-back is shown only as a pair of moves, newest first; a report with any other count, or
  // with a cell off the grid, changes nothing.
  if (!his.is_array() || his.size() != 2) return;
  const auto first = gridMoveOf(his[0]), second = gridMoveOf(his[1]);
  if (!first || !second) return;
  // The move that remains the last one after both are undone. Without it, the from and to markers
  // stay hidden.
  const auto last = data.contains("lstData") ? gridMoveOf(data["lstData"]) : std::nullopt;
  lstX = -1;
  lstY = -1;
  clearHints();
  // A computer move still waiting was meant for the position being undone.
  stopAllActions();
  // Keeps the board from taking taps until the second step has run. The steps start after 0.5 and
  // 1.0 seconds, and the lambdas copy the records because these locals are gone by then.
  revoting_ = true;
  runAction(engine::Sequence::create(
      engine::DelayTime::create(kRevoteStep), engine::CallFunc::create([this, first, second] { onRevoteChess(*first, &*second); }),
      engine::DelayTime::create(kRevoteStep), engine::CallFunc::create([this, second, last] {
        onRevoteChess(*second, last ? &*last : nullptr);
        revoting_ = false;
      })));
}

void TableMainLayer::onRevoteChess(const xiangqi::GridMove& m, const xiangqi::GridMove* last) {
  // Undoes one move: the target gets back what stood there, 0 if it was empty, and the mover
  // returns to its origin. A captured piece reappears at once, while the mover slides back over
  // it.
  vis_[m.r2][m.c2] = m.id2;
  vis_[m.r1][m.c1] = m.id1;
  if (auto* back = m.id2 > 0 ? getPiece(m.id2) : nullptr) {
    back->setPosition(pos_[m.r2][m.c2]);
    back->setVisible(true);
  }
  hideLastData();
  if (auto* moved = getPiece(m.id1)) {
    moved->setLocalZOrder(kMovingZOrder);
    moved->onMoveTo(pos_[m.r1][m.c1], Value::object(), [this](const Value&) { onChangeTurn(0, 0); });
  }
  if (last) showLastData(last->r1, last->c1, last->r2, last->c2);
}

// Also after a mate, which leaves the game's status negative: a finished game can always be
// played again.
void TableMainLayer::restartOnClicked() {
  // A computer move or a take-back still pending belongs to the old game.
  stopAllActions();
  // The stopped sequence can no longer clear this flag itself, and the board would go on refusing
  // taps.
  revoting_ = false;
  // The record is reset first, since everything below reads it.
  manager().resetGameData();
  hideLastData();
  reloadView();
  onRotation();
  // If the new game gives the computer the first move, nothing else would start it, because
  // aiDoing otherwise runs only after a reported move.
  if (gameData_->curQi != m_iMyQi && gameData_->mode == 1) aiDoing();
}

void TableMainLayer::levelOnClicked() {
  const int level = manager().chgAiLevel();
  if (auto* label = layout_ ? ex::findViewByName<engine::ui::Text>(*layout_, "lab_level") : nullptr)
    label->setString(kLevelPrefix + std::to_string(level));
}

}  // namespace app::views
