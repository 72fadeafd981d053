// The match requests against a fake socket, the stress-test path, the player's time-out and
// the state file.
#include "src/app/models/chess/rummy/RummyState.h"

#include <cstdio>

#include "tests/app/models/rummy/RummyTableSupport.h"

namespace rummy::test {
namespace {

using RummyMatch = RummyTableFixture;

// A finished deal blocks a new opening just as a running one does, so a caller has to set the
// status back to none first, as the stress run below does between deals.
TEST_F(RummyMatch, OpeningIsRefusedWhileADealIsUnderWay) {
  for (int status : {GameStatus::playing, GameStatus::opening, GameStatus::finishing, GameStatus::over}) {
    host = FakeHost{};
    seat(1);
    t().gameStatus = status;
    table->requestOpenMatch();
    EXPECT_TRUE(host.requests.empty()) << status;
    EXPECT_EQ(t().gameStatus, status);
  }
}

TEST_F(RummyMatch, AGoodOpeningReplyStartsTheDeal) {
  seat(1, 2);
  // The fake now keeps the reply callback instead of calling it, which makes the state between
  // request and answer visible and lets the test deliver the answer by hand.
  host.answerAtOnce = false;
  table->requestOpenMatch();
  table->requestOpenMatch();  // dropped while the first waits
  ASSERT_EQ(host.requests.size(), 1u);
  EXPECT_EQ(host.requests[0].name, "RummyRtOpenMatch");
  EXPECT_EQ(host.requests[0].data, (Json{{"room_type", 1}}));
  EXPECT_EQ(t().gameStatus, GameStatus::opening);
  // The whole start of the deal runs inside this callback. The response message comes last, so its
  // listeners already find a table in play.
  host.requests[0].reply(200, host.openModel);
  EXPECT_EQ(t().gameStatus, GameStatus::playing);
  EXPECT_EQ(t().matchId, 77);
  EXPECT_EQ(t().matchStatus, 1);
  EXPECT_EQ(table->gameCount(), 1);
  EXPECT_EQ(host.count("event_start_game"), 1);
  EXPECT_EQ(host.messages.back().first, "responseRummyOpenMatch");
  EXPECT_EQ(host.messages.back().second["code"], 200);
}

TEST_F(RummyMatch, ARefusedOrUnsentOpening) {
  seat(1);
  host.openCode = 500;
  table->requestOpenMatch();
  // A refusal puts the status back to none, so the player may simply ask again.
  EXPECT_EQ(t().gameStatus, GameStatus::none);
  EXPECT_EQ(host.toasts, std::vector<std::string>{"Open match error(code = 500)"});
  EXPECT_EQ(host.count("event_start_game"), 0);

  // Without a connection nothing is sent and the table keeps its opening state until it exits.
  host.connected = false;
  // The send fails, so no reply will ever arrive to move the status on. The later request is
  // dropped even with the connection back, and the single request counted below is still the
  // refused one.
  table->requestOpenMatch();
  EXPECT_EQ(t().gameStatus, GameStatus::opening);
  host.connected = true;
  host.openCode = 200;
  table->requestOpenMatch();
  EXPECT_EQ(host.requests.size(), 1u);
  // Leaving the game is what releases the stuck opening state; the same request then goes through
  // and starts a deal.
  table->exitGame();
  table->requestOpenMatch();
  EXPECT_EQ(t().gameStatus, GameStatus::playing);
}

TEST_F(RummyMatch, SettlementReplies) {
  struct Case {
    int code;
    int matchStatus;
    std::size_t updates;
    std::size_t toasts;
  };
  // Code 200 settles the match and passes the model on to the user's properties. Code 110 also
  // marks it settled, but without an update or a toast. Code 500 leaves the match at status 1, so
  // it can be settled later, and tells the player.
  for (const Case& c : {Case{200, 2, 1, 0}, Case{110, 2, 0, 0}, Case{500, 1, 0, 1}}) {
    SCOPED_TRACE(c.code);
    host = FakeHost{};
    deal(2);
    // Set only after the deal has opened. The settlement is requested directly, without playing
    // the deal out.
    host.completeCode = c.code;
    table->requestCompleteMatch(0, 20, SettleReason::leftTable);
    EXPECT_EQ(t().matchStatus, c.matchStatus);
    EXPECT_EQ(host.updates.size(), c.updates);
    ASSERT_EQ(host.toasts.size(), c.toasts);
    if (c.toasts) {
      EXPECT_EQ(host.toasts[0], "Match Declare error, retry later.(code=500)");
    }
    // The response message goes out for failures too, so a waiting screen hears of each outcome.
    EXPECT_EQ(host.messages.back().first, "responseRummyCompleteMatch");
  }
}

TEST_F(RummyMatch, ASettlementThatCannotBeSentIsKeptInTheHistoryAndMayBeRetried) {
  deal(2);
  host.connected = false;
  table->requestCompleteMatch(0, 20, SettleReason::leftTable);
  // The opening request from the deal is still recorded, so the check looks at the last request's
  // name and not for an empty list.
  EXPECT_TRUE(host.requests.empty() || host.requests.back().name != "RummyRtCompleteMatch");
  ASSERT_EQ(table->getSettleHis().size(), 1u);
  const SettleEntry& e = table->getSettleHis()[0];
  EXPECT_EQ(e.matchId, 77);
  EXPECT_EQ(e.time, clock.t);
  EXPECT_EQ(e.reason, SettleReason::leftTable);
  host.connected = true;
  host.answerAtOnce = false;
  table->requestCompleteMatch(0, 20, SettleReason::leftTable);
  table->requestCompleteMatch(0, 20, SettleReason::leftTable);  // dropped while waiting
  EXPECT_EQ(host.named("RummyRtCompleteMatch").size(), 1u);
  // A closed socket clears the waiting mark.
  table->didDisconnectedSocket();
  table->requestCompleteMatch(0, 20, SettleReason::leftTable);
  EXPECT_EQ(host.named("RummyRtCompleteMatch").size(), 2u);
  // Four calls give three entries: the unsent one, the one sent after reconnecting and the one
  // sent after the socket closed. The call dropped while waiting leaves no entry.
  EXPECT_EQ(table->getSettleHis().size(), 3u);
}

TEST_F(RummyMatch, TheStressTestAnswersItsOwnRequestsAtChipTablesOnly) {
  seat(3, 3, 10, 0, kBetCash);
  EXPECT_FALSE(table->setStressTesting(true));
  t().betType = 1;
  // At a chip table the switch succeeds only in builds that contain the stress test; in others the
  // rest of the test has nothing to run.
  ASSERT_EQ(table->setStressTesting(true), kStressTestBuilt);
  if (!kStressTestBuilt) return;
  // The table was first seated before the switch was on. Seating it again is what puts the
  // player's own seat on automatic play.
  table->startTable(0);
  EXPECT_TRUE(p(kMe).autoPlay);
  table->requestOpenMatch();
  ASSERT_EQ(t().gameStatus, GameStatus::playing);
  // The fake host's model has 0 here, so 40 shows that the table made up the opening reply itself.
  EXPECT_EQ(t().matchData["win_rt_round"], 40);
  // Deal after deal at the same seats, as the table screen runs them; every step is checked.
  for (int deal = 1; deal <= 150; ++deal) {
    SCOPED_TRACE("deal " + std::to_string(deal));
    // The first deal was opened above, so the loop opens only deals 2 to 150, and the game count
    // ends at 150. The status must be cleared each time because an opening is refused while it is
    // still over.
    if (deal > 1) {
      t().gameStatus = GameStatus::none;
      table->requestOpenMatch();
      ASSERT_EQ(t().gameStatus, GameStatus::playing);
    }
    playOut();
    ASSERT_EQ(t().gameStatus, GameStatus::over);
    // Neither the opening nor the settlement reached the socket, yet the match counts as settled.
    EXPECT_TRUE(host.requests.empty());
    EXPECT_EQ(t().matchStatus, 2);
    // The next start is 1 after the end of the deal here, where an ordinary deal waits 10.
    EXPECT_EQ(t().startTp, clock.t + 1);
    // One broken deal is enough to report; going on would repeat its failure through the remaining
    // deals.
    if (HasFailure()) break;
  }
  EXPECT_EQ(table->gameCount(), 150);
  EXPECT_EQ(counts.deals, 150);
  std::printf("stress path: %d whole deals, %lld steps checked, %d declarations settled and checked\n", counts.deals,
              counts.steps, counts.settlements);
}

TEST_F(RummyMatch, ATableTurnedToCashSendsItsRequestsForReal) {
  seat(3, 1);
  if (!table->setStressTesting(true)) return;
  // Stress testing stays switched on while the table turns to cash. Both requests must still reach
  // the socket, so the bet type has to be looked at for each request and not just when the switch
  // is set.
  t().betType = kBetCash;
  table->requestOpenMatch();
  ASSERT_EQ(host.named("RummyRtOpenMatch").size(), 1u);
  table->requestCompleteMatch(0, 20, SettleReason::leftTable);
  EXPECT_EQ(host.named("RummyRtCompleteMatch").size(), 1u);
}

TEST_F(RummyMatch, ANewTableSeatsThePlayerFirst) {
  seat(12, 3);
  EXPECT_EQ(host.count("event_start_table"), 1);
  EXPECT_GE(t().tableId, 10);
  EXPECT_LE(t().tableId, 99);
  EXPECT_EQ(t().startTp, clock.t + 1);
  ASSERT_EQ(t().players.size(), 4u);
  EXPECT_EQ(t().players[0].userId, kMe);
  EXPECT_EQ(t().players[0].seatId, 1);
  EXPECT_FALSE(t().players[0].autoPlay);
  for (std::size_t i = 1; i < 4; ++i) {
    EXPECT_TRUE(t().players[i].autoPlay);
    // Seats are numbered from 1 with the player in the first, so the computer at index 1 has seat
    // 2 and the one at index 3 has seat 4.
    EXPECT_EQ(t().players[i].seatId, static_cast<int>(i) + 1);
  }
  table->confirmFirst();
  EXPECT_EQ(host.messages.back().first, "event_confirm_first");
  EXPECT_EQ(host.messages.back().second["fstUserId"], t().fstUserId);
  // Who goes first depends on the random source, so the test only asks that the chosen user sits
  // at the table.
  EXPECT_NE(table->player(t().fstUserId), nullptr);
  EXPECT_FALSE(table->getUserCards(424242).has_value());
}

TEST_F(RummyMatch, TheTableAnnouncesEachAction) {
  deal(13, 2);
  // The start message has to be searched for, because the response to the opening request is sent
  // after it.
  const auto start = std::find_if(host.messages.begin(), host.messages.end(),
                                  [](const auto& m) { return m.first == "event_start_game"; });
  ASSERT_NE(start, host.messages.end());
  const std::int64_t first = t().waitUserId;
  EXPECT_EQ(start->second, (Json{{"waitUserId", first}}));
  // Read before the draw, which takes this card off the front of the pile.
  const int top = t().closedDeck.front();
  ASSERT_TRUE(table->doMopai(first, kDrawPile));
  EXPECT_EQ(host.messages.back().first, "event_game_action");
  // A draw leaves the turn with the same player, who now owes a discard; only the discard passes
  // it to the next user.
  EXPECT_EQ(host.messages.back().second, (Json{{"curUserId", first}, {"curAct", GameActId::mopai}, {"actType", kDrawPile},
                                               {"card", top}, {"waitUserId", first}, {"waitAct", GameActId::discard}}));
  ASSERT_TRUE(table->doDisCard(first, top));
  EXPECT_EQ(host.messages.back().second, (Json{{"curUserId", first}, {"curAct", GameActId::discard}, {"actType", 0},
                                               {"card", top}, {"waitUserId", p(first).nxtUid},
                                               {"waitAct", GameActId::mopai}}));
  EXPECT_EQ(t().openDeck.back(), top);
  // The state saved with the latest action already carries round 1, while a freshly dealt table
  // saves round 0.
  EXPECT_EQ(readGameData(host.saves.back())->curRound, 1);
}

TEST_F(RummyMatch, ATimedOutPlayerIsPlayedForUntilComingBack) {
  deal(6, 2);
  // Gives the player the turn whoever the seed chose to begin, since the time-out must find this
  // seat being waited for.
  t().waitUserId = kMe;
  t().waitAct = GameActId::mopai;
  ASSERT_FALSE(p(kMe).autoPlay);
  table->timeOut();
  EXPECT_TRUE(p(kMe).timeout);
  EXPECT_TRUE(p(kMe).autoPlay);
  // The awaited draw was played at once; the discard follows with the next step.
  EXPECT_EQ(t().curUserId, kMe);
  EXPECT_EQ(t().curAct, GameActId::mopai);
  ASSERT_TRUE(table->stepAutoPlayers());
  EXPECT_EQ(t().curAct, GameActId::discard);
  EXPECT_NE(t().waitUserId, kMe);
  // Coming back clears both marks, so the player's next turn is no longer played automatically.
  table->backGame();
  EXPECT_FALSE(p(kMe).timeout);
  EXPECT_FALSE(p(kMe).autoPlay);
  EXPECT_EQ(host.messages.back().first, "event_back_game");
}

TEST_F(RummyMatch, TheStateFileRoundTrip) {
  // A base of 25 differs from the fixture's default of 10, so the saved value must come from this
  // table.
  deal(7, 2, 25);
  ASSERT_FALSE(host.saves.empty());
  const Json saved = host.saves.back();
  const auto record = readGameData(saved);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->lastTime, clock.t);
  EXPECT_EQ(record->base, 25);
  EXPECT_EQ(record->gameStatus, GameStatus::playing);
  EXPECT_EQ(record->curRound, 0);

  // A second table reads the text back as it was written.
  FakeHost other;
  SeededRandom r(1);
  RummyTable again(other, r, clock);
  again.initGameState(saved.dump());
  EXPECT_EQ(again.stateTable(), saved);
  // Text that reads well is not written back; a save on loading happens only when the table starts
  // empty.
  EXPECT_TRUE(other.saves.empty());
  EXPECT_EQ(again.getValueForKey(kGameDataKey), saved[kGameDataKey]);
  EXPECT_EQ(again.getValueForKey("missing", 5), 5);
  EXPECT_TRUE(again.getValueForKey("missing").is_null());
}

TEST_F(RummyMatch, AnUnreadableStateFileStartsEmptyAndIsSavedBack) {
  // Covers a missing file, broken text and valid JSON that is not an object. The explicit length
  // lets the string carry a zero byte, where a plain literal would end at the x. The empty object
  // is readable but is saved back like the rest.
  const std::optional<std::string> texts[] = {std::nullopt, "", "{}", "[1,2]", "not json", "{\"a\":1",
                                              std::string("{\"a\":\"x\0y\"}", 12),
                                              std::string(20, '[') + std::string(20, ']')};
  for (const auto& text : texts) {
    SCOPED_TRACE(text ? *text : "(no file)");
    FakeHost h;
    SeededRandom r(1);
    RummyTable table_(h, r, clock);
    table_.initGameState(text);
    EXPECT_EQ(table_.stateTable(), Json::object());
    EXPECT_EQ(h.saves.size(), 1u);
  }
}

TEST_F(RummyMatch, StoredGameDataIsReadOnlyWhenWhole) {
  // In turn: no record, a record that is not an object, a missing field, a status out of range, a
  // negative round, a fractional round, a time given as text, and a time too large for a signed
  // 64-bit integer.
  const char* bad[] = {
      R"({})",
      R"({"kGameData": 3})",
      R"({"kGameData": {"lastTime": 1, "curRound": 2, "base": 10}})",
      R"({"kGameData": {"lastTime": 1, "curRound": 2, "base": 10, "gameStatus": 9}})",
      R"({"kGameData": {"lastTime": 1, "curRound": -2, "base": 10, "gameStatus": 1}})",
      R"({"kGameData": {"lastTime": 1, "curRound": 2.5, "base": 10, "gameStatus": 1}})",
      R"({"kGameData": {"lastTime": "1", "curRound": 2, "base": 10, "gameStatus": 1}})",
      R"({"kGameData": {"lastTime": 18446744073709551615, "curRound": 2, "base": 10, "gameStatus": 1}})",
  };
  for (const char* text : bad) {
    // Each text passes as a state table, so the refusal comes from reading the record and not from
    // parsing.
    const auto table_ = parseStateTable(text);
    ASSERT_TRUE(table_.has_value()) << text;
    EXPECT_FALSE(readGameData(*table_).has_value()) << text;
  }
  const auto good = parseStateTable(R"({"kGameData": {"lastTime": 1, "curRound": 2, "base": 10, "gameStatus": 5}})");
  ASSERT_TRUE(good);
  const auto record = readGameData(*good);
  ASSERT_TRUE(record);
  // Writing the record out again gives the same object, so reading neither loses nor converts a
  // field.
  EXPECT_EQ(toJson(*record), (*good)[kGameDataKey]);
}

TEST_F(RummyMatch, ClearingTheLocalDataSavesAnEmptyTable) {
  deal(7);
  // Drops the saves made while dealing, so the one counted below belongs to the clearing.
  host.saves.clear();
  table->clearLocalData();
  EXPECT_EQ(table->stateTable(), Json::object());
  ASSERT_EQ(host.saves.size(), 1u);
  EXPECT_EQ(host.saves[0], Json::object());
}

TEST_F(RummyMatch, ASetToTheSameValueWritesNothing) {
  seat(1);
  host.saves.clear();
  table->setValueForKey("k", 3);
  table->setValueForKey("k", 3);
  EXPECT_EQ(host.saves.size(), 1u);
  table->setValueForKey("t", Json{{"a", 1}});
  table->setValueForKey("t", Json{{"a", 1}});
  // The repeated number is skipped, but an object is saved each time even when its content is
  // equal: one save for the number and two for the object.
  EXPECT_EQ(host.saves.size(), 3u);
}

TEST_F(RummyMatch, AGoodUploadIsRemembered) {
  seat(1);
  host.completeCode = 200;
  // Moves the clock past the seating time, so the remembered time can only be that of the upload.
  clock.t += 50;
  table->requestUpload(300, 4);
  ASSERT_EQ(host.requests.size(), 1u);
  EXPECT_EQ(host.requests[0].data, (Json{{"player", {{"gold", 300}, {"level", 4}}}, {"cliExt", Json::object()}}));
  EXPECT_EQ(table->getValueForKey(kUploadSuccessKey), clock.t);
  EXPECT_EQ(host.messages.back().first, "responseUpload");
}

}  // namespace
}  // namespace rummy::test
