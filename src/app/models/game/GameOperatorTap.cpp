// Taps of both modes, the flip-mode colour decision, the starts and the end of a move.
#include <sstream>

#include "src/app/models/game/GameLog.h"
#include "src/app/models/game/GameObserver.h"
#include "src/app/models/game/GameOperator.h"

namespace game::GameOperator {

using namespace GameConst;

namespace {

void drop_selection(GameChessBoard& board) {
  if (!board.get_turner_choose_grid()) return;
  board.send("clear_choose_grid");
  board.clear_turner_choose_grid();
}

// Taps are refused off the board, once play has stopped, and while a move is in flight (its
// turn has not passed yet, so a second move would overwrite it).
bool tap_refused(const GameChessBoard& board, int col, int row) {
  return !board.get_game_grid(col, row) || board.get_game_state() == STOP_ROUND || board.is_play_ended() ||
         board.get_moving_chess().has_value();
}

// A selection left by the other side (a turn that passed without its move) is dropped, so a
// side never moves a piece that is not its own.
void drop_foreign_selection(GameChessBoard& board, int sideColor) {
  const auto& sel = board.get_turner_choose_grid();
  if (!sel) return;
  const GameChess* chess = board.get_game_chess_by_grid(sel->col, sel->row);
  if (!chess || check_chess_color(chess->get_chess_id()) != sideColor) drop_selection(board);
}

void log_flip(GameChessBoard& board, int col, int row) {
  OperationEntry entry;
  entry.type = OPEN_OPERATING;
  entry.col = col;
  entry.row = row;
  entry.side = board.get_cur_side();
  board.set_operating_data(std::move(entry));
}

void announce_flip(GameChessBoard& board, int col, int row) {
  GameObserver::after_set_chess_visible(board, col, row);
  GameObserver::after_next_side(board);
  GameObserver::after_choose_chess(board, col, row, 0);
}

// A tap on a piece of the side to act: select it, or deselect it when it was the selection.
void select_own(GameChessBoard& board, int col, int row, const GameChess& chess) {
  const int kind = check_chess_value(chess.get_chess_id());
  if (kind == DILEI || kind == JUNQI) return;
  const auto& before = board.get_turner_choose_grid();
  const bool sameCell = before && before->col == col && before->row == row;
  drop_selection(board);
  MoveReach reach = allow_move_grid_dict(board, chess);
  if (reach.empty()) return;
  board.set_turner_choose_grid(col, row, reach);
  GameObserver::after_choose_chess(board, col, row, reach.reach);
  if (sameCell) drop_selection(board);
}

// A tap on another cell while a piece is selected: a move when the piece reaches the cell.
void move_selected(GameChessBoard& board, int col, int row, bool hidden) {
  const ChooseGrid sel = *board.get_turner_choose_grid();
  const auto path = find_move_path(sel.reach, get_grid_pos(col, row));
  const GameChess* mover = board.get_game_chess_by_grid(sel.col, sel.row);
  if (!path || !mover) {
    // A refused tap drops the selection, so a stale one cannot act later.
    drop_selection(board);
    return;
  }
  const GameChess* target = board.get_game_chess_by_grid(col, row);
  const bool npcMoves = board.get_cur_side() == NPC_SIDE;
  // In the hidden-piece mode undo shows only what the player was allowed to see.
  auto seen = [&](const GameChess& c) {
    return c.get_flag_image().empty() ? std::string(UNKNOWN_IMAGE) : c.get_flag_image();
  };
  OperationEntry entry;
  entry.type = MOVE_OPERATING;
  entry.col = sel.col;
  entry.row = sel.row;
  entry.chess_id = mover->get_chess_id();
  entry.image = hidden && npcMoves ? seen(*mover) : mover->get_image();
  entry.last_col = col;
  entry.last_row = row;
  entry.last_chess_id = target ? target->get_chess_id() : 0;
  entry.last_image = !target ? std::string(EMPTY_IMAGE) : hidden && !npcMoves ? seen(*target) : target->get_image();
  entry.side = board.get_cur_side();
  board.set_operating_data(std::move(entry));
  GameObserver::after_move_chess(board, mover->get_chess_id(), sel.col, sel.row, sel.reach.reach, *path);
  // The view clears its marks while "move_chess" is delivered; the record goes without a message.
  const auto& now = board.get_turner_choose_grid();
  if (now && now->col == sel.col && now->row == sel.row) board.clear_turner_choose_grid();
}

// The flip-mode colour decision: a side's flips are taken in pairs; the first pair of one colour
// decides for the side that flipped it.
void ready_round_flip(GameChessBoard& board, int col, int row, GameChess& chess) {
  const int side = board.get_cur_side();
  std::vector<int> list = board.get_fanfanqi_ready_dict(side);
  const int lc = list.empty() ? 0 : check_chess_color(list.back());
  const int pc = check_chess_color(chess.get_chess_id());
  bool decided = false;
  if (lc == 0) list.push_back(chess.get_chess_id());
  else if (lc == pc) decided = true;
  else list = {lc, pc};  // colours decode as colour 0: the next flip starts a new pair
  // With no face-down piece left after this one, the last flip decides.
  if (!decided && board.get_open_and_close_chess_list().first.size() <= 1) decided = true;
  board.set_fanfanqi_ready_dict(side, std::move(list));
  if (decided) {
    board.set_player_color(side == NPC_SIDE ? other_color(pc) : pc);
    board.set_game_state(START_GAME_ROUND);
    board.send("change_game_state", {{"state", START_GAME_ROUND}});
    board.init_hongbao_chess(0);
  }
  log_flip(board, col, row);
  chess.set_visible(1);
  announce_flip(board, col, row);
}

}  // namespace

void try_click_chessboard(GameChessBoard& board, int col, int row) {
  if (tap_refused(board, col, row)) return;
  GameChess* chess = board.get_game_chess_by_grid(col, row);
  if (board.get_game_state() == READY_ROUND) {
    if (chess && !chess->is_visible()) ready_round_flip(board, col, row, *chess);
    return;
  }
  const int sideColor = board.side_color(board.get_cur_side());
  drop_foreign_selection(board, sideColor);
  if (chess && !chess->is_visible()) {
    chess->set_visible(1);
    log_flip(board, col, row);
    drop_selection(board);
    announce_flip(board, col, row);
    return;
  }
  if (chess && check_chess_color(chess->get_chess_id()) == sideColor) return select_own(board, col, row, *chess);
  if (board.get_turner_choose_grid()) move_selected(board, col, row, false);
}

void try_click_anqi_chessboard(GameChessBoard& board, int col, int row) {
  board.send("anqi_try_click_chessboard", nullptr);
  if (tap_refused(board, col, row) || board.get_game_state() == READY_ROUND) return;
  GameChess* chess = board.get_game_chess_by_grid(col, row);
  const int sideColor = board.side_color(board.get_cur_side());
  drop_foreign_selection(board, sideColor);
  if (chess && check_chess_color(chess->get_chess_id()) == sideColor) return select_own(board, col, row, *chess);
  if (!board.get_turner_choose_grid()) {
    if (chess) board.send("anqi_choose_backface_chess", {{"col", col}, {"row", row}});
    return;
  }
  move_selected(board, col, row, true);
}

void start_fanfanqi_game(GameChessBoard& board, int level) {
  board.set_game_mode(std::string(FANFAN_MODE));
  board.set_game_state(READY_ROUND);
  board.set_game_level(level);
  board.load_game_chess(board.init_chess_table({CHESS_ID_LIST(RED_COLOR), CHESS_ID_LIST(BLUE_COLOR)}));
  board.send("change_game_state", {{"state", READY_ROUND}});
  if (IGameSession* session = board.services().session) session->setGameStatus(1);
}

void load_anqi_board(GameChessBoard& board, std::optional<int> index) {
  if (!index) return;
  board.set_game_mode(std::string(ANQI_MODE));
  const int playerColor = board.get_player_color();
  const int npcColor = board.get_npc_color();
  IGameSession* session = board.services().session;
  const auto ids = session ? session->pack_complace_map_data(*index, playerColor) : std::nullopt;
  if (!ids) return;
  ChessIdLists lists;
  lists[playerColor - 1] = *ids;
  lists[npcColor - 1] = CHESS_ID_LIST(npcColor);
  const Layout layout = board.init_chess_table(lists);
  if (layout == Layout{}) return;  // refused: the board stays as it is
  board.set_game_mode(std::string(ANQI_MODE));
  board.set_game_state(READY_ROUND);
  board.load_game_chess(layout);
  board.set_player_color(playerColor);
  board.set_anqi_complace_index(*index);
  board.send("change_game_state", {{"state", READY_ROUND}});
}

void start_anqi_game(GameChessBoard& board, int level) {
  // The deployment last laid on the board, so an import before the start takes effect.
  load_anqi_board(board, board.get_anqi_complace_index().value_or(COMPLACE_DEFAULT_MAP_INDEX));
  board.set_game_mode(std::string(ANQI_MODE));
  board.set_game_state(START_GAME_ROUND);
  board.set_game_level(level);
  board.send("load_game_chess");
  board.send("change_game_state", {{"state", START_GAME_ROUND}});
  if (IGameSession* session = board.services().session) session->setGameStatus(1);
}

bool resolve_moving_chess(GameChessBoard& board) {
  if (!board.get_moving_chess()) return false;
  const MovingChess move = *board.get_moving_chess();
  board.set_moving_chess(std::nullopt);
  const GameChess* mover = board.get_game_chess(move.chess_id);
  if (!mover || move.min_move_path_list.empty()) {
    game_log(LogLevel::Error, "GAME", "a move in flight without mover or path was dropped");
    return false;
  }
  const GridPos target = get_grid_col_row(move.min_move_path_list.back());
  const GameChess* defender = board.get_game_chess_by_grid(target.col, target.row);
  if (!defender) {
    board.set_grid_chess(target.col, target.row, move.chess_id);
  } else {
    const CombatAnswer answer = compare_chess_value(board, *mover, *defender);
    if (answer.allowed)
      GameObserver::after_remove_chess(board, move.chess_id, answer.removed, target.col, target.row);
    else
      GameObserver::after_self_remove_chess(board, move.chess_id, {}, move.source_col, move.source_row);
  }
  std::vector<int> trail{get_grid_pos(move.source_col, move.source_row)};
  trail.insert(trail.end(), move.min_move_path_list.begin(), move.min_move_path_list.end());
  board.set_last_move_data(check_chess_color(move.chess_id), std::move(trail));
  GameObserver::after_next_side(board);
  return true;
}

bool start_npc_opening_turn(GameChessBoard& board) {
  // Any flip since the deal means the player already opened: the timer is stale.
  if (!board.is_fanfan_mode() || board.get_game_state() != READY_ROUND || board.get_npc_choose_color() == 0 ||
      !board.get_operating_data().empty() || board.get_cur_side() != PLAYER_SIDE || board.is_play_ended() ||
      board.get_moving_chess())
    return false;
  GameObserver::after_next_side(board);
  return true;
}

#if !JUNQI_IS_RELEASE
std::string output_chessboard_info(const GameChessBoard& board) {
  std::ostringstream text;
  text << "\n当前棋盘格式\n{\n";
  const Layout layout = board.get_layout();
  for (size_t r = 0; r < layout.size(); ++r) {
    text << (r ? ",\n" : "") << "\t{";
    for (size_t c = 0; c < layout[r].size(); ++c)
      text << (c ? "," : "") << "{" << layout[r][c].visible << "," << layout[r][c].id << "}";
    text << "}";
  }
  text << "\n}";
  game_log(LogLevel::Debug, "MANAGER", text.str());
  return text.str();
}

void anqi_show_enemy_chess(GameChessBoard& board) {
  if (board.is_fanfan_mode()) return;
  for (int id : CHESS_ID_LIST(board.get_npc_color())) {
    GameChess* chess = board.get_game_chess(id);
    if (!chess || chess->is_visible() || board.get_remove_chess(id)) continue;
    chess->set_visible(1);
    chess->set_flag_image(chess->get_face_image());
  }
}

void anqi_open_all_chess(GameChessBoard& board) {
  if (board.is_fanfan_mode() || (!board.is_play_ended() && board.get_game_state() != STOP_ROUND)) return;
  for (int id : board.get_game_chess_list())
    if (GameChess* chess = board.get_game_chess(id)) chess->set_visible(1);
}
#endif

}  // namespace game::GameOperator
