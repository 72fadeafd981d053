/*
 * Tests the rules of the game from the bottom up. Square arithmetic and lookup tables are checked
 * against plain file and rank geometry. Move generation, check and mate are then compared with a
 * separate reference implementation, by counting move trees and by playing random games. Tables of
 * hand-written positions pin single rules, and others cover moves off the board and kings outside
 * their palace. Position and HashedPosition run through many of the same cases; the first is given
 * the move to take back, while the second remembers it.
 */
#include <gtest/gtest.h>

#include <random>

#include "tests/app/models/chess/XiangqiTestSupport.h"

namespace xiangqi {
namespace {

using test::mv;
using test::sq;

TEST(XiangqiBoard, HalfTurnAndMirrorMapTheBoardOntoItself) {
  // Squares are numbered 1 to 256 in rows of 16, and the playing board covers files 4 to 12 and
  // ranks 4 to 13 inside that grid.
  int onBoard = 0;
  for (int s = 1; s <= 256; ++s) {
    EXPECT_EQ(SQUARE_FLIP(SQUARE_FLIP(s)), s);
    // Mirroring takes file x to 16 - x, which for file 16 would be file 0, outside the grid.
    if (FILE_X(s) < 16) {
      EXPECT_EQ(MIRROR_SQUARE(MIRROR_SQUARE(s)), s) << "file 16 has no mirror file";
    }
    EXPECT_EQ(SQUARE_FLIP(s), COORD_XY(FILE_FLIP(FILE_X(s)), RANK_FLIP(RANK_Y(s)))) << s;
    if (!IN_BOARD(s)) continue;
    ++onBoard;
    EXPECT_TRUE(IN_BOARD(SQUARE_FLIP(s))) << s;
    EXPECT_TRUE(IN_BOARD(MIRROR_SQUARE(s))) << s;
    EXPECT_EQ(IN_FORT(s), IN_FORT(SQUARE_FLIP(s)));
    EXPECT_EQ(IN_FORT(s), IN_FORT(MIRROR_SQUARE(s)));
  }
  // Nine files by ten ranks.
  EXPECT_EQ(onBoard, 90);
  // Square 56 is e9 and its half turn 200 is e0. Square 52 is the corner a9 and goes to 204, the
  // opposite corner i0.
  EXPECT_EQ(SQUARE_FLIP(56), 200);
  EXPECT_EQ(SQUARE_FLIP(52), 204);
  EXPECT_EQ(FILE_X(MIRROR_SQUARE(COORD_XY(4, 7))), 12);
  EXPECT_EQ(MIRROR_SQUARE(56), 56);
  // The start position is its own mirror, and its half turn swaps the colours.
  for (int s = 1; s <= 256; ++s) {
    EXPECT_EQ(cucpcStartup[MIRROR_SQUARE(s)], cucpcStartup[s]) << s;
    const int pc = cucpcStartup[s];
    if (pc != 0) {
      // Red pieces are 8 plus the kind and black ones 16 plus the kind, so swapping colours adds
      // or takes away 8.
      EXPECT_EQ(cucpcStartup[SQUARE_FLIP(s)], pc < 16 ? pc + 8 : pc - 8) << s;
    }
  }
  EXPECT_EQ(sq("e0"), 200);
  EXPECT_EQ(sq("e9"), 56);
  EXPECT_EQ(cucpcStartup[sq("a0")], 8 + ROOK) << "file a is at red's left";
}

TEST(XiangqiBoard, RuleTablesFollowTheGeometry) {
  int forts = 0;
  for (int s = 1; s <= 256; ++s) forts += IN_FORT(s) ? 1 : 0;
  // Two palaces of three by three squares.
  EXPECT_EQ(forts, 18);
  // Squares 0 and 257 lie just outside the grid, and the lookup must answer false for them.
  EXPECT_FALSE(IN_BOARD(0));
  EXPECT_FALSE(IN_BOARD(257));
  for (int a = 1; a <= 256; ++a) {
    if (!IN_BOARD(a)) continue;
    for (int b = 1; b <= 256; ++b) {
      if (!IN_BOARD(b)) continue;
      const int df = FILE_X(b) - FILE_X(a), dr = RANK_Y(b) - RANK_Y(a);
      EXPECT_EQ(KING_SPAN(a, b), std::abs(df) + std::abs(dr) == 1);
      EXPECT_EQ(ADVISOR_SPAN(a, b), std::abs(df) == 1 && std::abs(dr) == 1);
      EXPECT_EQ(BISHOP_SPAN(a, b), std::abs(df) == 2 && std::abs(dr) == 2);
      const bool knight = (std::abs(df) == 2 && std::abs(dr) == 1) || (std::abs(df) == 1 && std::abs(dr) == 2);
      // The leg is the square next to the start along the longer part of the jump. From e0 (200)
      // to 169, one file right and two ranks up, it is 184, which is e1. For a pair that is no
      // knight's move, KNIGHT_PIN gives the start square itself, which callers can take as the
      // sign of no knight move.
      const int leg = !knight ? a : std::abs(df) == 2 ? a + df / 2 : a + 16 * (dr / 2);
      EXPECT_EQ(KNIGHT_PIN(a, b), leg) << a << " " << b;
      if (BISHOP_SPAN(a, b)) {
        // The eye of the bishop is the square halfway along its diagonal.
        EXPECT_EQ(BISHOP_PIN(a, b), COORD_XY(FILE_X(a) + df / 2, RANK_Y(a) + dr / 2));
      }
    }
  }
  const int king = sq("e0");
  for (int i = 0; i < 4; ++i) {
    // For a knight leaving this square, the leg is one of the four straight neighbours. Some jumps
    // from e0 end below the board, and the pin must come out right there too.
    for (int d : ccKnightDelta[i]) EXPECT_EQ(KNIGHT_PIN(king, king + d), king + ccKingDelta[i]);
    // Here the knight attacks the king, so the leg lies beside the knight and diagonally next to
    // the king. A knight at king - 33 has its leg at king - 17. Swapping the arguments of
    // KNIGHT_PIN would give the wrong square.
    for (int d : ccKnightCheckDelta[i]) EXPECT_EQ(KNIGHT_PIN(king + d, king), king + ccAdvisorDelta[i]);
  }
}

TEST(XiangqiPosition, StartupScoresBothSidesAlike) {
  Position p;
  p.Startup();
  EXPECT_EQ(p.sdPlayer, 0);
  EXPECT_EQ(p.vlWhite, p.vlBlack);
  // With equal scores on both sides, the 3 that remains is a bonus for the side to move.
  EXPECT_EQ(p.Evaluate(), 3);
  EXPECT_EQ(p.status, 1);
  EXPECT_EQ(p.winSd, -1);
  EXPECT_FALSE(p.Checked());
  HashedPosition h;
  h.Startup();
  EXPECT_EQ(h.vlWhite, p.vlWhite);
  EXPECT_EQ(h.vlBlack, p.vlBlack);
  EXPECT_EQ(h.Evaluate(), 3);
  // Position values are left-right symmetric: a lone piece scores the same on mirrored squares.
  for (int kind = 0; kind < 7; ++kind) {
    for (int s = 1; s <= 256; ++s) {
      if (IN_BOARD(s)) {
        EXPECT_EQ(cucvlPiecePos[kind][s], cucvlPiecePos[kind][MIRROR_SQUARE(s)]);
      }
    }
  }
}

// Counts the move sequences of the given length, dropping generated moves that MakeMove refuses.
// The depth must be at least 1, because the count stops only at exactly 1. Each level needs its
// own list, as the deeper calls generate moves while this one is still being walked.
template <class P>
std::uint64_t perft(P& p, int depth) {
  MoveList list;
  p.GenerateMoves(list);
  std::uint64_t n = 0;
  for (int m : list) {
    if (!p.MakeMove(m)) continue;
    n += depth == 1 ? 1 : perft(p, depth - 1);
    // The two classes take back moves with different signatures, so the branch is chosen at
    // compile time and the call that does not fit P is never compiled.
    if constexpr (std::is_same_v<P, Position>) {
      p.UndoMakeMove(m);
    } else {
      p.UndoMakeMove();
    }
  }
  return n;
}

// Openings, middle games with pawns across the river, checks and cannon screens.
const char* const kPerftFens[] = {
    test::kStartFen,
    "r1bakab1r/9/1cn3nc1/p1p1p1p1p/9/2P6/P3P1P1P/1CN3NC1/9/R1BAKAB1R w",
    "3akab2/9/4b4/p3p3p/2p3n2/2P1c1P2/P3P3P/4C4/4A4/2BAK1B2 b",
    "4k4/4a4/3a5/9/2n1R4/9/9/4c4/4p4/3K5 w",
    "2bak4/4a4/4b4/4C4/9/9/9/9/4p4/3K5 w",
};

TEST(XiangqiPosition, PerftMatchesTheReferenceForBothPositionClasses) {
  for (const char* fen : kPerftFens) {
    Position p = test::positionFromFen(fen);
    HashedPosition h;
    test::loadFen(h, fen);
    // The reference starts from the squares the library has loaded, so a difference in the counts
    // points to the move rules and not to the reading of the FEN.
    const test::ref::Board b = test::ref::fromSquares(p.ucpcSquares, p.sdPlayer);
    for (int depth = 1; depth <= 3; ++depth) {
      const std::uint64_t expected = test::ref::perft(b, depth);
      EXPECT_EQ(perft(p, depth), expected) << fen << " depth " << depth;
      EXPECT_EQ(perft(h, depth), expected) << fen << " depth " << depth;
    }
  }
}

TEST(XiangqiPosition, PerftFourOfTheStartPosition) {
  Position p;
  p.Startup();
  HashedPosition h;
  h.Startup();
  const std::uint64_t expected = test::ref::perft(test::ref::fromSquares(p.ucpcSquares, 0), 4);
  EXPECT_EQ(perft(p, 4), expected);
  EXPECT_EQ(perft(h, 4), expected);
}

// The parts of a position that a made and undone move, or a refused one, must leave as they were.
// The comparison is member by member, so a field added here is compared without further changes.
struct Snapshot {
  Squares squares;
  int side, white, black, distance;
  bool operator==(const Snapshot&) const = default;
};
Snapshot snap(const Position& p) { return {p.ucpcSquares, p.sdPlayer, p.vlWhite, p.vlBlack, p.nDistance}; }

// Random games: at every position both classes agree with the reference on the legal moves,
// the check and the mate, and a made and undone move restores everything.
TEST(XiangqiPosition, RandomGamesAgreeWithTheReference) {
  // The constant seed repeats the same games on every run with one standard library. Another
  // library may pick other moves, as the standard does not fix how the distribution draws its
  // numbers.
  std::mt19937 rng(7);
  for (int game = 0; game < 40; ++game) {
    Position p;
    p.Startup();
    HashedPosition h;
    h.Startup();
    for (int ply = 0; ply < 150; ++ply) {
      const test::ref::Board b = test::ref::fromSquares(p.ucpcSquares, p.sdPlayer);
      const auto refMoves = test::ref::legalMoves(b);
      // The set puts the moves in a defined order, so both the comparison and the random pick
      // below do not depend on the order of generation.
      const std::set<test::ref::Move> expected(refMoves.begin(), refMoves.end());
      const Snapshot before = snap(p);
      const auto hashBefore = h.zobr;
      ASSERT_EQ(test::libraryLegalMoves(p), expected) << "game " << game << " ply " << ply;
      ASSERT_EQ(test::libraryLegalMoves(h), expected) << "game " << game << " ply " << ply;
      // Listing the legal moves tries them on the position itself, so the state must be back to
      // what it was.
      ASSERT_EQ(snap(p), before);
      ASSERT_EQ(h.zobr, hashBefore);
      ASSERT_EQ(h.ucpcSquares, p.ucpcSquares);
      EXPECT_EQ(p.Checked(), test::ref::kingInDanger(b, b.redToMove));
      EXPECT_EQ(p.IsMate(), expected.empty());
      EXPECT_EQ(h.IsMate(), expected.empty());
      // Without a legal move the game is over, and the pick below needs at least one.
      if (expected.empty()) break;
      auto it = expected.begin();
      std::advance(it, std::uniform_int_distribution<int>(0, static_cast<int>(expected.size()) - 1)(rng));
      // Reference coordinates start at 0 and count ranks from the top, while the grid has a
      // margin, hence the 4. File 0, rank 9 becomes COORD_XY(4, 13), which is square 196 or a0.
      const int m = MOVE(COORD_XY(it->x0 + 4, it->y0 + 4), COORD_XY(it->x1 + 4, it->y1 + 4));
      ASSERT_TRUE(p.LegalMove(m));
      ASSERT_TRUE(p.MakeMove(m));
      // Only the hashed position keeps a list that can fill up. Dropping its history leaves the
      // board equal to the other one.
      if (h.moveListFull()) h.SetIrrev();
      ASSERT_TRUE(h.MakeMove(m));
      EXPECT_EQ(h.vlWhite, p.vlWhite);
      EXPECT_EQ(h.vlBlack, p.vlBlack);
    }
  }
}

struct RuleCase {
  const char* name;
  const char* fen;
  int move;
  // LegalMove judges how the piece moves and what stands in its way, but not the safety of the own
  // king.
  bool legal;     // LegalMove
  // MakeMove also refuses a move that leaves the own king attacked or facing the other king. Cases
  // that are not legal have false here, and the test does not try to make them.
  bool makeable;  // MakeMove after a legal move
};

// Kings: red d0, black f9 unless the case needs others.
const RuleCase kRuleCases[] = {
    {"facing kings after the move", "4k4/9/9/9/9/9/9/9/4R4/4K4 w", mv("e1", "d1"), true, false},
    {"rook stays between the kings", "4k4/9/9/9/9/9/9/9/4R4/4K4 w", mv("e1", "e5"), true, true},
    {"cannon onto a piece with no screen", "5k3/4a4/4n4/9/4p4/9/9/4C4/9/3K5 w", mv("e2", "e5"), false, false},
    {"cannon over one screen", "5k3/4a4/4n4/9/4p4/9/9/4C4/9/3K5 w", mv("e2", "e7"), true, true},
    {"cannon over two screens", "5k3/4a4/4n4/9/4p4/9/9/4C4/9/3K5 w", mv("e2", "e8"), false, false},
    {"cannon to an empty square past a piece", "5k3/4a4/4n4/9/4p4/9/9/4C4/9/3K5 w", mv("e2", "e6"), false, false},
    {"cannon slide", "5k3/4a4/4n4/9/4p4/9/9/4C4/9/3K5 w", mv("e2", "e4"), true, true},
    {"rook takes the first piece", "5k3/4a4/4n4/9/4p4/9/9/4R4/9/3K5 w", mv("e2", "e5"), true, true},
    {"rook cannot pass a piece", "5k3/4a4/4n4/9/4p4/9/9/4R4/9/3K5 w", mv("e2", "e7"), false, false},
    {"rook off its lines", "5k3/9/9/9/9/9/9/4R4/9/3K5 w", mv("e2", "f3"), false, false},
    {"bishop with its eye blocked", "5k3/9/9/9/9/9/9/9/3N5/2B1K4 w", mv("c0", "e2"), false, false},
    {"bishop step", "5k3/9/9/9/9/9/9/9/9/2B1K4 w", mv("c0", "e2"), true, true},
    {"bishop across the river", "5k3/9/9/9/9/2B6/9/9/9/4K4 w", mv("c4", "e6"), false, false},
    {"advisor out of the palace", "5k3/9/9/9/9/9/9/9/9/3AK4 w", mv("d0", "c1"), false, false},
    {"advisor in the palace", "5k3/9/9/9/9/9/9/9/9/3AK4 w", mv("d0", "e1"), true, true},
    {"king out of the palace", "5k3/9/9/9/9/9/9/9/9/3K5 w", mv("d0", "c0"), false, false},
    {"king two steps", "5k3/9/9/9/9/9/9/9/9/3K5 w", mv("d0", "d2"), false, false},
    {"knight over a blocked leg", "5k3/9/9/9/9/9/9/9/1P7/1N1K5 w", mv("b0", "a2"), false, false},
    {"knight over the other blocked leg", "5k3/9/9/9/9/9/9/9/1P7/1N1K5 w", mv("b0", "c2"), false, false},
    {"knight over an open leg", "5k3/9/9/9/9/9/9/9/1P7/1N1K5 w", mv("b0", "d1"), true, true},
    {"pawn backwards", "5k3/9/9/9/4P4/9/9/9/9/3K5 w", mv("e5", "e4"), false, false},
    {"pawn sideways across the river", "5k3/9/9/9/4P4/9/9/9/9/3K5 w", mv("e5", "d5"), true, true},
    {"pawn sideways at home", "5k3/9/9/9/9/4P4/9/9/9/3K5 w", mv("e4", "d4"), false, false},
    {"onto an own piece", "5k3/9/9/9/9/9/9/9/9/3AK4 w", mv("d0", "e0"), false, false},
    {"a piece of the other side", "5k3/9/9/9/9/9/9/9/9/3K1r3 w", mv("f0", "f5"), false, false},
    {"from an empty square", "5k3/9/9/9/9/9/9/9/9/3K5 w", mv("e5", "e6"), false, false},
    {"moving into check", "5k3/9/9/9/9/9/9/9/r8/3K5 w", mv("d0", "d1"), true, false},
};

TEST(XiangqiPosition, RuleTable) {
  for (const RuleCase& c : kRuleCases) {
    Position p = test::positionFromFen(c.fen);
    HashedPosition h;
    test::loadFen(h, c.fen);
    EXPECT_EQ(p.LegalMove(c.move), c.legal) << c.name;
    EXPECT_EQ(h.LegalMove(c.move), c.legal) << c.name;
    if (!c.legal) continue;
    const Snapshot before = snap(p);
    EXPECT_EQ(p.MakeMove(c.move), c.makeable) << c.name;
    if (c.makeable) {
      p.UndoMakeMove(c.move);
    }
    // This runs after both outcomes: a made move has just been taken back, and a refused one must
    // have undone its own changes.
    EXPECT_EQ(snap(p), before) << c.name << ": a refused or undone move leaves the position as it was";
    const auto key = h.zobr;
    EXPECT_EQ(h.MakeMove(c.move), c.makeable) << c.name;
    if (c.makeable) h.UndoMakeMove();
    EXPECT_EQ(h.zobr, key) << c.name;
    EXPECT_EQ(h.nMoveNum, 1) << c.name;
  }
}

// Every kind tried towards the margin, and move numbers out of range: all refused.
TEST(XiangqiPosition, MovesOffTheBoardAreRefused) {
  struct OffCase {
    const char* fen;
    int src;
    int dst;
  };
  // Apart from the last pawn, which may not step sideways at home anyway, each step has the shape
  // the piece is allowed, so the margin alone has to stop it. The knight's a0 - 18, for example,
  // is two files left and one rank up, on file 2.
  const OffCase cases[] = {
      {"5k3/9/9/9/9/9/9/9/9/R2K5 w", sq("a0"), sq("a0") - 1},
      {"5k3/9/9/9/9/9/9/9/9/R2K5 w", sq("a0"), sq("a0") + 16},
      {"5k3/9/9/9/9/9/9/9/9/C2K5 w", sq("a0"), sq("a0") + 16},
      {"5k3/9/9/9/9/9/9/9/9/N2K5 w", sq("a0"), sq("a0") - 18},
      {"5k3/9/9/9/9/9/9/9/9/N2K5 w", sq("a0"), sq("a0") + 14},
      {"5k3/9/9/9/9/9/9/9/9/2B1K4 w", sq("c0"), sq("c0") + 30},
      {"5k3/9/9/9/P8/9/9/9/9/3K5 w", sq("a5"), sq("a5") - 1},
      {"5k3/9/9/9/9/9/9/9/9/3K4P w", sq("i0"), sq("i0") + 1},
  };
  for (const OffCase& c : cases) {
    Position p = test::positionFromFen(c.fen);
    HashedPosition h;
    test::loadFen(h, c.fen);
    EXPECT_FALSE(p.LegalMove(MOVE(c.src, c.dst))) << c.fen << " " << c.dst;
    EXPECT_FALSE(h.LegalMove(MOVE(c.src, c.dst))) << c.fen << " " << c.dst;
    EXPECT_FALSE(p.MakeMove(MOVE(c.src, c.dst))) << c.fen;
    EXPECT_FALSE(h.MakeMove(MOVE(c.src, c.dst))) << c.fen;
  }
  Position p;
  p.Startup();
  // The fourth number is a legal opening move raised by kMaxMove, so it must be refused for its
  // size even though a part of it makes sense.
  for (int bad : {-1, 0, kMaxMove, kMaxMove + mv("a0", "a1"), MOVE(0, sq("a1")), MOVE(sq("a0"), 0)}) {
    EXPECT_FALSE(p.LegalMove(bad)) << bad;
    EXPECT_FALSE(p.MakeMove(bad)) << bad;
  }
}

TEST(XiangqiPosition, MakeMoveRefusesASourceWithoutAPieceOfTheSideToMove) {
  Position p;
  p.Startup();
  HashedPosition h;
  h.Startup();
  const Snapshot before = snap(p);
  // An empty square and two black pieces with red to move. Both black moves would be playable on
  // black's turn; b7 to b0 even takes a knight over the cannon on b2.
  for (int m : {mv("e5", "e6"), mv("a9", "a8"), mv("b7", "b0")}) {
    EXPECT_FALSE(p.MakeMove(m)) << m;
    EXPECT_FALSE(h.MakeMove(m)) << m;
  }
  EXPECT_EQ(snap(p), before);
  EXPECT_EQ(h.nMoveNum, 1);
}

TEST(XiangqiPosition, PawnTargetsChecksAndMates) {
  struct PawnCase {
    const char* fen;
    const char* at;
    std::size_t targets;
  };
  // A pawn at home can only go forward, and across the river it also goes to both sides. On the
  // last rank the forward step is gone, which leaves one target in the corner and two elsewhere.
  const PawnCase pawns[] = {
      {"5k3/9/9/9/9/9/4P4/9/9/3K5 w", "e3", 1},
      {"5k3/9/9/9/4P4/9/9/9/9/3K5 w", "e5", 3},
      {"P4k3/9/9/9/9/9/9/9/9/3K5 w", "a9", 1},
      {"3k1P3/9/9/9/9/9/9/9/9/3K5 w", "f9", 2},
  };
  for (const PawnCase& c : pawns) {
    Position p = test::positionFromFen(c.fen);
    const auto moves = Position::getCanMoveData(p.ucpcSquares, sq(c.at), 0);
    ASSERT_TRUE(moves.has_value()) << c.fen;
    EXPECT_EQ(moves->size(), c.targets) << c.fen;
  }
  Position p;
  p.Startup();
  // A square without a piece of the given side yields no value at all, which is different from a
  // piece that has an empty list of targets.
  EXPECT_FALSE(Position::getCanMoveData(p.ucpcSquares, sq("e5"), 0).has_value()) << "empty square";
  EXPECT_FALSE(Position::getCanMoveData(p.ucpcSquares, sq("a9"), 0).has_value()) << "the other side's piece";
  EXPECT_FALSE(Position::getCanMoveData(p.ucpcSquares, 0, 0).has_value());

  Position noKing = test::positionFromFen("9/9/9/9/9/9/9/9/r8/R8 w");
  EXPECT_FALSE(noKing.Checked()) << "a side without a king is never in check";
  // The rook on a8 covers d8, and on e9 the king would face the red king along the open file, so
  // black has no move although it is not in check.
  Position stalemate = test::positionFromFen("3k5/R8/9/9/9/9/9/9/9/4K4 b");
  EXPECT_FALSE(stalemate.Checked());
  EXPECT_TRUE(stalemate.IsMate()) << "no move that keeps the king safe: stalemate loses";
  // The second rook, on a9, now gives check while the one on a8 still covers d8.
  Position mated = test::positionFromFen("R2k5/R8/9/9/9/9/9/9/9/4K4 b");
  EXPECT_TRUE(mated.Checked());
  EXPECT_TRUE(mated.IsMate());
  Position escape = test::positionFromFen("R2k5/9/9/9/9/9/9/9/9/4K4 b");
  EXPECT_FALSE(escape.IsMate()) << "d8 is free";
}

// The king is looked for on the whole board, not in its palace only, so a king set down
// anywhere is judged like the reference does.
TEST(XiangqiRules, TheAttackTestFindsAKingAnywhere) {
  const char* const fens[] = {
      "3k5/9/9/9/r3K4/9/9/9/9/9 w",   // red king across the river, a rook beside it
      "3k5/9/9/9/4K4/9/9/9/9/4r4 w",  // a rook on its file far below
      "9/9/9/9/1k7/9/9/9/1R7/4K4 b",  // black king out of its palace, the rook's file
      "9/9/9/9/1k7/9/9/9/R8/4K4 b",   // the same king, nothing on its lines
      "9/9/9/3n5/9/4K4/9/9/9/3k5 w",  // a knight's attack on a king off its palace
  };
  for (const char* fen : fens) {
    Position p = test::positionFromFen(fen);
    const test::ref::Board b = test::ref::fromSquares(p.ucpcSquares, p.sdPlayer);
    EXPECT_EQ(p.Checked(), test::ref::kingInDanger(b, b.redToMove)) << fen;
    HashedPosition h;
    test::loadFen(h, fen);
    EXPECT_EQ(h.Checked(), p.Checked()) << fen;
  }
  // These results are stated outright, so the test does not rest on agreement with the reference
  // alone.
  for (int i : {0, 1, 2, 4}) EXPECT_TRUE(test::positionFromFen(fens[i]).Checked()) << fens[i];
  EXPECT_FALSE(test::positionFromFen(fens[3]).Checked());
}

}  // namespace
}  // namespace xiangqi
