/*
 * Turns position texts into library positions and supplies a second, independent set of xiangqi
 * rules to compare them with. A text is parsed into a Setup, whose pieces are then added one by
 * one to a Position or HashedPosition. For comparison, fromSquares converts the library's squares
 * to a character grid, on which pseudoMoves, kingInDanger and play combine into legalMoves and
 * perft. libraryLegalMoves and fromLibrary bring the library's moves into the same grid
 * coordinates, so the two sides can be compared directly.
 */
#pragma once
// Test helpers: positions from a FEN-like text, and a reference move generator written apart
// from the library (a 10 x 9 grid, row 0 at black's back rank, and legality found by trying
// every reply), which the library's generators are checked against.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "src/app/models/chess/xiangqi/Board.h"
#include "src/app/models/chess/xiangqi/HashedPosition.h"
#include "src/app/models/chess/xiangqi/Position.h"

namespace xiangqi::test {

inline constexpr const char* kStartFen = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w";

// ---- Reading a position text ----
// Ten rows from black's back rank down, files a..i left to right from red's view; upper case
// red (K A B N R C P), lower case black; then "w" (red) or "b" (black) to move.
struct Setup {
  // Piece codes by library square, with 0 for empty.
  Squares squares{};
  // 0 is red and 1 is black, as in the position's sdPlayer.
  int side = 0;
};

inline int kindOfLetter(char c) {
  // Setting bit 0x20 folds upper case to lower case, so colour plays no part here. Bishop and
  // knight each have two accepted letters.
  switch (c | 0x20) {
    case 'k': return KING;
    case 'a': return ADVISOR;
    case 'b': case 'e': return BISHOP;
    case 'n': case 'h': return KNIGHT;
    case 'r': return ROOK;
    case 'c': return CANNON;
    case 'p': return PAWN;
    default: return -1;
  }
}

// Parses the whole text before returning anything, and throws std::invalid_argument on a malformed
// board.
inline Setup readFen(std::string_view fen) {
  Setup setup;
  int rank = kRankTop, file = kFileLeft;
  std::size_t i = 0;
  for (; i < fen.size() && fen[i] != ' '; ++i) {
    const char c = fen[i];
    if (c == '/') {
      // The file must stand exactly one past the right edge, so a row with too few or too many
      // squares is refused.
      if (file != kFileRight + 1) throw std::invalid_argument("short row");
      ++rank;
      file = kFileLeft;
    } else if (c >= '1' && c <= '9') {
      file += c - '0';
    } else {
      const int kind = kindOfLetter(c);
      // Checked before the write below, because file and rank form the array index.
      if (kind < 0 || file > kFileRight || rank > kRankBottom) throw std::invalid_argument("bad piece");
      // Red codes are 8 + kind and black codes 16 + kind: a red knight is 8 + 3 = 11, a black one
      // 16 + 3 = 19.
      setup.squares[COORD_XY(file, rank)] = static_cast<std::uint8_t>((c >= 'a' ? 16 : 8) + kind);
      ++file;
    }
  }
  // The last row has no slash after it, so its width is checked here together with the number of
  // rows. An empty text fails here too.
  if (rank != kRankBottom || file != kFileRight + 1) throw std::invalid_argument("bad board");
  // Only a 'b' straight after the space means black; anything else, or nothing at all, means red
  // to move.
  setup.side = i + 1 < fen.size() && fen[i + 1] == 'b' ? 1 : 0;
  return setup;
}

template <class P>
void clearPieces(P& p) {
  // Indices run up to and including 256. Removal goes through DelPiece and not by zeroing squares,
  // so whatever the position tracks per piece follows.
  for (int sq = 1; sq <= 256; ++sq) {
    if (p.ucpcSquares[sq] != 0) p.DelPiece(sq, p.ucpcSquares[sq]);
  }
}

inline Position positionFromFen(std::string_view fen) {
  const Setup s = readFen(fen);
  Position p;
  // Startup gives a complete valid state first; its pieces are then taken off and those of the
  // text put on.
  p.Startup();
  clearPieces(p);
  for (int sq = 1; sq <= 256; ++sq) {
    if (s.squares[sq] != 0) p.AddPiece(sq, s.squares[sq]);
  }
  // The side is switched by the position's own method, and only if it differs, as a needless call
  // would give the wrong side the move.
  if (s.side != p.sdPlayer) p.ChangeSide();
  return p;
}

inline void loadFen(HashedPosition& p, std::string_view fen) {
  // Parsing comes first, so a malformed text throws before p is touched.
  const Setup s = readFen(fen);
  p.ClearBoard();
  for (int sq = 1; sq <= 256; ++sq) {
    if (s.squares[sq] != 0) p.AddPiece(sq, s.squares[sq]);
  }
  if (s.side != p.sdPlayer) p.ChangeSide();
  // Has to come after the pieces and the side are set, so that it works on the finished position.
  p.SetIrrev();
}

// Square of a FEN coordinate such as "e0" (file a..i, row 0 red's back rank .. 9 black's).
constexpr int sq(const char* name) { return COORD_XY(4 + (name[0] - 'a'), kRankBottom - (name[1] - '0')); }
// Names are not checked; letters outside a..i or digits outside 0..9 would give a square off the
// board. For example "b2" is file 4 + 1 = 5, two ranks above the bottom.
constexpr int mv(const char* from, const char* to) { return MOVE(sq(from), sq(to)); }

// ---- The reference generator ----
namespace ref {

// grid[y][x]: y 0 black's back rank, x 0 red's left; 'K'.. red, 'k'.. black, '.' empty.
struct Board {
  // Value-initialised to zero characters, not to '.', so a Board has to be filled before the move
  // rules can read it.
  std::array<std::array<char, 9>, 10> grid{};
  bool redToMove = true;
};

inline Board fromSquares(const Squares& s, int side) {
  static constexpr char letters[] = "KABNRCP";
  Board b;
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 9; ++x) {
      const int pc = s[COORD_XY(4 + x, 4 + y)];
      // Reverses the codes of readFen: 19 is black, 19 - 16 = 3 picks 'N', and setting 0x20 makes
      // it 'n'.
      b.grid[y][x] = pc == 0 ? '.' : pc < 16 ? letters[pc - 8] : static_cast<char>(letters[pc - 16] | 0x20);
    }
  }
  b.redToMove = side == 0;
  return b;
}

struct Move {
  int x0, y0, x1, y1;
  // Orders moves by origin, then target, as std::set needs.
  bool operator<(const Move& o) const {
    return std::tie(x0, y0, x1, y1) < std::tie(o.x0, o.y0, o.x1, o.y1);
  }
  bool operator==(const Move& o) const = default;
};

inline bool isRed(char c) { return c >= 'A' && c <= 'Z'; }
inline bool isBlack(char c) { return c >= 'a' && c <= 'z'; }
inline bool inside(int x, int y) { return x >= 0 && x < 9 && y >= 0 && y < 10; }
// Leaves the outer edge open (y of 10 or -1 passes); add refuses squares off the grid.
inline bool inPalace(int x, int y, bool red) { return x >= 3 && x <= 5 && (red ? y >= 7 : y <= 2); }
inline bool ownHalf(int y, bool red) { return red ? y >= 5 : y <= 4; }

// Every move of the side's pieces that obeys the piece rules, kings left aside.
inline std::vector<Move> pseudoMoves(const Board& b, bool red) {
  std::vector<Move> out;
  auto own = [&](char c) { return red ? isRed(c) : isBlack(c); };
  // Accepts an empty square or an enemy piece as the target, and drops anything off the grid or
  // held by the mover's own side.
  auto add = [&](int x0, int y0, int x1, int y1) {
    if (inside(x1, y1) && !own(b.grid[y1][x1])) out.push_back({x0, y0, x1, y1});
  };
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 9; ++x) {
      const char c = b.grid[y][x];
      if (!own(c)) continue;
      switch (c | 0x20) {
        case 'k':
          for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            if (inPalace(x + dx, y + dy, red)) add(x, y, x + dx, y + dy);
          }
          break;
        case 'a':
          for (auto [dx, dy] : {std::pair{1, 1}, {-1, 1}, {1, -1}, {-1, -1}}) {
            if (inPalace(x + dx, y + dy, red)) add(x, y, x + dx, y + dy);
          }
          break;
        case 'b':
          for (auto [dx, dy] : {std::pair{2, 2}, {-2, 2}, {2, -2}, {-2, -2}}) {
            const int tx = x + dx, ty = y + dy;
            // The midpoint of the two-step diagonal must be empty, and the target may not cross
            // the river. The bounds test comes first, since it also keeps the midpoint index
            // valid.
            if (inside(tx, ty) && ownHalf(ty, red) && b.grid[y + dy / 2][x + dx / 2] == '.') add(x, y, tx, ty);
          }
          break;
        case 'n':
          for (auto [dx, dy] : {std::pair{1, 2}, {-1, 2}, {1, -2}, {-1, -2}, {2, 1}, {-2, 1}, {2, -1}, {-2, -1}}) {
            // The blocking square lies one step along the longer leg: for a step of (1, -2) it is
            // (x, y - 1), whatever stands beside it.
            const int lx = x + (std::abs(dx) == 2 ? dx / 2 : 0), ly = y + (std::abs(dy) == 2 ? dy / 2 : 0);
            if (inside(x + dx, y + dy) && b.grid[ly][lx] == '.') add(x, y, x + dx, y + dy);
          }
          break;
        case 'r':
        case 'c':
          for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            int tx = x + dx, ty = y + dy;
            while (inside(tx, ty) && b.grid[ty][tx] == '.') {
              out.push_back({x, y, tx, ty});
              tx += dx;
              ty += dy;
            }
            // Past the loop, (tx, ty) is the first piece met or off the grid. A rook may take that
            // piece; a cannon uses it as the screen and looks for the next one beyond.
            if (!inside(tx, ty)) continue;
            if ((c | 0x20) == 'r') {
              add(x, y, tx, ty);
              continue;
            }
            tx += dx;
            ty += dy;
            while (inside(tx, ty) && b.grid[ty][tx] == '.') {
              tx += dx;
              ty += dy;
            }
            if (inside(tx, ty) && !own(b.grid[ty][tx])) add(x, y, tx, ty);
          }
          break;
        case 'p': {
          const int dy = red ? -1 : 1;
          add(x, y, x, y + dy);
          // Judged by the row the pawn stands on before moving: a red pawn on row 5 may only
          // advance to row 4, and from there may also step sideways.
          if (!ownHalf(y, red)) {
            add(x, y, x - 1, y);
            add(x, y, x + 1, y);
          }
          break;
        }
        default:
          break;
      }
    }
  }
  return out;
}

// The side's king can be taken by a reply, or stands on an open file facing the other king.
inline bool kingInDanger(const Board& b, bool red) {
  int kx = -1, ky = -1, ox = -1, oy = -1;
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 9; ++x) {
      if (b.grid[y][x] == (red ? 'K' : 'k')) kx = x, ky = y;
      if (b.grid[y][x] == (red ? 'k' : 'K')) ox = x, oy = y;
    }
  }
  // A board without this king reports no danger. A missing enemy king leaves ox at -1, which
  // cannot equal kx.
  if (kx < 0) return false;
  if (ox == kx) {
    bool open = true;
    // Looks only at the squares strictly between the kings.
    for (int y = std::min(ky, oy) + 1; y < std::max(ky, oy); ++y) open = open && b.grid[y][kx] == '.';
    if (open) return true;
  }
  // Uses moves not filtered for legality, because a piece gives check even when moving it would
  // expose its own king.
  for (const Move& m : pseudoMoves(b, !red)) {
    if (m.x1 == kx && m.y1 == ky) return true;
  }
  return false;
}

// Works on a copy, so callers need no undo; the move is not validated.
inline Board play(const Board& b, const Move& m) {
  Board n = b;
  n.grid[m.y1][m.x1] = n.grid[m.y0][m.x0];
  n.grid[m.y0][m.x0] = '.';
  n.redToMove = !b.redToMove;
  return n;
}

inline std::vector<Move> legalMoves(const Board& b) {
  std::vector<Move> out;
  for (const Move& m : pseudoMoves(b, b.redToMove)) {
    // The king tested is the mover's, although play has already passed the turn to the other side.
    if (!kingInDanger(play(b, m), b.redToMove)) out.push_back(m);
  }
  return out;
}

inline std::uint64_t perft(const Board& b, int depth) {
  const auto moves = legalMoves(b);
  // Counts the last ply from the list without playing it. Depth must be at least 1, as 0 would
  // step past this stopping test.
  if (depth == 1) return moves.size();
  std::uint64_t n = 0;
  for (const Move& m : moves) n += perft(play(b, m), depth - 1);
  return n;
}

inline Move fromLibrary(int move) {
  // Removes the offset of 4 that fromSquares adds to both file and rank.
  return {FILE_X(SRC(move)) - 4, RANK_Y(SRC(move)) - 4, FILE_X(DST(move)) - 4, RANK_Y(DST(move)) - 4};
}

}  // namespace ref

// The legal moves of a library position, in the reference's terms.
template <class P>
std::set<ref::Move> libraryLegalMoves(P& p) {
  std::set<ref::Move> out;
  MoveList list;
  p.GenerateMoves(list);
  for (int m : list) {
    // Generated moves may still be illegal; MakeMove refuses those, and only an accepted move is
    // undone.
    if (p.MakeMove(m)) {
      out.insert(ref::fromLibrary(m));
      // The two position types take different arguments for undoing, so the branch is chosen at
      // compile time and the unsuitable call is never instantiated.
      if constexpr (std::is_same_v<P, Position>) {
        p.UndoMakeMove(m);
      } else {
        p.UndoMakeMove();
      }
    }
  }
  return out;
}

}  // namespace xiangqi::test
