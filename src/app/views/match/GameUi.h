#pragma once
// The board view: the bridge between the board model and the match screen's widgets. It builds
// the 60 cells over the board picture and the seats' rings, draws the board (redraws, flips,
// the step-by-step move animation with its signs and arrows, captures, selections, red-packet
// marks, side panels, tips), plays the board's sounds and times the turns (the ring of the side
// to move, the computer's move, pause and restore around the undo video, the end of play).
//
// It has no object of its own: the match screen (a GameBoardScreen, the main layer of the
// running scene's root layer) keeps the widget maps and the rings, and hands every board
// message to on_board_message. Without a screen the drawing and turn operations do nothing.
//
// For the screen's rings: a ring is a node that also is an IGameRing; init_head_countdown makes
// one through the RingMaker the screen passes (the screen's CountDown), with the expiry step
// below as its callback. The view only ever calls start(seconds) and stop(true, false); a ring
// reports an expiry only when a sweep runs out by itself.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/WeakRef.h"
#include "src/app/models/game/GameCell.h"
#include "src/app/models/game/GameRegret.h"

namespace engine {
class Node;
namespace ui {
class ImageView;
}
}  // namespace engine

namespace game {
class GameChessBoard;
class GameManager;
}  // namespace game

namespace game::GameUi {

// A seat's count-down ring as the view drives it.
class IGameRing {
 public:
  virtual ~IGameRing() = default;
  // Begins a sweep of that many seconds; a running one restarts without a report.
  virtual void start(double seconds) = 0;
  // Ends the sweep; hides the ring with `hide`, runs the expiry step with `notify`.
  virtual void stop(bool hide, bool notify) = 0;
};

// Makes a ring node (which also is an IGameRing) on the sprite frame `frame`, with a default
// duration and a sweep from `from` to `to` percent, running `onExpiry` when a sweep runs out.
using RingMaker = std::function<std::shared_ptr<engine::Node>(const std::string& frame, double duration, double from,
                                                               double to, std::function<void()> onExpiry)>;

using CellMap = std::map<int, engine::WeakRef<engine::ui::ImageView>>;  // by cell key
using RingMap = std::map<int, engine::WeakRef<engine::Node>>;           // by side

// The match screen as the view draws on it. The screen derives from it, keeps the maps for its
// life and supplies the three operations of its own.
class GameBoardScreen {
 public:
  virtual ~GameBoardScreen() = default;

  // The loaded layout root.
  virtual engine::Node* get_game_node() = 0;
  // The colour titles' animation, the first time a deal shows them.
  virtual void playColorAct() = 0;
  // The undo's last step: moveNum lowered by REGRET_CHESS_COUNT and the step label redrawn.
  virtual void regret_chess() = 0;
  // The step label after the view changed moveNum (the board messages).
  virtual void refreshStepLabel() {}

  engine::ui::ImageView* get_chessboard_widget(int key) const { return find(cells, key); }
  engine::ui::ImageView* get_chessboard_choose_widget(int key) const { return find(chooses, key); }
  engine::ui::ImageView* get_chessboard_hongbao_widget(int key) const { return find(hongbaos, key); }
  engine::ui::ImageView* get_chessboard_sign_widget(int key) const { return find(signs, key); }
  IGameRing* get_chessboard_head(int side) const;
  // A widget of the layout by name; null without a layout.
  engine::Node* findViewByName(std::string_view name);

  CellMap cells, chooses, hongbaos, signs;
  RingMap rings;

 private:
  static engine::ui::ImageView* find(const CellMap& map, int key);
};

// --- building ---
// Cell layout: left = x - 204 and top = y + 314 from "img_qipan"'s position (x, y) in "pnl_game";
// cell (r, c) at (left + 104 (c - 1) - 1, top - 51 (r - 1) - 6), 27 lower from row 7 on.
inline constexpr float kCellWidth = 82, kCellHeight = 49;
void init_chessboard_list(engine::Node& root, CellMap& cells, CellMap& chooses, CellMap& hongbaos, CellMap& signs);
void init_head_countdown(GameBoardScreen& screen, std::string_view headName, int side, RingMap& rings,
                         const RingMaker& make);

// --- drawing ---
void load_chessboard_list(CellMap& cells, CellMap& hongbaos, CellMap& signs, CellMap& chooses);
void init_game_ui();
void set_game_chess_visible(int col, int row, CellMap& cells, CellMap& hongbaos);
void move_game_chess();
void remove_game_chess(int moverId, const std::vector<int>& removed, int col, int row);
void choose_chess(int col, int row, CellSet targets, CellMap& chooses, CellMap& hongbaos);
void clear_choose_grid(bool lift = false);
void init_hongbao_chess(CellMap& hongbaos);
void refresh_all_small_chess_state();
void change_game_state(int state);
void show_game_tips(const std::string& picture, double delay = 0);
void set_chess_image_show(int key, const std::string& picture);
inline void open_all_chess(int key, const std::string& picture) { set_chess_image_show(key, picture); }
void open_enemy_junqi(int color);

// --- turns ---
void next_side(GameBoardScreen* screen, int side);
void pause_next();
void restore_next(bool useSideToMove = false);
void previous_step();
void stop_game(int result);
void admit_defeat();

// --- the screen's side ---
// The board messages the screen hands on, with what each does (the view's calls and moveNum).
inline constexpr std::string_view kBoardMessages[] = {
    "load_game_chess", "set_chess_visible", "move_chess",     "remove_game_chess", "choose_chess", "clear_choose_grid",
    "next_side",       "change_game_state", "init_hongbao_chess", "stop_game",     "show_game_tips"};
void on_board_message(GameBoardScreen& screen, std::string_view name, const nlohmann::ordered_json& payload);
// The end of play by any way (resignation, draw, time-out, leaving): the pending computer move
// is cancelled and both rings stop.
void stop_turns();
// The screen goes away: the pending computer move is cancelled and a move in flight is carried
// out at once, so the board, its log and the turn agree when the match is shown again.
void did_screen_exit();
// The undo as the screen asks for it, after pause_next: the take-back drawn on the screen's
// cells. A refused take-back (a move in flight, nothing of the player's to take, play ended)
// changes nothing and resumes the paused turn.
RegretResult regret_last_action(GameBoardScreen& screen);
std::unique_ptr<IRegretView> make_regret_view(GameBoardScreen& screen);

// --- wiring (tests and the composition root) ---
struct Services {
  std::function<GameManager*()> gameManager;        // the game manager; null: none
  std::function<GameBoardScreen*()> screen;         // the running match screen; null: none
  std::function<void(std::string_view name)> sound;  // a board sound by name ("luozi")
};
// Empty members keep the defaults: the registry's game manager, the current controller's main
// layer, and gAudioMgr with "sound/" + name + "." + suffix.
void setServices(Services services);
GameBoardScreen* current_screen();
// The pending computer move's timer, or 0.
std::uint64_t pending_ai_timer();

}  // namespace game::GameUi
