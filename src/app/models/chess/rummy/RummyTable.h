#pragma once
// The card table of the table-game manager: the seats, one deal at a time (shuffle, deal, the
// turns of draw and discard, the finish and the declarations), its settlement, the computer
// players, the match requests to the game server and the small state file.
//
// Amounts are whole numbers: points, the stake `base`, totals in points times the stake; the
// house share is in basis points, so a winner's gain is exact.
//
// A settled hand scores the sum of its groups as their cards make them (a pure sequence
// counts nothing), however it was arranged, and a hand finishes only on those kinds.
// Dropping is ours, and so are its two rules: a dropped player's points (20, 40 or 80) go into
// the finisher's sum beside the declared players' scores, and when every other player has
// dropped, the last one in takes the pot of the drops without declaring.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "src/app/models/chess/rummy/RummyCards.h"
#include "src/app/models/chess/rummy/RummyServices.h"

namespace rummy {

#ifdef JUNQI_RUMMY_STRESS_TEST
constexpr bool kStressTestBuilt = true;
#else
constexpr bool kStressTestBuilt = false;
#endif
// The stress-test switch under its usual name.
constexpr bool StressTesting = kStressTestBuilt;

constexpr int kDrawPile = 1;
constexpr int kDiscardPile = 2;
constexpr int kBetCash = 2;
constexpr int kBasisPoints = 10000;
constexpr int kMatchTimeout = 30;

// Settlement reasons. 0 to 2 are the server's; 3 and 4 are ours: the player dropped, and the
// deal ended drawn because the draw pile ran out.
struct SettleReason {
  static constexpr int settled = 0;
  static constexpr int lostDeclaration = 1;
  static constexpr int leftTable = 2;
  static constexpr int dropped = 3;
  static constexpr int drawnDeal = 4;
  static constexpr int fixedDropCost = 100;
};

struct GameStatus {
  static constexpr int none = 0;
  static constexpr int playing = 1;
  static constexpr int opening = 2;
  static constexpr int finishing = 5;
  static constexpr int over = 6;
};

struct Player {
  int seatId = 0;
  std::int64_t userId = 0;
  std::string name;
  bool autoPlay = false;
  bool timeout = false;
  bool firster = false;
  std::int64_t nxtUid = 0;
  CardIds cards;
  CardGroups cardGroups;
  bool ready = false;
  int matchTimeout = kMatchTimeout;
  bool finished = false;
  bool finishErr = false;
  bool forceWin = false;
  bool declared = false;
  bool dropped = false;
  int dropScore = 0;
  bool forceRefresh = false;
};

struct TableData {
  std::int64_t base = 1;
  int betType = 1;
  int roomType = 1;
  int roomId = 0;
  int pCount = 3;
  int rentRate = 0;  // the house's share of a winner's gain, in basis points
  int tableId = 0;
  std::vector<Player> players;
  int gameStatus = GameStatus::none;
  int matchStatus = 0;
  std::int64_t matchId = 0;
  Json matchData = Json::object();
  std::int64_t startTp = 0;
  std::int64_t fstUserId = 0;
  std::int64_t curUserId = 0;
  int curAct = GameActId::empty;
  std::int64_t waitUserId = 0;
  int waitAct = GameActId::empty;
  int curRound = 0;
  std::int64_t winnerUid = 0;
  std::optional<int> finishCard;
  CardIds openDeck;    // top = last
  CardIds closedDeck;  // top = first
  std::optional<int> laizi;
  std::optional<CardGroups> winCardGroups_;
};

struct SettleEntry {
  std::int64_t matchId = 0;
  int roomType = 0;
  int betType = 0;
  std::int64_t time = 0;
  int isWin = 0;
  int round = 0;
  double score = 0;  // points; the fixed drop cost over the stake need not be whole
  int reason = 0;
};

// The replies of its requests call back into the table, so it lives as long as the socket
// that may answer (the table-game manager keeps it for the whole run).
class RummyTable {
 public:
  RummyTable(IRummyHost& host, IRummyRandom& random, IRummyClock& clock);

  // The table record and its seats. The code that seats a table sets `base`, `betType`,
  // `roomType`, `pCount` and `rentRate` here before `startTable`.
  TableData& getTableData() { return tableData_; }
  const TableData& getTableData() const { return tableData_; }
  CardDeck& deck() { return deck_; }
  const CardDeck& deck() const { return deck_; }
  Player* player(std::int64_t userId);
  const Player* player(std::int64_t userId) const;
  std::int64_t myUserId() const { return myUserId_; }
  const std::vector<SettleEntry>& getSettleHis() const { return settleHis_; }
  int gameCount() const { return gameCount_; }
  bool isStressTesting() const { return stress_; }
  // Refused in builds without the stress test and at a table that plays for cash.
  bool setStressTesting(bool on);
  void stopStressTesting() { setStressTesting(false); }

  // Table and match.
  void startTable(int reason);
  void requestOpenMatch();
  void responseOpenMatch(int code, const Json& model);
  void requestCompleteMatch(int isWin, double score, int reason);
  void responseCompleteMatch(int code, const Json& model);
  void requestUpload(std::int64_t gold, int level);
  void leaveTable();
  void exitGame();
  // Forgets the confirm and start-table timers; this table schedules neither, so there is
  // nothing to cancel.
  void stopAllHandles();
  void finishGame();
  void backGame();
  void confirmFirst();
  void didDisconnectedSocket();
  std::optional<CardIds> getUserCards(std::int64_t userId) const;
  bool isCanFinish(std::int64_t userId) const;

  // The deal.
  void startGame();
  void xipai();
  void fapai(Player& p);
  std::optional<int> mopai(std::int64_t owner);
  void resetOpenCards();
  bool doMopai(std::int64_t userId, int source);
  bool doDisCard(std::int64_t userId, int card);
  bool doFinish(std::int64_t userId, int card);
  bool doDeclare(std::int64_t userId);
  // The player leaves the deal and pays the drop cost.
  bool didUserDrop(std::int64_t userId);
  std::int64_t getDropLostCash() const;
  std::optional<CardGroups> getWinGroups();
  void getTakeOffCards(const CardGroups& hand);
  void exchangeCards(Player& p);
  // The arrangement the player made of the own hand; refused unless it holds exactly the hand.
  bool setCardGroups(std::int64_t userId, const std::vector<CardIds>& groups);
  // The player's turn ran out: the table plays for the player until `backGame`.
  void timeOut();

  // Computer players.
  std::optional<int> dealWithCards(std::int64_t userId, bool keepDiscard);
  void userSortCards(std::int64_t userId);
  void setAutoPlay(std::int64_t userId, bool on);
  bool doAiMopai(std::int64_t userId);
  bool doAiDiscard(std::int64_t userId);
  bool doAiFinish(std::int64_t userId, int card);
  bool doAiDeclare(std::int64_t userId);
  // Plays the step the table waits for when the awaited player plays automatically (the
  // computer-turn driver); false when there is nothing to play.
  bool stepAutoPlayers();

  // Group finders of the computer players, on a working list they sort in place.
  std::optional<Group> getGroup(std::vector<Tile>& cards) const;
  std::optional<Group> getPureSequence(std::vector<Tile>& cards, int n) const;
  std::optional<Group> getSequence(std::vector<Tile>& cards) const;
  std::optional<Group> getPureSet(std::vector<Tile>& cards, int n) const;
  std::optional<Group> getSet(std::vector<Tile>& cards) const;
  bool canBeBigGroup(const std::vector<Group>& groups, int card) const;
  int isBiggerGroup(const Group& group, int card) const;
  void createBiggerGroup(std::vector<Tile>& rest, CardGroups& hand, bool holds14) const;

  // The state file: "kGameData" and "uploadsuccesstp".
  void initGameState(const std::optional<std::string>& stored);
  Json getValueForKey(const std::string& key, const Json& fallback = nullptr) const;
  void setValueForKey(const std::string& key, const Json& value);
  void saveGame();
  // Empties the state table; `clearLocalData` also saves it.
  void initLocalData() { state_ = Json::object(); }
  void clearLocalData();
  const Json& stateTable() const { return state_; }

 private:
  void onGameAction(std::int64_t userId, int act, int actType, std::optional<int> card);
  void refuse(const char* action, std::int64_t userId);
  bool isComputer(const Player& p) const { return p.userId != myUserId_; }
  bool fairPlay() const { return tableData_.betType == kBetCash; }
  // Canned replies never stand in for the server at a cash table, even if the table's bet
  // changed after the switch was set.
  bool stressAnswers() const { return stress_ && tableData_.betType != kBetCash; }
  int matchInt(const char* key) const;
  std::int64_t gain(std::int64_t points) const;
  std::int64_t nextActive(std::int64_t userId) const;
  int finisherPoints() const;
  void endDeal(int myPotPoints);
  void endDrawnDeal(std::int64_t userId);
  void settleAtDealEnd(int myWinPoints);
  void removeFromHand(Player& p, int card);
  bool sendOrAnswer(const std::string& name, const Json& data, const Json& canned,
                    void (RummyTable::*onReply)(int, const Json&));

  IRummyHost& host_;
  IRummyRandom& random_;
  IRummyClock& clock_;
  CardDeck deck_;
  TableData tableData_;
  std::int64_t myUserId_ = 0;
  std::vector<SettleEntry> settleHis_;
  int gameCount_ = 0;
  bool requestOpenMatching_ = false;
  bool requestCompleteMatching_ = false;
  bool stress_ = false;
  std::int64_t uploadTp_ = 0;
  std::optional<int> confirmHandle_, startTableHandle_;
  Json state_ = Json::object();
};

}  // namespace rummy
