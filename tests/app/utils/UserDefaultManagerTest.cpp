/*
 * Checks the long-lived user store: its first-run record, delayed saving, fallback of reads,
 * repair on load and the names of its keys. The fixture gives each test an empty folder, and
 * calling openStore again stands for the next run of the program. To judge what was saved,
 * fileRecord decrypts and verifies the file itself rather than asking the store. Changes reach the
 * file from a director timer, so tests step time with runFor or call flush before they look.
 */
#include "src/app/utils/UserDefaultManager.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>

#include "engine/crypto/Md5.h"
#include "engine/crypto/Xxtea.h"
#include "engine/scene/Clock.h"
#include "src/app/configs/BuildConfig.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/utils/KVTime.h"
#include "tests/app/utils/StoreTestSupport.h"

namespace app {
namespace {

using testing::exists;
using testing::runFor;
using Value = nlohmann::ordered_json;

class UserStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Director::getInstance().reset(); }
  void TearDown() override { engine::Director::getInstance().reset(); }

  // A new store object on the same folder: what the next run of the program sees.
  std::unique_ptr<UserDefaultManager> openStore() {
    auto store = std::make_unique<UserDefaultManager>(&host);
    store->init();
    return store;
  }
  // The record as the file holds it, decoded here without the store.
  Value fileRecord() {
    // The file is an XXTEA-encrypted text: the seven characters kv_sign, then a JSON envelope
    // whose s holds the record as JSON text and whose h is the MD5 hex of s followed by the secret
    // key.
    const SaveFileKeys keys = SaveFileKeys::fromSettings();
    auto plain = engine::xxteaDecrypt(testing::readRaw(path), keys.xxteaKey);
    EXPECT_TRUE(plain && plain->starts_with("kv_sign"));
    // EXPECT_TRUE does not stop the function, so a failed decryption has to leave here before
    // plain is dereferenced.
    if (!plain) return nullptr;
    const auto envelope = Value::parse(plain->substr(7));
    EXPECT_EQ(envelope.at("h"), engine::md5Hex(envelope.at("s").get<std::string>() + keys.secretKey));
    return Value::parse(envelope.at("s").get<std::string>());
  }

  testing::QuietLog quiet;
  testing::TempWritableDir dir;
  testing::FakeHost host{dir.path()};
  // Declared after dir, because the initialiser reads it.
  std::string path = dir.file("zq_uf1001.data");
};

TEST_F(UserStoreTest, FirstRunHoldsTheFirstRunRecordAndWritesItAfterATenthOfASecond) {
  host.mute = 1;  // not asked on a first run
  auto store = openStore();
  EXPECT_EQ(store->data(), UserDefaultManager::firstRunRecord("Test Phone"));
  EXPECT_EQ(store->getValueForKey(kNickname), "Test Phone");
  EXPECT_EQ(store->getValueForKey(kSoundState), true);
  EXPECT_EQ(store->getValueForKey(kBgMusicState), true);
  runFor(0.09);
  EXPECT_FALSE(exists(path));
  runFor(0.01);
  ASSERT_TRUE(exists(path));
  EXPECT_EQ(fileRecord(), UserDefaultManager::firstRunRecord("Test Phone"));
}

TEST_F(UserStoreTest, HostMuteStatusAppliesInMemoryOnALaterRun) {
  // Writes the file at once, so that the stores opened below are later runs, where the host is
  // asked.
  openStore()->state().flush();
  struct Case {
    int mute;
    bool expected;
  };
  // Of these three statuses only 1 turns both settings off.
  for (const Case c : {Case{1, false}, Case{2, true}, Case{0, true}}) {
    SCOPED_TRACE(c.mute);
    host.mute = c.mute;
    auto store = openStore();
    EXPECT_EQ(store->getValueForKey(kSoundState), c.expected);
    EXPECT_EQ(store->getValueForKey(kBgMusicState), c.expected);
    EXPECT_EQ(fileRecord()[kSoundState], true) << "the file keeps its value until the next save";
    EXPECT_FALSE(store->state().hasPendingSave());
  }
}

TEST_F(UserStoreTest, ReadsFallBackToTheCallerThenToDefaultValueMap) {
  auto store = openStore();
  struct Case {
    std::string_view key;
    Value fallback;
    Value expected;
  };
  // A null fallback means that the caller gives no default, so DefaultValueMap is asked next, and
  // a key absent there too reads as null.
  const Case cases[] = {
      {kAuthorizeType, nullptr, -1},  // from DefaultValueMap
      {kAuthorizeType, 5, 5},         // the caller's default first
      {kPhone, nullptr, ""},
      {"noSuchKey", nullptr, nullptr},
      {"noSuchKey", "x", "x"},
      {kChatState, false, true},  // a stored value wins over any default
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key));
    EXPECT_EQ(store->getValueForKey(c.key, c.fallback), c.expected);
  }
  store->setValueForKey(kAuthorizeType, false);
  EXPECT_EQ(store->getValueForKey(kAuthorizeType, 5), false) << "a stored false counts as set";
}

TEST_F(UserStoreTest, OnlyARealChangeSchedulesASave) {
  auto store = openStore();
  ASSERT_TRUE(store->state().flush());
  store->setValueForKey(kPid, 0);  // what it holds already
  store->setValueForKey("absent", nullptr);
  EXPECT_FALSE(store->state().hasPendingSave());

  store->setValueForKey(kTutorialIds, Value::array());  // lists always count as a change
  EXPECT_TRUE(store->state().hasPendingSave());
  ASSERT_TRUE(store->state().flush());

  store->setValueForKey(kPid, 1001);
  store->setValueForKey(kToken, nullptr);  // removes the key
  runFor(0.1);
  const Value saved = fileRecord();
  EXPECT_EQ(saved[kPid], 1001);
  EXPECT_FALSE(saved.contains(kToken));
}

TEST_F(UserStoreTest, LoadRepairsGuideValuesAndAppliesStoredSettings) {
  {
    auto store = openStore();
    // data() gives direct access to the record, so these wrong types get past setValueForKey; save
    // then writes them out for the next load to repair.
    store->data()[kTutorialIds] = "broken";
    store->data()[kGuideProgress] = 3;
    store->data()[kIsShowFPS] = true;
    store->data()[kPayBaseUrl] = "https://pay.example/";
    ASSERT_TRUE(store->state().save(store->data()));
  }
  // PayBaseUrl is a global, so it is cleared here to show that the load sets it, and again at the
  // end for later tests.
  PayBaseUrl.clear();
  auto store = openStore();
  EXPECT_EQ(store->getValueForKey(kTutorialIds), Value::array());
  EXPECT_EQ(store->getValueForKey(kGuideProgress), Value::object());
  if constexpr (!kIsRelease) {
    EXPECT_EQ(host.stats, true);
    EXPECT_EQ(PayBaseUrl, "https://pay.example/");
  } else {
    // An empty optional: setDisplayStats was not called at all.
    EXPECT_FALSE(host.stats);
    EXPECT_EQ(PayBaseUrl, "");
  }
  PayBaseUrl.clear();
}

TEST_F(UserStoreTest, KeepsTheServerClockOffsetForTheNextRun) {
  engine::ManualClock clock(1'700'003'600);  // the device runs an hour fast
  {
    auto store = openStore();
    KVTime time(&clock, store.get());
    time.SynTime(1'700'000'000);
    EXPECT_EQ(time.GetCurrentTime(), 1'700'000'000);
    runFor(0.1);
  }
  auto store = openStore();
  // The stored offset is device time minus server time: 1700003600 - 1700000000 = 3600.
  // Subtracting it from the device clock gives the server's time again.
  EXPECT_EQ(store->getValueForKey(KVTime::kDeltaTimeKey), 3600);
  KVTime nextRun(&clock, store.get());  // no reply from the server yet
  EXPECT_EQ(nextRun.GetCurrentTime(), 1'700'000'000);
}

TEST(StoredKeyNames, FollowTheNamingRuleExceptTheListedOnes) {
  const std::map<std::string_view, std::string_view> exceptions = {
      {"kFirstEnterHomeFlag", "kFirstEnterHomeFlag"},
      {"kDidBuyMonthLimitCountArr", "kDidBuyMonthLimitCountArr"},
      {"kAdTimesPrefix", "adtimes_"},
      {"kDidPayPrefix", "did_pay_"},
      {"kDidPayRmb", "did_pay_rmb"},
      {"kDefaultPayType", "default_pay_type"},
      {"kAdExposureDict", "adExposureDict_"},
  };
  std::set<std::string_view> texts;
  for (const StoredKeyName& k : storedKeyNames()) {
    SCOPED_TRACE(std::string(k.constant));
    // The rule drops the leading k and lower-cases the next letter, so kAuthorizeType is stored as
    // authorizeType.
    std::string expected(k.constant.substr(1));
    expected[0] = static_cast<char>(std::tolower(expected[0]));
    const auto ex = exceptions.find(k.constant);
    EXPECT_EQ(k.text, ex == exceptions.end() ? std::string_view(expected) : ex->second);
    EXPECT_TRUE(texts.insert(k.text).second) << "two constants store under one text";
  }
  // Pins the size and both ends of the list, so adding or removing a constant means updating this
  // test.
  EXPECT_EQ(storedKeyNames().size(), 68u);
  EXPECT_EQ(storedKeyNames().front().constant, "kAuthorizeType");
  EXPECT_EQ(storedKeyNames().back().constant, "kAdAwardedDict");
}

}  // namespace
}  // namespace app
