/*
 * Generates moves, tests a single move and detects attacks on a board laid out in rows of 16
 * squares, with a margin around the playing area. A piece code is its side's tag plus its kind, so
 * one bit test tells the owner and a subtraction gives the kind. Generation and the single-move
 * test must agree on each piece's rule, because the search mixes generated moves with remembered
 * ones. Neither looks at the mover's king; the position classes do that with the attack test after
 * moving.
 */
#include "src/app/models/chess/xiangqi/Rules.h"

#include <cstring>

namespace xiangqi {
namespace {

// A target is open when it holds no piece of the moving side.
bool open(const Squares& s, int sq, int tag) { return (s[sq] & tag) == 0; }

// The square is not checked against the board or the palace here; that is left to the caller.
void target(const Squares& s, int from, int to, int tag, int oppTag, bool capturesOnly, MoveList& out) {
  if (!open(s, to, tag)) return;
  if (capturesOnly && (s[to] & oppTag) == 0) return;
  out.push(MOVE(from, to));
}

}  // namespace

void generatePieceMoves(const Squares& s, int sq, int side, bool capturesOnly, MoveList& out) {
  const int tag = SIDE_TAG(side), oppTag = OPP_SIDE_TAG(side);
  const int pc = s[sq];
  if ((pc & tag) == 0) return;
  switch (pc - tag) {
    case KING:
      for (int d : ccKingDelta) {
        if (IN_FORT(sq + d)) target(s, sq, sq + d, tag, oppTag, capturesOnly, out);
      }
      break;
    case ADVISOR:
      for (int d : ccAdvisorDelta) {
        if (IN_FORT(sq + d)) target(s, sq, sq + d, tag, oppTag, capturesOnly, out);
      }
      break;
    case BISHOP:
      for (int d : ccAdvisorDelta) {
        const int eye = sq + d;
        // The eye is the square jumped over and must be empty. Testing its half keeps the piece at
        // home: from the river bank the eye already lies across.
        if (IN_BOARD(eye) && HOME_HALF(eye, side) && s[eye] == 0) target(s, sq, eye + d, tag, oppTag, capturesOnly, out);
      }
      break;
    case KNIGHT:
      for (int i = 0; i < 4; ++i) {
        // A piece on the leg square blocks both jumps of that direction, so the two step tables
        // must keep matching order.
        if (s[sq + ccKingDelta[i]] != 0) continue;
        for (int d : ccKnightDelta[i]) {
          if (IN_BOARD(sq + d)) target(s, sq, sq + d, tag, oppTag, capturesOnly, out);
        }
      }
      break;
    case ROOK:
      for (int d : ccKingDelta) {
        int to = sq + d;
        for (; IN_BOARD(to) && s[to] == 0; to += d) {
          if (!capturesOnly) out.push(MOVE(sq, to));
        }
        // The slide ended at the margin or at the first piece, which can be taken if it is the
        // opponent's.
        if (IN_BOARD(to) && (s[to] & oppTag) != 0) out.push(MOVE(sq, to));
      }
      break;
    case CANNON:
      for (int d : ccKingDelta) {
        int to = sq + d;
        for (; IN_BOARD(to) && s[to] == 0; to += d) {
          if (!capturesOnly) out.push(MOVE(sq, to));
        }
        // Without a screen on this line there is nothing to capture.
        if (!IN_BOARD(to)) continue;
        // Steps over the screen, of either side, to the next piece, the only one that can be taken
        // in this direction.
        for (to += d; IN_BOARD(to) && s[to] == 0; to += d) {
        }
        if (IN_BOARD(to) && (s[to] & oppTag) != 0) out.push(MOVE(sq, to));
      }
      break;
    case PAWN: {
      const int fwd = SQUARE_FORWARD(sq, side);
      if (IN_BOARD(fwd)) target(s, sq, fwd, tag, oppTag, capturesOnly, out);
      // Sideways steps open up only after the river is crossed.
      if (AWAY_HALF(sq, side)) {
        for (int d : {-1, 1}) {
          if (IN_BOARD(sq + d)) target(s, sq, sq + d, tag, oppTag, capturesOnly, out);
        }
      }
      break;
    }
    default:
      break;
  }
}

void generateAllMoves(const Squares& s, int side, bool capturesOnly, MoveList& out) {
  for (int sq = 1; sq <= 256; ++sq) generatePieceMoves(s, sq, side, capturesOnly, out);
}

// Answers for one move without generating the rest, which lets the search try a killer cheaply.
bool legalMove(const Squares& s, int side, int mv) {
  if (mv < 0 || mv >= kMaxMove) return false;
  const int src = SRC(mv), dst = DST(mv);
  if (!IN_BOARD(src) || !IN_BOARD(dst)) return false;
  const int tag = SIDE_TAG(side);
  const int pc = s[src];
  if ((pc & tag) == 0) return false;
  if ((s[dst] & tag) != 0) return false;
  switch (pc - tag) {
    case KING: return IN_FORT(dst) && KING_SPAN(src, dst);
    case ADVISOR: return IN_FORT(dst) && ADVISOR_SPAN(src, dst);
    case BISHOP: return SAME_HALF(src, dst) && BISHOP_SPAN(src, dst) && s[BISHOP_PIN(src, dst)] == 0;
    case KNIGHT: {
      const int pin = KNIGHT_PIN(src, dst);
      // A pin equal to the source marks a span that is no knight's move.
      return pin != src && s[pin] == 0;
    }
    case ROOK:
    case CANNON: {
      int step;
      if (SAME_RANK(src, dst)) {
        step = dst < src ? -1 : 1;
      } else if (SAME_FILE(src, dst)) {
        step = dst < src ? -16 : 16;
      } else {
        return false;
      }
      int sq = src + step;
      while (sq != dst && s[sq] == 0) sq += step;
      // The way is clear: both kinds may enter an empty square, but only the rook captures without
      // a screen.
      if (sq == dst) return s[dst] == 0 || pc - tag == ROOK;
      // The walk stopped at a screen. With the screen at src+2 and the target at src+5, the second
      // walk reaches the target and the capture stands; another piece at src+4 would stop it
      // short.
      if (s[dst] != 0 && pc - tag == CANNON) {
        sq += step;
        while (sq != dst && s[sq] == 0) sq += step;
        return sq == dst;
      }
      return false;
    }
    case PAWN:
      // A side step stays on its rank, so testing the target's half is the same as testing the
      // source's.
      if (AWAY_HALF(dst, side) && (dst == src - 1 || dst == src + 1)) return true;
      return dst == SQUARE_FORWARD(src, side);
    default:
      return false;
  }
}

// Looks outward from the king for each kind of attacker, which is far cheaper than generating the
// opponent's moves.
bool checked(const Squares& s, int side) {
  const int tag = SIDE_TAG(side), oppTag = OPP_SIDE_TAG(side);
  // Squares 1 to 256 in order: a position set up by hand may have its king anywhere. One
  // byte search over the array, as quick as looking in the palace alone.
  const void* found = std::memchr(&s[1], tag + KING, 256);
  if (found == nullptr) return false;
  const int king = static_cast<int>(static_cast<const std::uint8_t*>(found) - s.data());

  if (s[SQUARE_FORWARD(king, side)] == oppTag + PAWN) return true;
  if (s[king - 1] == oppTag + PAWN || s[king + 1] == oppTag + PAWN) return true;

  for (int i = 0; i < 4; ++i) {
    // The knight's leg is next to the knight, so seen from the king it is the diagonal neighbour.
    // With the king on k, knights on k+18 and k+33 are both blocked by a piece on k+17.
    if (s[king + ccAdvisorDelta[i]] != 0) continue;
    for (int d : ccKnightCheckDelta[i]) {
      if (s[king + d] == oppTag + KNIGHT) return true;
    }
  }

  for (int d : ccKingDelta) {
    int sq = king + d;
    while (IN_BOARD(sq) && s[sq] == 0) sq += d;
    if (!IN_BOARD(sq)) continue;
    // The first piece on the line attacks if it is a rook or the other king.
    if (s[sq] == oppTag + ROOK || s[sq] == oppTag + KING) return true;
    // Whatever that first piece was, it serves as the screen for a cannon standing next behind it.
    for (sq += d; IN_BOARD(sq) && s[sq] == 0; sq += d) {
    }
    if (IN_BOARD(sq) && s[sq] == oppTag + CANNON) return true;
  }
  return false;
}

}  // namespace xiangqi
