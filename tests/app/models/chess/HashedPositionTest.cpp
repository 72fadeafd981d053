/*
 * Tests the position class that keeps a hash key and a list of the moves made. The key words are
 * first checked against a separately written RC4, and the incremental key is then compared with
 * one rebuilt from the board during random play. The other tests use the move list: repetition and
 * perpetual check, null moves, take-backs and the limit on its length. Capture generation and
 * mirroring are compared with results derived from full move generation.
 */
#include <gtest/gtest.h>

#include <random>

#include "tests/app/models/chess/XiangqiTestSupport.h"

namespace xiangqi {
namespace {

using test::mv;
using test::sq;

// A textbook RC4 with a one-byte zero key (every all-zero key gives the same schedule).
std::vector<std::uint8_t> referenceRc4(std::size_t n) {
  std::uint8_t s[256];
  for (int i = 0; i < 256; ++i) s[i] = static_cast<std::uint8_t>(i);
  const std::uint8_t key[1] = {0};
  int j = 0;
  for (int i = 0; i < 256; ++i) {
    j = (j + s[i] + key[i % 1]) % 256;
    std::swap(s[i], s[j]);
  }
  std::vector<std::uint8_t> out;
  int a = 0, b = 0;
  while (out.size() < n) {
    a = (a + 1) % 256;
    b = (b + s[a]) % 256;
    std::swap(s[a], s[b]);
    out.push_back(s[(s[a] + s[b]) % 256]);
  }
  return out;
}

TEST(HashedPosition, KeyStreamIsRc4OfAZeroKey) {
  const auto expected = referenceRc4(4096);
  RC4KeyStream rc4;
  for (std::size_t i = 0; i < 1024; ++i) ASSERT_EQ(rc4.NextByte(), expected[i]) << i;
  rc4.InitZero();
  const std::uint32_t first = rc4.NextLong();
  // InitZero restarts the stream, so the first long is made of bytes 0 to 3, lowest byte first.
  // The cast keeps a top byte of 128 or more from overflowing int in the shift.
  EXPECT_EQ(first, expected[0] | expected[1] << 8 | expected[2] << 16 | static_cast<std::uint32_t>(expected[3]) << 24);

  // The tables take the stream in order: Player, then rows 1 to 14, squares 1 to 256.
  const ZobristTables& z = InitZobrist();
  // Word n starts at byte 4n. Each table entry takes three words (key, lock 0, lock 1): Player has
  // words 0 to 2, square 1 of row 1 has 3 to 5, and square 2 ends with word 8.
  auto word = [&](std::size_t index) {
    return expected[4 * index] | expected[4 * index + 1] << 8 | expected[4 * index + 2] << 16 |
           static_cast<std::uint32_t>(expected[4 * index + 3]) << 24;
  };
  EXPECT_EQ(z.Player.dwKey, word(0));
  EXPECT_EQ(z.Player.dwLock0, word(1));
  EXPECT_EQ(z.Player.dwLock1, word(2));
  EXPECT_EQ(z.Table[1][1].dwKey, word(3));
  EXPECT_EQ(z.Table[1][2].dwLock1, word(8));
  // A second call must hand back the same tables, since keys are comparable only when built from
  // the same words.
  EXPECT_EQ(&InitZobrist(), &z);
}

// Rebuilds the key from the board alone. Red pieces 8 to 14 use rows 1 to 7 and black pieces 16 to
// 22 use rows 8 to 14, which closes the gap at 15. The Player word is mixed in only when black is
// to move.
RC4Struct keyFromScratch(const HashedPosition& p) {
  const ZobristTables& z = InitZobrist();
  RC4Struct k;
  for (int s = 1; s <= 256; ++s) {
    const int pc = p.ucpcSquares[s];
    if (pc != 0) k.Xor(z.Table[pc < 16 ? pc - 7 : pc - 8][s]);
  }
  if (p.sdPlayer == 1) k.Xor(z.Player);
  return k;
}

TEST(HashedPosition, StartupAndTheKeyInvariant) {
  HashedPosition p;
  p.Startup();
  // The list counts the starting entry, so a position without moves has nMoveNum 1 and the first
  // move is stored at index 1.
  EXPECT_EQ(p.nMoveNum, 1);
  EXPECT_FALSE(p.mvsList[0].ucbCheck);
  EXPECT_FALSE(p.InCheck());
  EXPECT_EQ(p.RepStatus(), 0);
  EXPECT_EQ(p.status, 1);
  EXPECT_EQ(p.zobr, keyFromScratch(p));
  const RC4Struct before = p.zobr;
  p.ChangeSide();
  EXPECT_NE(p.zobr, before);
  p.ChangeSide();
  EXPECT_EQ(p.zobr, before);

  std::mt19937 rng(3);
  for (int ply = 0; ply < 120; ++ply) {
    MoveList list;
    p.GenerateMoves(list);
    std::vector<int> legal;
    for (int m : list) {
      // MakeMove returns false for a generated move that may not be played, and only a move that
      // was made is taken back.
      if (p.MakeMove(m)) {
        legal.push_back(m);
        p.UndoMakeMove();
      }
    }
    if (legal.empty()) break;
    ASSERT_TRUE(p.MakeMove(legal[std::uniform_int_distribution<std::size_t>(0, legal.size() - 1)(rng)]));
    ASSERT_EQ(p.zobr, keyFromScratch(p)) << ply;
    ASSERT_EQ(p.InCheck(), p.Checked());
  }
  // Taking every move back returns to the start, key and counters included.
  while (p.nMoveNum > 1) p.UndoMakeMove();
  HashedPosition fresh;
  fresh.Startup();
  EXPECT_EQ(p.ucpcSquares, fresh.ucpcSquares);
  EXPECT_EQ(p.zobr, fresh.zobr);
  EXPECT_EQ(p.vlWhite, fresh.vlWhite);
  EXPECT_EQ(p.vlBlack, fresh.vlBlack);
  EXPECT_EQ(p.nDistance, 0);
  EXPECT_EQ(p.sdPlayer, 0);
}

void play(HashedPosition& p, std::initializer_list<int> moves) {
  // A fatal assertion leaves only this helper, so the calling test goes on with the moves made so
  // far.
  for (int m : moves) ASSERT_TRUE(p.MakeMove(m)) << m;
}

TEST(HashedPosition, RepetitionTable) {
  {
    // Each side's rook goes out and back.
    HashedPosition p;
    p.Startup();
    play(p, {mv("a0", "a1"), mv("a9", "a8"), mv("a1", "a0")});
    EXPECT_EQ(p.RepStatus(), 0);
    // The fourth move brings back the starting board with red to move, which is the first
    // repetition.
    play(p, {mv("a8", "a9")});
    EXPECT_EQ(p.RepStatus(), 1);
    EXPECT_EQ(p.RepValue(1), -20) << "a draw, even distance";
    EXPECT_EQ(p.RepStatus(2), 0) << "only once so far";
    // Marking the moves as checks gives the perpetual-check bits.
    struct Flags {
      bool own, opp;
      int status;
    };
    // Red made moves 1 and 3 and is to move again, so those are its own and 2 and 4 are the
    // opponent's. The status is 1 for a repetition, plus 2 if the own side always checked, plus 4
    // if the opponent did.
    for (const Flags f : {Flags{true, false, 3}, Flags{false, true, 5}, Flags{true, true, 7}}) {
      p.mvsList[1].ucbCheck = p.mvsList[3].ucbCheck = f.own;
      p.mvsList[2].ucbCheck = p.mvsList[4].ucbCheck = f.opp;
      EXPECT_EQ(p.RepStatus(), f.status);
    }
    // The distance is 4 after four moves. Checking perpetually counts as a loss, 4 - 9900 = -9896,
    // and suffering it as a win, 9896. When both sides do it, the result is a draw again.
    EXPECT_EQ(p.RepValue(3), 4 - 9900);
    EXPECT_EQ(p.RepValue(5), 9900 - 4);
    EXPECT_EQ(p.RepValue(7), -20);
  }
  {
    // Red's rook checks on every move while the black king steps aside and back.
    HashedPosition p;
    test::loadFen(p, "5k3/R8/9/9/9/9/9/9/9/3K5 w");
    play(p, {mv("a8", "a9"), mv("f9", "f8"), mv("a9", "a8"), mv("f8", "f9")});
    EXPECT_EQ(p.RepStatus(), 3);
  }
  {
    // Black's rook checks on every move; red, to move, suffers them.
    HashedPosition p;
    test::loadFen(p, "3k5/9/9/9/9/9/9/9/r4K3/9 w");
    play(p, {mv("f1", "f0"), mv("a1", "a0"), mv("f0", "f1"), mv("a0", "a1")});
    EXPECT_EQ(p.RepStatus(), 5);
  }
  {
    // A capture or a pass inside the cycle ends the walk.
    HashedPosition p;
    p.Startup();
    play(p, {mv("a0", "a1"), mv("a9", "a8")});
    // Two passes in a row give the turn back to red, so the rooks can go home and the board does
    // repeat.
    ASSERT_TRUE(p.NullMove());
    ASSERT_TRUE(p.NullMove());
    play(p, {mv("a1", "a0"), mv("a8", "a9")});
    EXPECT_EQ(p.RepStatus(), 0);
    HashedPosition q;
    test::loadFen(q, "3k5/9/9/9/9/9/p8/9/9/R3K4 w");
    play(q, {mv("a0", "a3"), mv("d9", "d8"), mv("a3", "a0"), mv("d8", "d9")});
    EXPECT_EQ(q.RepStatus(), 0) << "the rook took the pawn";
  }
}

TEST(HashedPosition, NullMoveAndItsGuard) {
  HashedPosition p;
  p.Startup();
  const RC4Struct key = p.zobr;
  ASSERT_TRUE(p.NullMove());
  EXPECT_EQ(p.sdPlayer, 1);
  EXPECT_EQ(p.nMoveNum, 2);
  EXPECT_EQ(p.nDistance, 1);
  EXPECT_FALSE(p.InCheck());
  p.UndoNullMove();
  EXPECT_EQ(p.zobr, key);
  EXPECT_EQ(p.nMoveNum, 1);
  EXPECT_EQ(p.nDistance, 0);
  EXPECT_TRUE(p.NullOkay());
  test::loadFen(p, "3k5/9/9/9/9/9/9/9/9/R2K5 w");  // a rook and a king: about 200
  EXPECT_FALSE(p.NullOkay());
  test::loadFen(p, "3k5/9/9/9/9/9/9/9/9/RR1K5 w");
  EXPECT_GT(p.vlWhite, 400);
  EXPECT_TRUE(p.NullOkay());
}

TEST(HashedPosition, CaptureOnlyGeneration) {
  HashedPosition p;
  p.Startup();
  MoveList captures;
  p.GenerateMoves(captures, true);
  std::set<int> got(captures.begin(), captures.end());
  // Each cannon jumps the black cannon on its file and takes the knight behind it.
  EXPECT_EQ(got, (std::set<int>{mv("b2", "b9"), mv("h2", "h9")}));

  // In random positions the captures are exactly the generated moves onto an opponent's piece.
  std::mt19937 rng(11);
  for (int ply = 0; ply < 200; ++ply) {
    MoveList all, only;
    p.GenerateMoves(all);
    p.GenerateMoves(only, true);
    std::vector<int> expected;
    for (int m : all) {
      if ((p.ucpcSquares[DST(m)] & OPP_SIDE_TAG(p.sdPlayer)) != 0) expected.push_back(m);
    }
    // Vectors are compared, not sets, so capture generation must also keep the order of full
    // generation.
    ASSERT_EQ(std::vector<int>(only.begin(), only.end()), expected) << ply;
    std::vector<int> legal;
    for (int m : all) {
      if (p.MakeMove(m)) {
        legal.push_back(m);
        p.UndoMakeMove();
      }
    }
    if (legal.empty()) break;
    // A full list refuses further moves, so the history is dropped first and the game goes on from
    // the same board.
    if (p.moveListFull()) p.SetIrrev();
    p.MakeMove(legal[std::uniform_int_distribution<std::size_t>(0, legal.size() - 1)(rng)]);
  }
}

TEST(HashedPosition, MirrorKeepsTheStartAndMirrorsTheMoves) {
  HashedPosition start, mirrored;
  start.Startup();
  start.Mirror(mirrored);
  EXPECT_EQ(mirrored.ucpcSquares, start.ucpcSquares);
  EXPECT_EQ(mirrored.zobr, start.zobr);
  EXPECT_EQ(mirrored.nMoveNum, 1);

  HashedPosition p;
  test::loadFen(p, "3akab2/9/4b4/p3p3p/2p3n2/2P1c1P2/P3P3P/4C4/4A4/2BAK1B2 b");
  HashedPosition m, back;
  p.Mirror(m);
  m.Mirror(back);
  EXPECT_EQ(back.ucpcSquares, p.ucpcSquares);
  EXPECT_EQ(back.zobr, p.zobr);
  EXPECT_EQ(m.sdPlayer, 1);
  EXPECT_EQ(m.Evaluate(), p.Evaluate());
  std::set<test::ref::Move> mirroredMoves;
  // Reference files run from 0 to 8, so file x mirrors to 8 - x while the ranks stay.
  for (const auto& r : test::libraryLegalMoves(p)) mirroredMoves.insert({8 - r.x0, r.y0, 8 - r.x1, r.y1});
  EXPECT_EQ(test::libraryLegalMoves(m), mirroredMoves);
}

TEST(HashedPosition, TheMoveListIsBounded) {
  HashedPosition p;
  p.Startup();
  // Two knights go out and back, so the four moves can be repeated until the list itself stops
  // them.
  const int cycle[4] = {mv("b0", "c2"), mv("b9", "c7"), mv("c2", "b0"), mv("c7", "b9")};
  int made = 0;
  while (p.MakeMove(cycle[made % 4])) ++made;
  // The starting entry takes one place, which leaves kMaxMoves - 1 for moves.
  EXPECT_EQ(made, HashedPosition::kMaxMoves - 1);
  EXPECT_TRUE(p.moveListFull());
  const RC4Struct key = p.zobr;
  const Squares squares = p.ucpcSquares;
  EXPECT_FALSE(p.NullMove());
  EXPECT_EQ(p.zobr, key);
  EXPECT_EQ(p.ucpcSquares, squares);
  p.SetIrrev();
  // The refused move did not change the board, so the same step of the cycle is still the next
  // one.
  EXPECT_TRUE(p.MakeMove(cycle[made % 4])) << "a fresh list takes moves again";
  EXPECT_EQ(p.nMoveNum, 2);
}

}  // namespace
}  // namespace xiangqi
