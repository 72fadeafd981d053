#pragma once
// The hashed Chinese-chess position of the second engine: the board of the plain position plus
// a key of three 32-bit words kept up move by move, a bounded move list whose records carry
// the captured piece, the check flag and the key before the move, repetition scoring, null
// moves and capture-only generation. The key tables come from a fixed RC4 key stream.
#include <array>
#include <cstdint>

#include "src/app/models/chess/xiangqi/Rules.h"

namespace xiangqi {

// The RC4 output of an all-zero key: the same stream in every run.
class RC4KeyStream {
 public:
  RC4KeyStream() { InitZero(); }
  void InitZero();
  std::uint8_t NextByte();
  std::uint32_t NextLong();  // four bytes, little-endian

 private:
  std::array<std::uint8_t, 256> s_{};
  std::uint8_t x_ = 0, y_ = 0;
};

// A key record: the slot word and the two lock words.
struct RC4Struct {
  std::uint32_t dwKey = 0, dwLock0 = 0, dwLock1 = 0;
  void InitZero() { dwKey = dwLock0 = dwLock1 = 0; }
  void InitRC4(RC4KeyStream& rc4) {
    dwKey = rc4.NextLong();
    dwLock0 = rc4.NextLong();
    dwLock1 = rc4.NextLong();
  }
  void Xor(const RC4Struct& o) {
    dwKey ^= o.dwKey;
    dwLock0 ^= o.dwLock0;
    dwLock1 ^= o.dwLock1;
  }
  void Xor2(const RC4Struct& a, const RC4Struct& b) {
    Xor(a);
    Xor(b);
  }
  bool operator==(const RC4Struct&) const = default;
};

// The shared key tables: `Player` for the side to move and one record per piece row (1 to 14:
// red king to pawn, then black) and square (1 to 256).
struct ZobristTables {
  RC4Struct Player;
  std::array<std::array<RC4Struct, 257>, 15> Table{};
};
// Filled once from the key stream, before any piece is added; every call gives the same tables.
const ZobristTables& InitZobrist();

struct MoveStruct {
  int wmv = 0;             // 0 for the start record and a null move
  int ucpcCaptured = 0;
  bool ucbCheck = false;   // the side to move after it is in check
  std::uint32_t dwKey = 0; // the key before the move
  void Set(int mv, int captured, bool check, std::uint32_t key) {
    wmv = mv;
    ucpcCaptured = captured;
    ucbCheck = check;
    dwKey = key;
  }
};

class HashedPosition {
 public:
  // The start record, the game's moves and the search's moves and passes share this bound;
  // a move or pass that would pass it is refused.
  static constexpr int kMaxMoves = 256;

  HashedPosition();

  int sdPlayer = 0;
  Squares ucpcSquares{};
  int vlWhite = 0, vlBlack = 0;
  RC4Struct zobr;
  std::array<MoveStruct, kMaxMoves> mvsList{};
  int nMoveNum = 0;
  int nDistance = 0;
  int status = 0;
  int aiLevel = 2;

  void ClearBoard();
  void SetIrrev();
  void Startup();
  void AddPiece(int sq, int pc);
  void DelPiece(int sq, int pc);
  int MovePiece(int mv);
  void UndoMovePiece(int mv, int captured);
  // Refuses (false, nothing changed) a source without a piece of the side to move, a move that
  // leaves the mover's king attacked, and any move once the move list is full.
  bool MakeMove(int mv);
  void UndoMakeMove();
  void ChangeSide();
  bool NullMove();
  void UndoNullMove();
  bool NullOkay() const { return (sdPlayer == 0 ? vlWhite : vlBlack) > 400; }
  bool InCheck() const { return nMoveNum > 0 && mvsList[nMoveNum - 1].ucbCheck; }
  bool Captured() const { return nMoveNum > 0 && mvsList[nMoveNum - 1].ucpcCaptured != 0; }
  int RepStatus(int nRecur = 1) const;
  int RepValue(int nRepStatus) const;
  int DrawValue() const { return (nDistance & 1) == 0 ? -20 : 20; }
  int Evaluate() const { return (sdPlayer == 0 ? vlWhite - vlBlack : vlBlack - vlWhite) + 3; }
  void GenerateMoves(MoveList& out, bool capturesOnly = false) const {
    generateAllMoves(ucpcSquares, sdPlayer, capturesOnly, out);
  }
  bool LegalMove(int mv) const { return legalMove(ucpcSquares, sdPlayer, mv); }
  bool Checked() const { return checked(ucpcSquares, sdPlayer); }
  bool IsMate();
  void Mirror(HashedPosition& target) const;
  bool moveListFull() const { return nMoveNum >= kMaxMoves; }

 private:
  const ZobristTables* zobrist_;
};

}  // namespace xiangqi
