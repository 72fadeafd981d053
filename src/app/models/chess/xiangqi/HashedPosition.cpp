/*
 * Keeps board, running scores and key in step: every change of a square goes through AddPiece or
 * DelPiece, and every change of turn through ChangeSide. MakeMove and NullMove push a record that
 * their undo partners pop, so calls must be paired in reverse order. The same records let the
 * repetition test look back through the game. A position needs SetIrrev after its pieces are
 * placed, since moves are refused while the list is empty.
 */
#include "src/app/models/chess/xiangqi/HashedPosition.h"

#include <cassert>
#include <utility>

#include "src/app/models/chess/xiangqi/Position.h"

namespace xiangqi {

void RC4KeyStream::InitZero() {
  for (int i = 0; i < 256; ++i) s_[i] = static_cast<std::uint8_t>(i);
  x_ = y_ = 0;
  std::uint8_t j = 0;
  for (int i = 0; i < 256; ++i) {
    // The cast wraps the sum at 256, so j stays a valid index: 200 + 100 becomes 44.
    j = static_cast<std::uint8_t>(j + s_[i]);
    std::swap(s_[i], s_[j]);
  }
}

std::uint8_t RC4KeyStream::NextByte() {
  x_ = static_cast<std::uint8_t>(x_ + 1);
  y_ = static_cast<std::uint8_t>(y_ + s_[x_]);
  std::swap(s_[x_], s_[y_]);
  return s_[static_cast<std::uint8_t>(s_[x_] + s_[y_])];
}

std::uint32_t RC4KeyStream::NextLong() {
  // Separate initializers fix the order of the draws; calls inside one expression could run in any
  // order. Bytes 1, 2, 3, 4 give 0x04030201.
  const std::uint32_t b0 = NextByte(), b1 = NextByte(), b2 = NextByte(), b3 = NextByte();
  return b0 | (b1 << 8) | (b2 << 16) | (b3 << 24);
}

const ZobristTables& InitZobrist() {
  static const ZobristTables tables = [] {
    ZobristTables t;
    RC4KeyStream rc4;
    // The order of the draws decides every key: first the side record, then the rows, square by
    // square.
    t.Player.InitRC4(rc4);
    for (int row = 1; row <= 14; ++row) {
      for (int sq = 1; sq <= 256; ++sq) t.Table[row][sq].InitRC4(rc4);
    }
    return t;
  }();
  return tables;
}

namespace {
// Closes the gap between the sides' codes: red 8 to 14 gives rows 1 to 7, black 16 to 22 gives
// rows 8 to 14.
int zobristRow(int pc) { return pc < 16 ? pc - 7 : pc - 8; }
}  // namespace

HashedPosition::HashedPosition() : zobrist_(&InitZobrist()) {}

void HashedPosition::ClearBoard() {
  sdPlayer = 0;
  status = 1;
  vlWhite = vlBlack = 0;
  nDistance = 0;
  ucpcSquares.fill(0);
  nMoveNum = 0;
  zobr.InitZero();
}

// Makes the current position the new start: earlier moves can no longer be undone or count as
// repetitions.
void HashedPosition::SetIrrev() {
  mvsList[0].Set(0, 0, Checked(), zobr.dwKey);
  nMoveNum = 1;
}

void HashedPosition::Startup() {
  ClearBoard();
  for (int sq = 1; sq <= 256; ++sq) {
    if (cucpcStartup[sq] != 0) AddPiece(sq, cucpcStartup[sq]);
  }
  SetIrrev();
}

// The square must be empty, or the old piece's value and key would stay in the totals.
void HashedPosition::AddPiece(int sq, int pc) {
  ucpcSquares[sq] = static_cast<std::uint8_t>(pc);
  (pc < 16 ? vlWhite : vlBlack) += pieceSquareValue(sq, pc);
  zobr.Xor(zobrist_->Table[zobristRow(pc)][sq]);
}

void HashedPosition::DelPiece(int sq, int pc) {
  ucpcSquares[sq] = 0;
  (pc < 16 ? vlWhite : vlBlack) -= pieceSquareValue(sq, pc);
  // XOR with the same record a second time removes it from the key.
  zobr.Xor(zobrist_->Table[zobristRow(pc)][sq]);
}

int HashedPosition::MovePiece(int mv) {
  const int src = SRC(mv), dst = DST(mv);
  const int captured = ucpcSquares[dst];
  // The captured piece must leave first, while its code is still on the square.
  if (captured != 0) DelPiece(dst, captured);
  const int pc = ucpcSquares[src];
  DelPiece(src, pc);
  AddPiece(dst, pc);
  return captured;
}

void HashedPosition::UndoMovePiece(int mv, int captured) {
  const int src = SRC(mv), dst = DST(mv);
  const int pc = ucpcSquares[dst];
  DelPiece(dst, pc);
  AddPiece(src, pc);
  if (captured != 0) AddPiece(dst, captured);
}

void HashedPosition::ChangeSide() {
  sdPlayer = 1 - sdPlayer;
  zobr.Xor(zobrist_->Player);
}

bool HashedPosition::MakeMove(int mv) {
  if (moveListFull() || nMoveNum == 0) return false;
  if (mv < 0 || mv >= kMaxMove || !IN_BOARD(SRC(mv)) || !IN_BOARD(DST(mv))) return false;
  if ((ucpcSquares[SRC(mv)] & SIDE_TAG(sdPlayer)) == 0) return false;
  const std::uint32_t key = zobr.dwKey;
  const int captured = MovePiece(mv);
  // The turn has not changed yet, so this tests the mover's own king; the same call after
  // ChangeSide tells whether the move gives check.
  if (Checked()) {
    UndoMovePiece(mv, captured);
    return false;
  }
  ChangeSide();
  mvsList[nMoveNum].Set(mv, captured, Checked(), key);
  ++nMoveNum;
  ++nDistance;
  return true;
}

void HashedPosition::UndoMakeMove() {
  assert(nMoveNum > 1);
  if (nMoveNum <= 1) return;
  --nDistance;
  --nMoveNum;
  ChangeSide();
  UndoMovePiece(mvsList[nMoveNum].wmv, mvsList[nMoveNum].ucpcCaptured);
}

bool HashedPosition::NullMove() {
  if (moveListFull() || nMoveNum == 0) return false;
  const std::uint32_t key = zobr.dwKey;
  ChangeSide();
  // Move 0 makes the repetition scan stop at a pass.
  mvsList[nMoveNum].Set(0, 0, false, key);
  ++nMoveNum;
  ++nDistance;
  return true;
}

void HashedPosition::UndoNullMove() {
  assert(nMoveNum > 1);
  if (nMoveNum <= 1) return;
  --nMoveNum;
  --nDistance;
  ChangeSide();
}

// Walks back from the opponent's latest move, comparing keys at own moves, where the same side was
// to move. Returns 0 for no repetition, else 1, plus 2 if all own moves in the cycle gave check,
// plus 4 if all the opponent's did.
int HashedPosition::RepStatus(int nRecur) const {
  bool selfSide = false, perpCheck = true, oppPerpCheck = true;
  for (int i = nMoveNum - 1; i >= 0; --i) {
    const MoveStruct& m = mvsList[i];
    // No position can recur across a capture, and move 0 marks the start or a pass.
    if (m.wmv == 0 || m.ucpcCaptured != 0) break;
    if (selfSide) {
      perpCheck = perpCheck && m.ucbCheck;
      if (m.dwKey == zobr.dwKey) {
        if (--nRecur == 0) return 1 + (perpCheck ? 2 : 0) + (oppPerpCheck ? 4 : 0);
      }
    } else {
      oppPerpCheck = oppPerpCheck && m.ucbCheck;
    }
    selfSide = !selfSide;
  }
  return 0;
}

// The side that checks perpetually loses: status 3 at distance 4 gives 4 - 9900 = -9896. With
// status 7 both terms cancel and the draw value is used.
int HashedPosition::RepValue(int nRepStatus) const {
  int v = 0;
  if ((nRepStatus & 2) != 0) v += nDistance - 9900;
  if ((nRepStatus & 4) != 0) v += 9900 - nDistance;
  return v == 0 ? DrawValue() : v;
}

// Tries moves without changing the turn or the move list, so Checked looks at the mover's king. A
// side without any legal move counts as mated even when not in check.
bool HashedPosition::IsMate() {
  MoveList list;
  GenerateMoves(list);
  for (int mv : list) {
    const int captured = MovePiece(mv);
    const bool safe = !Checked();
    UndoMovePiece(mv, captured);
    if (safe) return false;
  }
  return true;
}

void HashedPosition::Mirror(HashedPosition& target) const {
  // The target must be another object, since it is emptied before the squares are read.
  target.ClearBoard();
  for (int sq = 1; sq <= 256; ++sq) {
    if (ucpcSquares[sq] != 0) target.AddPiece(MIRROR_SQUARE(sq), ucpcSquares[sq]);
  }
  // Going through ChangeSide puts the turn into the target's key as well.
  if (sdPlayer == 1) target.ChangeSide();
  target.SetIrrev();
}

}  // namespace xiangqi
