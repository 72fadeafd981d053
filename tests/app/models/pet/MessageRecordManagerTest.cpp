// The chat record store: one encrypted file per conversation, ordered by time, replaced by id.
#include <filesystem>

#include "src/app/utils/GameState.h"
#include "src/app/utils/GameStateList.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/utils/MessageRecordManager.h"
#include "src/app/utils/MessageRecordPlace.h"
#include "tests/app/FakeServices.h"
#include "tests/app/models/pet/PetTestSupport.h"

namespace app::pet::testing {
namespace {

// Player 1001's records in the test's folder.
class TestPlace final : public MessageRecordPlace {
 public:
  explicit TestPlace(std::string dir) : dir_(std::move(dir)) {}
  Json pid() override { return id; }
  std::string folder() override { return dir_; }
  // Public and mutable so a test can swap in a player id that cannot go into a file name. The
  // starting 1001 must match the name that file() builds.
  Json id = 1001;

 private:
  std::string dir_;
};

class MessageRecordTest : public PetFixture {
 public:
  void SetUp() override {
    PetFixture::SetUp();
    place = std::make_unique<app::testing::InFront<MessageRecordPlace, TestPlace>>(dir.path());
  }
  // The manager is reset while the test's place is still in front, so its held lists are dropped
  // before the folder they belong to goes away.
  void TearDown() override {
    MessageRecordManager::reset();
    place.reset();
    PetFixture::TearDown();
  }
  std::unique_ptr<app::testing::InFront<MessageRecordPlace, TestPlace>> place;
  std::string file() const { return dir.file("zq_msg_1001_42.data"); }
  // Opens the file afresh with the settings' keys, so a check sees what was written and not the
  // manager's list in memory. setHoldsList comes before load because the top level is an array,
  // not an object.
  std::unique_ptr<GameState> store() const {
    const SaveFileKeys keys = SaveFileKeys::fromSettings();
    auto state = GameState::create(keys.xxteaKey, file(), keys.secretKey);
    setHoldsList(*state, true);
    return state;
  }
  // The file's one table, which is the list itself.
  std::optional<Json> onDisk() const { return store()->load(); }
  static std::vector<int> times(const Json& list) {
    std::vector<int> out;
    for (const Json& m : list) out.push_back(m["time"]);
    return out;
  }
};

TEST_F(MessageRecordTest, ARoundTripThroughTheEncryptedFile) {
  Json* list = MessageRecordManager::getMessageRecordByUid(42);
  ASSERT_NE(list, nullptr);
  step(0.11);
  EXPECT_EQ(onDisk(), Json::array());  // a new conversation is written at once
  // With the file gone, finding it again after the next step proves that the adds caused a write.
  std::filesystem::remove(file());
  // The string "42" and the number 42 reach the same list. A new msgId gives back no value, and
  // arrivals 30, 10, 20 end up as 10, 20, 30.
  for (int t : {30, 10, 20}) EXPECT_FALSE(MessageRecordManager::addMessageRecordByUid("42", {{"msgId", t}, {"time", t}}).has_value());
  EXPECT_EQ(times(*list), (std::vector<int>{10, 20, 30}));
  step(0.11);  // three changes, one write with all of them
  ASSERT_TRUE(onDisk().has_value());
  EXPECT_EQ(times(*onDisk()), (std::vector<int>{10, 20, 30}));

  // msgId 30 is already held, so the message takes over that slot and comes back with a sendStatus
  // of 0 that the caller did not supply.
  auto replaced = MessageRecordManager::addMessageRecordByUid(42, {{"msgId", 30}, {"time", 1}, {"text", "改"}});
  ASSERT_TRUE(replaced.has_value());
  EXPECT_EQ((*replaced)["sendStatus"], 0);
  EXPECT_EQ(times(*list), (std::vector<int>{10, 20, 1}));  // its place kept, not sorted
  EXPECT_TRUE(MessageRecordManager::delMessageRecordByUid(42, 10));
  step(0.11);
  std::filesystem::remove(file());
  EXPECT_FALSE(MessageRecordManager::delMessageRecordByUid(42, 99));
  step(0.11);
  EXPECT_FALSE(std::filesystem::exists(file()));  // nothing to delete, nothing written

  // Drops the held lists, so the conversation is fetched again below and the old list pointer is
  // not used any more.
  MessageRecordManager::reset();
  Json* reopened = MessageRecordManager::getMessageRecordByUid(42);
  ASSERT_NE(reopened, nullptr);
  MessageRecordManager::delaySaveRecordBuyUid(42, *reopened, 0.1);
  step(0.11);
  // Opened again from a missing file: empty, and written so.
  EXPECT_EQ(onDisk(), Json::array());
}

TEST_F(MessageRecordTest, AFileOfTheEarlierWrappedFormIsReadAndWrittenAsTheList) {
  const Json messages = Json::array({{{"msgId", 1}, {"time", 5}}, {{"msgId", 2}, {"time", 6}}});
  ASSERT_TRUE(store()->save(Json{{"list", messages}}));
  Json* list = MessageRecordManager::getMessageRecordByUid(42);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(*list, messages);
  // No message was added or changed, so opening the wrapped form is itself enough to queue the
  // rewrite.
  step(0.11);
  EXPECT_EQ(onDisk(), messages);
}

TEST_F(MessageRecordTest, ADelayedSaveWritesTheListItWasGiven) {
  Json* list = MessageRecordManager::getMessageRecordByUid(42);
  ASSERT_NE(list, nullptr);
  // Lets the new conversation's first save finish. While it was pending, the request below would
  // be dropped.
  step(0.11);
  const Json other = Json::array({{{"msgId", 7}, {"time", 1}}});
  MessageRecordManager::delaySaveRecordBuyUid(42, other, 0.5);
  // A second request while that save is pending is dropped.
  MessageRecordManager::delaySaveRecordBuyUid(42, Json::array(), 0.1);
  step(0.2);
  EXPECT_EQ(onDisk(), Json::array());
  // Now 0.55 in total, past the 0.5 of the first request. Had the second request replaced it, the
  // file would still hold an empty array.
  step(0.35);
  EXPECT_EQ(onDisk(), other);
  // The given list goes to disk only; the conversation in memory stays as it was.
  EXPECT_TRUE(list->empty());
}

TEST_F(MessageRecordTest, OnlyDecimalIdsNameAConversation) {
  for (const Json& id : {Json("../zq_uf1001"), Json("4a"), Json(""), Json(-3), Json(1.5), Json::object()}) {
    EXPECT_EQ(MessageRecordManager::getMessageRecordByUid(id), nullptr) << id;
    // An ordinary add of a new message returns no value either, so the empty folder checked at the
    // end is what shows the refusal.
    EXPECT_FALSE(MessageRecordManager::addMessageRecordByUid(id, {{"msgId", 1}, {"time", 1}}).has_value());
  }
  (*place)->id = Json("1/2");
  // 42 is a valid conversation, but the player id is part of the file name too and is held to the
  // same rule.
  EXPECT_EQ(MessageRecordManager::getMessageRecordByUid(42), nullptr);
  step(0.2);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(MessageRecordTest, AnUnreadableFileIsMovedAsideAndTheConversationStartsEmpty) {
  app::testing::writeRaw(file(), "garbage");
  Json* list = MessageRecordManager::getMessageRecordByUid(42);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->empty());
  EXPECT_TRUE(std::filesystem::exists(file() + ".bad"));
  // The moved file does not block the conversation: the next message is saved under the usual
  // name.
  MessageRecordManager::addMessageRecordByUid(42, {{"msgId", 1}, {"time", 5}});
  step(0.11);
  EXPECT_EQ(times(*onDisk()), (std::vector<int>{5}));
}

}  // namespace
}  // namespace app::pet::testing
