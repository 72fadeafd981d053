/*
 * Turns the board model's messages into widget changes, sounds and turn timers. A message enters
 * through on_board_message, which redraws the affected cells; tapped cells go the other way, into
 * the operator functions of the current mode. A move is drawn by a chain of timed steps, and its
 * last step hands the result back to the model, whose own messages then draw the capture and start
 * the next turn. Manager, board and screen are looked up afresh on each entry, so a late timer
 * finds the current ones or none. What outlives a call here is one State: the replaceable
 * services, the pending computer move and the move generation.
 */
#include "src/app/views/match/GameUi.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/actions/Actions.h"
#include "engine/ui/ImageView.h"
#include "src/app/GameApp.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/manager.h"
#include "src/app/models/game/GameAi.h"
#include "src/app/models/game/GameAnQiAi.h"
#include "src/app/models/game/GameManager.h"
#include "src/app/models/game/GameObserver.h"
#include "src/app/models/game/GameOperator.h"
#include "src/app/utils/AudioManager.h"
#include "src/app/views/root/SceneRootLayer.h"
#include "src/app/views/root/RootLayerControllerLink.h"

namespace game::GameUi {

using namespace GameConst;
using engine::ui::ImageView;
using GameOperator::check_chess_color;
using GameOperator::check_chess_value;
using GameOperator::get_grid_col_row;
using GameOperator::get_grid_pos;

namespace {

constexpr float kStepSeconds = 0.2f;
// Only the default handed to the ring maker; next_side passes its own seconds with each start.
constexpr double kRingDuration = 20;

// Shared by all calls in this namespace. At most one computer move is tracked at a time, so
// whoever schedules one must cancel the previous first, as next_side does.
struct State {
  Services services;
  engine::TimerId pendingAi = engine::kInvalidTimer;
  // Bumped by every move that starts and by the screen's exit, so a step of an older move
  // that is still scheduled does nothing.
  unsigned moveGeneration = 0;
};

State& state() {
  static State s;
  return s;
}

engine::Scheduler& scheduler() { return engine::Director::getInstance().getScheduler(); }

// A service that is set has the last word: if it returns null there is no manager, and the
// registry is not asked.
GameManager* manager() {
  if (const auto& fn = state().services.gameManager) return fn();
  return app::gMgr().getGameManager();
}

// The pointer leads into the manager's own board, so it is fetched again by each timer step and
// not captured.
GameChessBoard* board() {
  GameManager* m = manager();
  return m ? &m->get_game_chess_board() : nullptr;
}

void play(std::string_view name) {
  if (const auto& fn = state().services.sound) return fn(name);
  app::AudioManager& audio = app::gAudioMgr();
  audio.playEffect(audio.effectPath(name));
}

// A null node and a node that is not an ImageView both fail the cast and are skipped, so callers
// pass lookup results on without checking them. The picture is a sprite frame name, not a file
// path.
void setPicture(engine::Node* node, std::string_view picture) {
  if (auto* image = dynamic_cast<ImageView*>(node))
    image->loadTexture(std::string(picture), engine::ui::TextureResType::Plist);
}

// Uses find, so asking for an unknown key gives null and adds no empty entry to the map.
ImageView* widget(const CellMap& map, int key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : it->second.get();
}

void setVisible(engine::Node* node, bool on) {
  if (node) node->setVisible(on);
}

// The drawing rule: in the hidden-piece mode the player sees only the player's own pieces.
std::string picture_of(const GameChessBoard& b, const GameChess& chess) {
  // In the fanfan mode the piece's face is returned whatever its state, so callers there check
  // is_visible first where a face-down piece is possible. In the other mode an opposing piece
  // shows its flag image if it has one, else the unknown picture.
  if (b.is_fanfan_mode() || check_chess_color(chess.get_chess_id()) == b.get_player_color()) return chess.get_image();
  const std::string& mark = chess.get_flag_image();
  return mark.empty() ? std::string(UNKNOWN_IMAGE) : mark;
}

bool is_hongbao(const GameChessBoard& b, int id) { return b.check_hongbao_chess(id) != 0; }

IGameRing* ring(GameBoardScreen& screen, int side) { return screen.get_chessboard_head(side); }

// Hides the ring without a notification, so stopping it here does not run ring_expired and cannot
// pass the turn.
void stop_ring(GameBoardScreen& screen, int side) {
  if (IGameRing* r = ring(screen, side)) r->stop(true, false);
}

void stop_rings(GameBoardScreen& screen) {
  stop_ring(screen, NPC_SIDE);
  stop_ring(screen, PLAYER_SIDE);
}

// The id is reset along with the timer, so that pending_ai_timer reports nothing pending and a
// second call does nothing.
void cancel_pending_ai() {
  State& s = state();
  if (s.pendingAi != engine::kInvalidTimer) scheduler().cancel(s.pendingAi);
  s.pendingAi = engine::kInvalidTimer;
}

// Clockwise rotation of an arrow that points right, towards the next cell.
float arrow_rotation(int fromKey, int toKey) {
  // Only the direction counts, not the distance: each difference is reduced to -1, 0 or +1. Rows
  // grow downwards on the screen, so dr = +1 points down.
  const GridPos a = get_grid_col_row(fromKey), b = get_grid_col_row(toKey);
  const int dc = (b.col > a.col) - (b.col < a.col), dr = (b.row > a.row) - (b.row < a.row);
  static constexpr float kRotation[3][3] = {
      // dr = -1, 0, +1
      {225, 180, 135},  // dc = -1
      {270, 0, 90},     // dc = 0
      {315, 0, 45},     // dc = +1
  };
  // The + 1 shifts -1..+1 to the indices 0..2. From column 2, row 3 to column 2, row 4, dc = 0 and
  // dr = 1 pick kRotation[1][2] = 90, a right-pointing arrow turned to point down.
  return kRotation[dc + 1][dr + 1];
}

// With `towards` the sign carries an arrow to that cell; without it the arrow is hidden, which
// marks the cell where a move ends.
void show_sign(GameBoardScreen& screen, int key, int color, std::optional<int> towards) {
  ImageView* sign = screen.get_chessboard_sign_widget(key);
  if (!sign) return;
  const ColorSign pictures = COLOR_SIGN_PATH_DICT(color);
  setPicture(sign, pictures.sign);
  sign->setVisible(true);
  engine::Node* arrow = sign->getChildByName("sign_arrow");
  if (!arrow) return;
  arrow->setVisible(towards.has_value());
  if (!towards) return;
  setPicture(arrow, pictures.arrow);
  arrow->setRotation(arrow_rotation(key, *towards));
}

void draw_step(unsigned generation);

// Captures just the number, no pointer: the step looks up board and screen when it fires and gives
// up if the generation has moved on.
void schedule_step(unsigned generation) {
  scheduler().scheduleOnce([generation](float) { draw_step(generation); }, kStepSeconds);
}

// Step k of the board's moving piece; the last one resolves the move.
void draw_step(unsigned generation) {
  GameChessBoard* b = board();
  GameBoardScreen* screen = current_screen();
  if (!b || !screen || generation != state().moveGeneration || !b->get_moving_chess()) return;
  // A copy, since the step counter is raised in it and written back with set_moving_chess before
  // the next step is scheduled.
  MovingChess move = *b->get_moving_chess();
  const std::vector<int>& path = move.min_move_path_list;
  const GameChess* mover = b->get_game_chess(move.chess_id);
  // Counts from 1: step k draws the piece on path[k - 1], so valid values run from 1 to the path's
  // length.
  const int k = move.move_index;
  if (!mover || path.empty() || k < 1 || k > static_cast<int>(path.size())) {
    engine::log(engine::LogLevel::Error, "GameUi", "a move without mover or path was carried out at once");
    GameOperator::resolve_moving_chess(*b);
    return;
  }
  const int color = check_chess_color(move.chess_id);
  const int here = path[static_cast<size_t>(k - 1)];
  // The cell being left. At k = 1 it is the move's source, which is not part of the path; at k = 3
  // the piece goes from path[1] to path[2].
  const int from = k == 1 ? get_grid_pos(move.source_col, move.source_row) : path[static_cast<size_t>(k - 2)];
  // The source cell is not erased here: move_game_chess has already lifted the piece through
  // clear_choose_grid(true).
  if (k > 1) {
    setPicture(screen->get_chessboard_widget(from), EMPTY_IMAGE);
    setVisible(screen->get_chessboard_hongbao_widget(from), false);
  }
  setPicture(screen->get_chessboard_widget(here), picture_of(*b, *mover));
  setVisible(screen->get_chessboard_hongbao_widget(here), is_hongbao(*b, move.chess_id));
  play("luozi");
  show_sign(*screen, from, color, here);

  if (k < static_cast<int>(path.size())) {
    // The counter has to be stored before the step is scheduled, because the next step reads it
    // from the board again.
    move.move_index = k + 1;
    b->set_moving_chess(move);
    schedule_step(generation);
    return;
  }
  // The target: a defender that holds shows again; the board carries the move out, announces
  // the capture (drawn by remove_game_chess) and passes the turn.
  const GridPos target = get_grid_col_row(here);
  if (const GameChess* defender = b->get_game_chess_by_grid(target.col, target.row)) {
    // The last step has just painted the mover over the target. If the comparison does not allow
    // the move, the defender's picture and red-packet mark are put back.
    if (!GameOperator::compare_chess_value(*b, *mover, *defender).allowed) {
      setPicture(screen->get_chessboard_widget(here), picture_of(*b, *defender));
      setVisible(screen->get_chessboard_hongbao_widget(here), is_hongbao(*b, defender->get_chess_id()));
    }
  }
  show_sign(*screen, here, color, std::nullopt);
  // Comes after all drawing: resolving can announce a capture, and remove_game_chess must paint
  // the target cell last.
  GameOperator::resolve_moving_chess(*b);
}

// A seat's ring ran out by itself.
void ring_expired() {
  GameChessBoard* b = board();
  GameManager* m = manager();
  // An expiry is ignored while a piece is moving, since that move has already been decided and
  // will pass the turn itself; the same goes for a match that has ended or stopped.
  if (!b || !m || b->is_play_ended() || b->get_game_state() == STOP_ROUND || b->get_moving_chess()) return;
  // The player's time-out is the manager's decision; the computer's just hands the turn on.
  if (b->get_cur_side() == PLAYER_SIDE)
    m->didUserTimeOut();
  else
    GameObserver::after_next_side(*b);
}

void npc_move() {
  // Cleared before the AI runs. Its move may lead to next_side and a new timer, and a reset
  // afterwards would lose that timer's id, so it could no longer be cancelled.
  state().pendingAi = engine::kInvalidTimer;
  GameChessBoard* b = board();
  if (!b || !current_screen()) return;
  if (b->is_fanfan_mode())
    GameAi::try_best_ai(*b, NPC_SIDE);
  else
    GameAnQiAi::try_best_ai(*b, NPC_SIDE);
}

void tap_cell(int col, int row) {
  GameChessBoard* b = board();
  // Taps during the computer's turn are dropped here, before either mode's click handling sees
  // them.
  if (!b || b->get_cur_side() == NPC_SIDE) return;
  if (b->is_fanfan_mode())
    GameOperator::try_click_chessboard(*b, col, row);
  else
    GameOperator::try_click_anqi_chessboard(*b, col, row);
}

std::shared_ptr<ImageView> picture_widget(const std::string& name, std::string_view picture, engine::Vec2 at) {
  auto image = ImageView::create(std::string(picture), engine::ui::TextureResType::Plist);
  image->setName(name);
  image->setPosition(at);
  return image;
}

// The name has the row first, unlike get_grid_pos, which takes the column first: row 2, column 5
// gives "grid_2_5".
std::string cell_name(const char* format, int row, int col) {
  char buf[40];
  std::snprintf(buf, sizeof buf, format, row, col);
  return buf;
}

// Lets the model's undo draw on the screen's cells. It keeps a reference to the screen, so it must
// not outlive it.
class RegretView final : public IRegretView {
 public:
  explicit RegretView(GameBoardScreen& screen) : screen_(screen) {}
  void set_cell_image(int col, int row, const std::string& image) override {
    setPicture(screen_.get_chessboard_widget(get_grid_pos(col, row)), image);
  }
  void set_cell_hongbao(int col, int row, bool shown) override {
    setVisible(screen_.get_chessboard_hongbao_widget(get_grid_pos(col, row)), shown);
  }
  // The GameUi:: prefix is needed: the bare name would find this member and call itself without
  // end.
  void refresh_all_small_chess_state() override { GameUi::refresh_all_small_chess_state(); }
  void regret_chess() override { screen_.regret_chess(); }

 private:
  GameBoardScreen& screen_;
};

// A payload that is no object, a missing key and a value that is no number all give the fallback;
// a fractional number is cut to an int.
int int_of(const nlohmann::ordered_json& payload, const char* key, int fallback = 0) {
  if (!payload.is_object()) return fallback;
  auto it = payload.find(key);
  return it != payload.end() && it->is_number() ? it->get<int>() : fallback;
}

// Only the dictionary's keys matter; each is a cell key written as text. Keys without a valid cell
// index are skipped, and anything but an object gives the empty set.
CellSet cells_of(const nlohmann::ordered_json& dict) {
  CellSet set = 0;
  if (!dict.is_object()) return set;
  for (const auto& [key, value] : dict.items()) {
    const int index = cell_index_of_key(std::atoi(key.c_str()));
    if (index >= 0) set |= cell_bit(index);
  }
  return set;
}

// A reset ignores delta and sets 0. A number not yet set counts as 0, so the first counted move
// makes it 1.
void change_move_num(GameBoardScreen& screen, int delta, bool reset) {
  GameManager* m = manager();
  if (!m) return;
  auto& moveNum = m->getGameData().moveNum;
  moveNum = reset ? 0 : moveNum.value_or(0) + delta;
  screen.refreshStepLabel();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Screen

ImageView* GameBoardScreen::find(const CellMap& map, int key) { return widget(map, key); }

// Null when the seat has no ring or its node is not an IGameRing; callers then leave that seat
// without a visible count-down.
IGameRing* GameBoardScreen::get_chessboard_head(int side) const {
  auto it = rings.find(side);
  return it == rings.end() ? nullptr : dynamic_cast<IGameRing*>(it->second.get());
}

engine::Node* GameBoardScreen::findViewByName(std::string_view name) {
  engine::Node* root = get_game_node();
  return root ? app::ex::findViewByName(*root, name) : nullptr;
}

// Replaces all the services together, so a member left empty goes back to its default even if it
// was set before.
void setServices(Services services) { state().services = std::move(services); }

// The cast gives null when another kind of layer is the main one; the drawing and turn functions
// take that as their signal to do nothing.
GameBoardScreen* current_screen() {
  if (const auto& fn = state().services.screen) return fn();
  auto* controller = app::views::currentController();
  auto* root = controller ? controller->getSceneRootLayer() : nullptr;
  return root ? dynamic_cast<GameBoardScreen*>(root->getMainLayer()) : nullptr;
}

std::uint64_t pending_ai_timer() { return state().pendingAi; }

// ---------------------------------------------------------------------------------------------
// Building

void init_chessboard_list(engine::Node& root, CellMap& cells, CellMap& chooses, CellMap& hongbaos, CellMap& signs) {
  engine::Node* panel = app::ex::findViewByName(root, "pnl_game");
  engine::Node* picture = panel ? app::ex::findViewByName(*panel, "img_qipan") : nullptr;
  if (!panel || !picture) {
    engine::log(engine::LogLevel::Error, "GameUi", "the layout has no board panel or picture");
    return;
  }
  // The board may be missing while the screen is built; the cells are then created empty and
  // filled later by load_chessboard_list.
  const GameChessBoard* b = board();
  const float left = picture->getPosition().x - 204, top = picture->getPosition().y + 314;
  for (int r = 1; r <= MAX_ROW; ++r) {
    for (int c = 1; c <= MAX_COL; ++c) {
      const int key = get_grid_pos(c, r);
      const GameChess* chess = b ? b->get_game_chess_by_grid(c, r) : nullptr;
      const std::string first = !chess                ? std::string(EMPTY_IMAGE)
                                : chess->is_visible() ? chess->get_image()
                                                      : std::string(UNKNOWN_IMAGE);
      // Rows are 51 apart, with an extra 27 between the two halves: row 6 lies at top - 255 - 6 =
      // top - 261 and row 7 at top - 306 - 33 = top - 339, a step of 78.
      const float y = top - 51.0f * (r - 1) - (r <= 6 ? 6 : 33);
      auto cell = picture_widget(cell_name("grid_%d_%d", r, c), first, {left + 104.0f * (c - 1) - 1, y});
      // The fixed size keeps the cell's touch area and its children's positions the same whichever
      // picture is loaded later.
      cell->ignoreContentAdaptWithSize(false);
      cell->setContentSize({kCellWidth, kCellHeight});
      cell->setTouchEnabled(true);
      // Column and row are captured by value, because the loop variables are gone by the time a
      // tap arrives.
      app::ex::setClickHandler(*cell, {nullptr, [c, r](engine::ui::Widget*, engine::ui::TouchEventType) { tap_cell(c, r); }},
                               0, "");

      // (41, 24.5) is half of kCellWidth by kCellHeight, the middle of the cell.
      auto choose = picture_widget(cell_name("grid_choose_%d_%d", r, c), EMPTY_IMAGE, {41, 24.5f});
      auto sign = picture_widget(cell_name("grid_sign_%d_%d", r, c), MOVE_SIGN_RED_ICON, {41, 24.5f});
      sign->setVisible(false);
      sign->addChild(picture_widget("sign_arrow", MOVE_SIGN_BLUE_ARROW_ICON, {41.5f, 21.5f}));
      auto hongbao = picture_widget(cell_name("grid_hongbao_%d_%d", r, c), HONG_BAO_SMALL_ICON, {80, 39});
      hongbao->setVisible(false);

      // The maps hold weak references only; the panel owns the cells and each cell owns its marks.
      // The move into the panel comes last because it empties `cell`.
      cells[key] = cell;
      chooses[key] = choose;
      signs[key] = sign;
      hongbaos[key] = hongbao;
      cell->addChild(choose);
      cell->addChild(sign);
      cell->addChild(hongbao);
      panel->addChild(std::move(cell));
    }
  }
}

void init_head_countdown(GameBoardScreen& screen, std::string_view headName, int side, RingMap& rings,
                         const RingMaker& make) {
  engine::Node* head = screen.findViewByName(headName);
  // Without the head widget or a maker the seat simply gets no entry in the map, which the ring
  // functions tolerate.
  if (!head || !make) return;
  auto ring = make("table_head_bg.png", kRingDuration, 100, 0, [] { ring_expired(); });
  if (!ring) return;
  ring->setPosition({42.5f, 42.5f});
  // Stored before the pointer is moved into the head, which then owns the ring.
  rings[side] = ring;
  head->addChild(std::move(ring));
}

// ---------------------------------------------------------------------------------------------
// Drawing

void load_chessboard_list(CellMap& cells, CellMap& hongbaos, CellMap& signs, CellMap& chooses) {
  GameChessBoard* b = board();
  if (!b) return;
  for (int index = 0; index < kCellCount; ++index) {
    const int key = cell_key(index);
    // Clears the traces of earlier moves and selections on each cell, blinking included, before
    // its piece is drawn.
    setVisible(widget(signs, key), false);
    if (ImageView* choose = widget(chooses, key)) {
      setPicture(choose, EMPTY_IMAGE);
      choose->stopAllActions();
    }
    const GameChess* chess = b->get_game_chess_by_grid(cell_col(index), cell_row(index));
    ImageView* cell = widget(cells, key);
    if (!chess) {
      setPicture(cell, EMPTY_IMAGE);
      setVisible(widget(hongbaos, key), false);
    } else if (chess->is_visible()) {
      // A face-up piece leaves the red-packet mark as it is; in the fanfan mode init_hongbao_chess
      // sets it.
      setPicture(cell, chess->get_image());
    } else {
      setPicture(cell, UNKNOWN_IMAGE);
      setVisible(widget(hongbaos, key), false);
    }
  }
  // Must come before the refresh, which reads this flag to decide whether to play the colour
  // titles' animation; clearing it lets a new deal play it again.
  if (GameManager* m = manager()) m->set_play_Color_Act(false);
  refresh_all_small_chess_state();
}

void init_game_ui() {
  if (GameBoardScreen* screen = current_screen()) stop_rings(*screen);
}

// Draws the face without looking at is_visible and leaves the model alone; the board is expected
// to have turned the piece already. An empty cell is ignored, sound included.
void set_game_chess_visible(int col, int row, CellMap& cells, CellMap& hongbaos) {
  GameChessBoard* b = board();
  const GameChess* chess = b ? b->get_game_chess_by_grid(col, row) : nullptr;
  if (!chess) return;
  const int key = get_grid_pos(col, row);
  setPicture(widget(cells, key), chess->get_image());
  play(check_chess_value(chess->get_chess_id()) == JUNQI ? "junqichuxian" : "fanqi");
  setVisible(widget(hongbaos, key), is_hongbao(*b, chess->get_chess_id()));
}

void move_game_chess() {
  GameChessBoard* b = board();
  GameBoardScreen* screen = current_screen();
  if (!b || !screen || !b->get_moving_chess()) return;
  // Needs the selection still held by the board, and comes before the first step so that the
  // lifted cell is empty when the piece appears on the next one.
  clear_choose_grid(true);
  // Only the signs of the mover's own last move go; the other colour's stay on the board.
  for (int key : b->get_last_move_data(check_chess_color(b->get_moving_chess()->chess_id)))
    setVisible(screen->get_chessboard_sign_widget(key), false);
  // The first step runs inside this call. Raising the generation first turns any step still
  // scheduled for an older move into a no-op.
  draw_step(++state().moveGeneration);
}

void remove_game_chess(int moverId, const std::vector<int>& removed, int col, int row) {
  GameChessBoard* b = board();
  GameBoardScreen* screen = current_screen();
  if (!b || !screen) return;
  const int key = get_grid_pos(col, row);
  setVisible(screen->get_chessboard_hongbao_widget(key), false);
  if (!removed.empty()) {
    // Gives an iterator to the first removed piece of that kind, or removed.end().
    auto has = [&](int kind) {
      return std::find_if(removed.begin(), removed.end(), [&](int id) { return check_chess_value(id) == kind; });
    };
    // One capture makes at most one sound, and the order of the tests is the priority: mine, bomb,
    // commander, then the plain capture. A removed mine ends the search even when it plays
    // nothing, which happens if it is of the computer's colour or its side still has others.
    if (auto mine = has(DILEI); mine != removed.end()) {
      const int color = check_chess_color(*mine);
      if (color != b->get_npc_color() && b->get_side_chess_count(color, DILEI) == 0) play("dileibeiwa");
    } else if (has(ZHADAN) != removed.end()) {
      play("bomb");
    } else if (has(SILING) != removed.end()) {
      play("silingsiwang");
    } else {
      play("chizi");
    }
    // A piece id is colour * 1000 + kind * 10 + number, so colour 2, kind 3, number 1 would be
    // 2031. The commander is number 1 of its kind.
    const int npcCommander = b->get_npc_color() * 1000 + SILING * 10 + 1;
    // Outside the fanfan mode, losing its commander makes the computer's side show its flag.
    if (!b->is_fanfan_mode() && std::find(removed.begin(), removed.end(), npcCommander) != removed.end())
      open_enemy_junqi(b->get_npc_color());
  }
  ImageView* cell = screen->get_chessboard_widget(key);
  // Exactly one removed piece means the mover stands on the target and is drawn there. With two
  // gone, or none listed, the cell is left empty.
  const GameChess* mover = removed.size() == 1 ? b->get_game_chess(moverId) : nullptr;
  if (mover) {
    setPicture(cell, picture_of(*b, *mover));
    setVisible(screen->get_chessboard_hongbao_widget(key), is_hongbao(*b, moverId));
  } else {
    setPicture(cell, EMPTY_IMAGE);
  }
}

void choose_chess(int col, int row, CellSet targets, CellMap& chooses, CellMap& hongbaos) {
  GameChessBoard* b = board();
  if (!b) return;
  // Position 0 stands for no earlier choice. Only the old piece's own mark is removed here; the
  // marks on the cells it could reach are cleared by clear_choose_grid.
  if (const int last = b->get_last_choose_pos()) {
    if (ImageView* mark = widget(chooses, last)) {
      setPicture(mark, EMPTY_IMAGE);
      mark->stopAllActions();
    }
  }
  const int key = get_grid_pos(col, row);
  b->set_last_choose_pos(key);
  if (ImageView* mark = widget(chooses, key)) {
    setPicture(mark, FIGHT_CUR_CHOOSE_IMAGE);
    // Stops an earlier blink first, so that choosing the same piece twice does not run two fades
    // on one mark.
    mark->stopAllActions();
    mark->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeOut::create(0.5f), engine::FadeIn::create(0.5f))));
  }
  const CellSet safe = b->geometry().safe;
  // Visits the set bits from lowest to highest: s & (s - 1) drops the lowest one. Bits 1 and 3
  // (binary 1010) give index 1, then 1000 gives index 3, then the loop ends. The test for zero
  // also matters because __builtin_ctzll is undefined for 0.
  for (CellSet s = targets; s; s &= s - 1) {
    const int index = __builtin_ctzll(s);
    if (ImageView* mark = widget(chooses, cell_key(index))) {
      mark->stopAllActions();
      mark->setOpacity(128);
      // Cells in the geometry's safe set get the round mark, other targets the rectangular one.
      setPicture(mark, cell_in(safe, index) ? FIGHT_CHOOSE_ROUND_IMAGE : FIGHT_CHOOSE_RECT_IMAGE);
    }
  }
  (void)hongbaos;
}

void clear_choose_grid(bool lift) {
  GameChessBoard* b = board();
  GameBoardScreen* screen = current_screen();
  if (!b || !screen) return;
  // The cells to clear are read from the board's selection, so this has to run before the board
  // drops it; afterwards there is nothing to tell which marks to remove.
  const auto& sel = b->get_turner_choose_grid();
  if (!sel) return;
  const int chosen = get_grid_pos(sel->col, sel->row);
  auto clear = [&](int key) {
    if (ImageView* mark = screen->get_chessboard_choose_widget(key)) {
      mark->stopAllActions();
      setPicture(mark, EMPTY_IMAGE);
    }
  };
  for (CellSet s = sel->reach.reach; s; s &= s - 1) clear(cell_key(__builtin_ctzll(s)));
  clear(chosen);
  if (!lift) return;
  // The piece leaves its cell.
  setVisible(screen->get_chessboard_hongbao_widget(chosen), false);
  setPicture(screen->get_chessboard_widget(chosen), EMPTY_IMAGE);
}

void init_hongbao_chess(CellMap& hongbaos) {
  GameChessBoard* b = board();
  if (!b || !b->is_fanfan_mode()) return;
  for (int index = 0; index < kCellCount; ++index) {
    const GameChess* chess = b->get_game_chess_by_grid(cell_col(index), cell_row(index));
    if (!chess) continue;
    // A face-down piece keeps its mark hidden, so the mark cannot tell what lies under it.
    setVisible(widget(hongbaos, cell_key(index)), chess->is_visible() && is_hongbao(*b, chess->get_chess_id()));
  }
}

void refresh_all_small_chess_state() {
  GameChessBoard* b = board();
  GameManager* m = manager();
  GameBoardScreen* screen = current_screen();
  if (!b || !m || !screen) return;
  const char* panels[] = {"game_member_title1", "fight_small_bg1", "game_member_line1",
                          "game_member_title2", "fight_small_bg2", "game_member_line2"};
  auto show = [&](const char* name, bool on) { setVisible(screen->findViewByName(name), on); };
  // Each refresh starts with all six panel parts hidden and shows what the state calls for, so
  // leaving the running round needs no clean-up of its own.
  for (const char* name : panels) show(name, false);
  if (b->get_game_state() != START_GAME_ROUND) return;

  const bool red = b->get_player_color() == RED_COLOR;
  // The first title takes the opponent's colour, the second the player's.
  setPicture(screen->findViewByName("game_member_title1"), red ? BLUE_TITLE_PATH : RED_TITLE_PATH);
  setPicture(screen->findViewByName("game_member_title2"), red ? RED_TITLE_PATH : BLUE_TITLE_PATH);
  show("game_member_title1", true);
  show("game_member_title2", true);
  if (b->is_fanfan_mode()) {
    for (const char* name : panels) show(name, true);
    setPicture(screen->findViewByName("game_member_line1"), red ? BLUE_UP_LINE_PATH : RED_UP_LINE_PATH);
    setPicture(screen->findViewByName("game_member_line2"), red ? RED_DOWN_LINE_PATH : BLUE_DOWN_LINE_PATH);
  }
  // Runs once until load_chessboard_list clears the flag. The flag is set before the call, so a
  // refresh during the animation does not start it again.
  if (!m->get_play_Color_Act()) {
    m->set_play_Color_Act(true);
    screen->playColorAct();
  }
  if (!b->is_fanfan_mode()) return;

  for (int seat : {NPC_SIDE, PLAYER_SIDE}) {
    const int color = b->side_color(seat);
    for (const auto& kc : CHESS_COUNT_LIST) {
      int removed = 0, faceUp = 0;
      // Counts over every id the kind can have; a removed piece is not also counted as face-up.
      for (int i = 1; i <= kc.count; ++i) {
        const int id = color * 1000 + kc.kind * 10 + i;
        if (b->get_remove_chess(id)) ++removed;
        else if (const GameChess* chess = b->get_game_chess(id); chess && chess->is_visible()) ++faceUp;
      }
      const int alive = kc.count - removed;
      for (int i = 1; i <= kc.count; ++i) {
        // The icons are filled by count, not tied to single pieces: face-up first, then hidden,
        // then removed. With count 3, one removed and one face-up, alive is 2, so icon 1 is shown,
        // icon 2 hidden and icon 3 dead.
        const std::string_view picture = i > alive ? SMALL_DIE_IMAGE : i > faceUp ? SMALL_HIDE_IMAGE : SMALL_SHOW_IMAGE;
        setPicture(screen->findViewByName(GameOperator::get_chess_small_widget(kc.kind, seat, i)), picture);
      }
    }
  }
}

void change_game_state(int gameState) {
  GameChessBoard* b = board();
  if (!b) return;
  if (b->is_fanfan_mode() && gameState == READY_ROUND) {
    // The computer opens: its turn is started after the same wait that delays the tip.
    if (b->get_npc_choose_color() > 0) {
      scheduler().scheduleOnce(
          [](float) {
            // The board is looked up when the timer fires, since the match may have changed during
            // the wait.
            if (GameChessBoard* now = board()) GameOperator::start_npc_opening_turn(*now);
          },
          static_cast<float>(MATCHINGN_WAIT_TIME));
      show_game_tips(std::string(FANFAN_ENEMY_OPEN_IMAGE_PATH), MATCHINGN_WAIT_TIME);
    } else {
      show_game_tips(std::string(b->get_cur_side() == PLAYER_SIDE ? FANFAN_SELF_OPEN_IMAGE_PATH
                                                                  : FANFAN_ENEMY_OPEN_IMAGE_PATH),
                     MATCHINGN_WAIT_TIME);
    }
  } else if (gameState == START_GAME_ROUND) {
    // The fanfan mode shows the start tip at once; the other mode, which gets no tip in the ready
    // round, delays it.
    show_game_tips(std::string(FANFAN_START_GAME_PATH), b->is_fanfan_mode() ? 0 : MATCHINGN_WAIT_TIME);
  }
}

void show_game_tips(const std::string& picture, double delay) {
  GameBoardScreen* screen = current_screen();
  engine::Node* tips = screen ? screen->findViewByName("game_tips") : nullptr;
  if (!tips) return;
  tips->setLocalZOrder(10000);
  setPicture(tips, picture);
  // A hidden tip is made transparent before the delay starts, or it would stand there at full
  // strength until the fade-in. One already on screen keeps its opacity and just changes its
  // picture.
  if (!tips->isVisible()) {
    tips->setVisible(true);
    tips->setOpacity(0);
  }
  // Ends the previous tip's fade, which would otherwise run against the new one.
  tips->stopAllActions();
  tips->runAction(engine::Sequence::create(engine::DelayTime::create(static_cast<float>(delay)),
                                           engine::FadeIn::create(0.02f), engine::FadeOut::create(2)));
}

void set_chess_image_show(int key, const std::string& picture) {
  if (GameBoardScreen* screen = current_screen()) setPicture(screen->get_chessboard_widget(key), picture);
}

void open_enemy_junqi(int color) {
  GameChessBoard* b = board();
  if (!b || !current_screen()) return;
  const int flagId = color == RED_COLOR ? JUNQI1_1 : JUNQI2_1;
  GameChess* flag = b->get_game_chess(flagId);
  // A flag already taken is neither drawn nor announced.
  if (!flag || b->get_remove_chess(flagId)) return;
  // The model is marked too, so that a later full redraw by load_chessboard_list still shows the
  // flag's face.
  flag->set_visible(1);
  set_chess_image_show(GameOperator::get_chess_pos(*flag), GameOperator::get_chess_big_image(flagId));
  play("junqichuxian");
}

// ---------------------------------------------------------------------------------------------
// Turns

void next_side(GameBoardScreen* screen, int side) {
  GameChessBoard* b = board();
  if (!b || !screen) return;
  // Remembered so that restore_next can resume this seat's turn after a pause.
  b->set_next_data(side);
  const bool player = side == PLAYER_SIDE;
  // The seat's time is drawn at random between the two limits on each turn. Without a positive
  // upper limit its ring is not started, but the turn still goes on.
  const auto [least, most] = b->get_game_countdown(player ? PLAYER_STYLE : NPC_STYLE);
  stop_ring(*screen, player ? NPC_SIDE : PLAYER_SIDE);
  if (most > 0) {
    if (IGameRing* r = ring(*screen, side)) r->start(b->random().uniform(least, most));
  } else {
    engine::log(engine::LogLevel::Error, "GameUi", "no count-down for this mode and seat; the ring stays still");
  }
  // The player's turn cancels a computer move still pending from before.
  cancel_pending_ai();
  // Only the computer's seat in a running round goes on to schedule a move; the player's turn
  // waits for taps.
  if (player || b->get_game_state() == STOP_ROUND) return;
  GameManager* m = manager();
  const int moveNum = m ? m->get_game_move_num().value_or(0) : 0;
  // Up to and including move 20 the computer waits 0.5 seconds, from move 21 on 3 seconds. A move
  // number not set counts as 0.
  state().pendingAi = scheduler().scheduleOnce([](float) { npc_move(); }, moveNum <= 20 ? 0.5f : 3.0f);
}

// Leaves the remembered side in place, which is what lets restore_next pick the turn up again.
void pause_next() {
  cancel_pending_ai();
  if (GameBoardScreen* screen = current_screen()) stop_rings(*screen);
}

void restore_next(bool useSideToMove) {
  GameChessBoard* b = board();
  GameBoardScreen* screen = current_screen();
  if (!b || !screen || b->is_play_ended() || b->get_game_state() == STOP_ROUND) return;
  // Normally the side saved by next_side is resumed; if none was saved, or the caller asks for it,
  // the board's side to move is taken. The resumed turn gets a new full count-down, not the rest
  // of the old one.
  const int side = useSideToMove ? b->get_cur_side() : b->get_next_data().value_or(b->get_cur_side());
  next_side(screen, side);
}

void previous_step() {
  GameChessBoard* b = board();
  if (!b) return;
  // Taking back an odd number of moves puts the other side on turn, an even number leaves the same
  // side: after two moves, one by each, it is the same player's turn again.
  if (REGRET_CHESS_COUNT % 2 == 1)
    GameObserver::after_next_side(*b);
  else
    restore_next();
}

void stop_game(int result) {
  // Settled once: the end of play by the rules has already reached the manager.
  if (GameManager* m = manager()) m->calcGameResultWith({result, SettleReason::kRules});
  admit_defeat();
}

void admit_defeat() {
  GameChessBoard* b = board();
  GameBoardScreen* screen = current_screen();
  if (!b || !screen) return;
  pause_next();
  if (b->get_turner_choose_grid()) {
    // The message goes out before the selection is dropped, because clear_choose_grid reads from
    // it which marks to remove.
    b->send("clear_choose_grid");
    b->clear_turner_choose_grid();
  }
}

// ---------------------------------------------------------------------------------------------
// The screen's side

void on_board_message(GameBoardScreen& screen, std::string_view name, const nlohmann::ordered_json& payload) {
  // Messages without a cell give 0 for both; only the branches that expect a cell use them.
  const int col = int_of(payload, "col"), row = int_of(payload, "row");
  if (name == "load_game_chess") {
    init_game_ui();
    load_chessboard_list(screen.cells, screen.hongbaos, screen.signs, screen.chooses);
    // A new deal starts the count at 0. Later a flip and a move each add one; a capture adds none,
    // as its move has already been counted.
    change_move_num(screen, 0, true);
  } else if (name == "set_chess_visible") {
    set_game_chess_visible(col, row, screen.cells, screen.hongbaos);
    refresh_all_small_chess_state();
    change_move_num(screen, 1, false);
  } else if (name == "move_chess") {
    // The mover's time stops when its move is decided, not when the animation ends.
    if (GameChessBoard* b = board()) stop_ring(screen, b->get_cur_side());
    // A path of one cell is carried out completely inside this call, before the move number goes
    // up.
    move_game_chess();
    change_move_num(screen, 1, false);
  } else if (name == "remove_game_chess") {
    // Entries that are not integers are left out, and a missing list gives an empty one, which
    // empties the target cell without a sound.
    std::vector<int> removed;
    if (auto it = payload.find("remove_list"); it != payload.end() && it->is_array())
      for (const auto& id : *it)
        if (id.is_number_integer()) removed.push_back(id.get<int>());
    remove_game_chess(int_of(payload, "source_chess_id"), removed, int_of(payload, "target_col"),
                      int_of(payload, "target_row"));
    refresh_all_small_chess_state();
  } else if (name == "choose_chess") {
    // A missing grid_dict gives the empty set: the piece is marked as chosen, with no targets.
    choose_chess(col, row, cells_of(payload.is_object() ? payload.value("grid_dict", nlohmann::ordered_json()) : nullptr),
                 screen.chooses, screen.hongbaos);
    refresh_all_small_chess_state();
  } else if (name == "clear_choose_grid") {
    clear_choose_grid(false);
  } else if (name == "next_side") {
    next_side(&screen, int_of(payload, "turner_side"));
  } else if (name == "change_game_state") {
    change_game_state(int_of(payload, "state"));
    refresh_all_small_chess_state();
  } else if (name == "init_hongbao_chess") {
    init_hongbao_chess(screen.hongbaos);
  } else if (name == "stop_game") {
    // A message without a result counts as a loss.
    stop_game(int_of(payload, "win_state", LOSS_RESULT));
  } else if (name == "show_game_tips") {
    if (payload.is_object() && payload.contains("image_path") && payload["image_path"].is_string())
      show_game_tips(payload["image_path"].get<std::string>());
  }
}

void stop_turns() { pause_next(); }

void did_screen_exit() {
  // First of all, so that a step still scheduled finds another generation and does not draw or
  // resolve the move a second time.
  ++state().moveGeneration;
  if (GameManager* m = manager()) m->didMatchScreenExit();
  // Comes after the manager's call, so that a turn started by it leaves no computer move pending
  // and no ring running.
  pause_next();
}

// The caller owns the view, but the screen must stay alive as long as it is used.
std::unique_ptr<IRegretView> make_regret_view(GameBoardScreen& screen) { return std::make_unique<RegretView>(screen); }

RegretResult regret_last_action(GameBoardScreen& screen) {
  GameManager* m = manager();
  if (!m) return RegretResult::NoScreen;
  // Lives on the stack and is lent to the manager for the length of the call.
  RegretView view(screen);
  const RegretResult result = m->revoteChess(&view);
  // A move in flight starts the next turn itself when it arrives.
  if (result != RegretResult::Done && !m->get_game_chess_board().get_moving_chess()) restore_next();
  return result;
}

}  // namespace game::GameUi
