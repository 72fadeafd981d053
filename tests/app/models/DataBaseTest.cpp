/*
 * Covers the record base class DataBase and the helpers that build records from JSON. A subclass
 * declares its properties once in a schema, under snake_case keys with defaults; the constructor
 * copies matching input fields, and values are then read under the derived camelCase names. The
 * show-uid switch is global and affects how records are filled, so tests that build records pin it
 * with a ShowUid guard first.
 */
#include "src/app/models/DataBase.h"

#include <gtest/gtest.h>

#include <string>

#include "src/app/configs/BuildConfig.h"

namespace app {
namespace {

using Value = DataBase::Value;

// The login-help record: the example record class of the game.
class LoginHelpData : public DataBase {
 public:
  // Built once on first use and shared by all records of the class, so it must not change
  // afterwards. A property added without a default, such as channel, starts as null.
  static const Schema& schema() {
    static const Schema s = [] {
      Schema schema("LoginHelpData");
      schema.addProperty("id", 0).addProperty("seq", 0).addProperty("question", 0);
      schema.addProperty("answer", 0).addProperty("channel").addProperty("unchannel");
      schema.addProperty("red_dot_count", 3);
      return schema;
    }();
    return s;
  }
  explicit LoginHelpData(const Value& data = Value::object()) : DataBase(schema(), data) {}
};

// Sets the global switch for one scope. The destructor clears it and does not restore an earlier
// one, so guards must not be nested.
class ShowUid {
 public:
  explicit ShowUid(bool on) { DataBase::setShowUidSwitch([on] { return on; }); }
  ~ShowUid() { DataBase::setShowUidSwitch(nullptr); }
};

TEST(DataBaseTest, DerivesNamesFromSnakeCase) {
  struct Row {
    const char* key;
    const char* property;
    const char* getter;
    const char* setter;
  };
  // Empty parts between underscores vanish: "_a__b" leaves "a" and "b", giving "aB" and "getAB".
  // Capitals already in a part are kept.
  const Row rows[] = {
      {"red_dot_count", "redDotCount", "getRedDotCount", "setRedDotCount"},
      {"nick_name", "nickName", "getNickName", "setNickName"},
      {"_a__b", "aB", "getAB", "setAB"},
      {"id", "id", "getId", "setId"},
      {"already_Camel", "alreadyCamel", "getAlreadyCamel", "setAlreadyCamel"},
      {"trailing_", "trailing", "getTrailing", "setTrailing"},
  };
  for (const Row& r : rows) {
    std::optional<DataBase::Names> names = DataBase::createGetterAndSetter(r.key);
    ASSERT_TRUE(names) << r.key;
    EXPECT_EQ(names->property, r.property);
    EXPECT_EQ(names->field, std::string(r.property) + "_");
    EXPECT_EQ(names->getter, r.getter);
    EXPECT_EQ(names->setter, r.setter);
  }
  // A key that isn't a string has no names, and the result is empty.
  EXPECT_FALSE(DataBase::createGetterAndSetter(5));
  EXPECT_FALSE(DataBase::createGetterAndSetter(nullptr));
}

TEST(DataBaseTest, SetPropertiesChangesOnlyDeclaredProperties) {
  ShowUid off(false);
  LoginHelpData record(Value{{"id", 7}, {"question", "q?"}, {"red_dot_count", 9}, {"extra", 1}});
  EXPECT_EQ(record.get("id"), 7);
  EXPECT_EQ(record.get("seq"), 0);  // default
  EXPECT_EQ(record.get("question"), "q?");
  EXPECT_EQ(record.get("redDotCount"), 9);
  EXPECT_EQ(record.callGetter("getRedDotCount"), Value(9));
  // get answers null for an undeclared name, which looks the same as a declared property holding
  // null; callGetter returns an empty result and so tells the two apart.
  EXPECT_TRUE(record.get("extra").is_null());
  EXPECT_FALSE(record.callGetter("getExtra"));
  EXPECT_FALSE(record.callSetter("setExtra", 1));
  EXPECT_TRUE(record.callSetter("setChannel", Value::array({1})));
  EXPECT_EQ(record.get("channel"), Value::array({1}));
  // Defaults belong to the class: a new record starts from them.
  EXPECT_EQ(LoginHelpData().get("channel"), nullptr);

  record.setProperties(Value::array({1}));  // refused, nothing changes
  EXPECT_EQ(record.get("id"), 7);
}

TEST(DataBaseTest, FieldsKeepTheirDeclarationOrderInTables) {
  ShowUid off(false);
  LoginHelpData record(Value{{"answer", "a"}, {"id", 2}});
  EXPECT_EQ(record.schema().fields(),
            (std::vector<std::string>{"id", "seq", "question", "answer", "channel", "unchannel",
                                      "redDotCount"}));
  // The input lists answer before id, but the output follows the schema. channel and unchannel are
  // null and are left out.
  EXPECT_EQ(record.tostring(),
            R"({"id":2,"seq":0,"question":0,"answer":"a","redDotCount":3})");
  // The first list selects and the second removes, so answer is dropped although it was selected.
  // The unknown name is ignored.
  EXPECT_EQ(record.totable({"id", "answer", "nothing"}, {"answer"}), (Value{{"id", 2}}));
  EXPECT_EQ(record.getProperties({"seq"}), (Value{{"seq", 0}}));
  // A release build logs just the class name, so the record's values stay out of the log.
  const Value expectedLog = kIsRelease ? Value{{"cname", "LoginHelpData"}} : record.totable();
  EXPECT_EQ(record.getLogTable(), expectedLog);
}

TEST(DataBaseTest, TestShowUidShowsTheUidAsNicknameOutsideRelease) {
  class Player : public DataBase {
   public:
    static const Schema& schema() {
      static const Schema s = [] {
        Schema schema("Player");
        schema.addProperty("uid", 0).addProperty("nickname", "");
        return schema;
      }();
      return s;
    }
    explicit Player(const Value& data) : DataBase(schema(), data) {}
  };
  {
    // This guard gets its own block so that it is gone before the next one is made.
    ShowUid on(true);
    // The number 1234 replaces "Bob" as text, since a nickname is a string.
    EXPECT_EQ(Player(Value{{"uid", 1234}, {"nickname", "Bob"}}).get("nickname"),
              kIsRelease ? "Bob" : "1234");
    EXPECT_EQ(Player(Value{{"uid", 1234}}).get("nickname"), "");  // no nickname: nothing shown
  }
  ShowUid off(false);
  EXPECT_EQ(Player(Value{{"uid", 1234}, {"nickname", "Bob"}}).get("nickname"), "Bob");
}

TEST(DataBaseTest, BuildersSkipWhatIsNotARecord) {
  ShowUid off(false);
  EXPECT_EQ(create<LoginHelpData>(Value::array()), nullptr);
  EXPECT_EQ(create<LoginHelpData>("text"), nullptr);
  EXPECT_NE(create<LoginHelpData>(Value::object()), nullptr);

  // Of the five rows, 5 and null are not maps, which leaves three records; the one with seq 2
  // moves up from position 3 to index 2.
  const Value rows = Value::parse(R"([{"id": 1}, 5, {"id": "x"}, {"seq": 2}, null])");
  auto list = createDataArrWithList<LoginHelpData>(rows);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 3u);
  EXPECT_EQ((*list)[2]->get("seq"), 2);
  // The wrong kind of container gives no result at all, which a caller can tell from an empty
  // list.
  EXPECT_FALSE(createDataArrWithList<LoginHelpData>(Value::object()));

  auto dict = createDataDictWithList<LoginHelpData>(rows, "id");
  ASSERT_TRUE(dict);
  // The id is taken from the raw row and not from the record, whose default of 0 would otherwise
  // give {"seq": 2} a key. Numeric ids become text, so 1 is found under "1".
  ASSERT_EQ(dict->size(), 2u);  // the row without an id is skipped
  EXPECT_EQ(dict->at("1")->get("id"), 1);
  EXPECT_EQ(dict->at("x")->get("id"), "x");
  EXPECT_FALSE(createDataDictWithList<LoginHelpData>(rows, 3));
  EXPECT_FALSE(createDataDictWithList<LoginHelpData>(Value::object(), "id"));

  auto byKey = createDataDictWithMap<LoginHelpData>(Value{{"a", {{"seq", 4}}}, {"b", 1}});
  ASSERT_TRUE(byKey);
  // "b" maps to a number, so only that entry is dropped.
  ASSERT_EQ(byKey->size(), 1u);
  EXPECT_EQ(byKey->at("a")->get("seq"), 4);
  EXPECT_FALSE(createDataDictWithMap<LoginHelpData>(Value::array()));
}

}  // namespace
}  // namespace app
