/*
 * Checks the templates that turn JSON lists and maps into owned records and back into JSON tables.
 * Two small record types drive them: one is built by its constructor, the other by a create
 * function that can refuse an entry. Their table methods are spelled differently, so both
 * spellings are exercised. An empty optional means there was no usable input, which differs from a
 * container left empty after refusals.
 */
#include "src/app/ex/RecordBuilders.h"

#include <gtest/gtest.h>

namespace app::ex {
namespace {

using Data = nlohmann::ordered_json;

// Built by its constructor.
struct Plain {
  // A missing id reads as 0, which is why {"x": 1} still yields a record in the list test.
  explicit Plain(const Data& d) : id(d.value("id", 0)) {}
  int id;
  Data toTable() const { return {{"id", id}}; }
};

// Built by create, which refuses entries without an id.
struct Picky {
  int id = 0;
  static std::unique_ptr<Picky> create(const Data& d) {
    // Entries may be plain numbers, and indexing a const JSON object by an absent key is
    // undefined, so both cases are refused before the id is read.
    if (!d.is_object() || !d.contains("id")) return nullptr;
    auto p = std::make_unique<Picky>();
    p->id = d["id"];
    return p;
  }
  // The data-record base spells it so.
  Data totable() const { return {{"picky", id}}; }
};

TEST(RecordBuilders, ListsGiveNoneForEmptyOrNonLists) {
  // An empty list counts as no list, unlike an empty object, for which newMap returns an empty
  // map.
  for (const Data& notAList : {Data(), Data(3), Data("x"), Data::array(), Data::object(), Data({{"id", 1}})}) {
    EXPECT_FALSE(newList<Plain>(notAList).has_value()) << notAList.dump();
  }
}

TEST(RecordBuilders, ListsKeepOrderAndSkipRefusedEntries) {
  Data data = Data::parse(R"([{"id": 3}, {"x": 1}, {"id": 1}])");
  auto plain = newList<Plain>(data);
  ASSERT_TRUE(plain);
  ASSERT_EQ(plain->size(), 3u);  // the constructor never refuses
  EXPECT_EQ((*plain)[1]->id, 0);

  auto picky = newList<Picky>(data);
  ASSERT_TRUE(picky);
  ASSERT_EQ(picky->size(), 2u);
  EXPECT_EQ((*picky)[0]->id, 3);
  EXPECT_EQ((*picky)[1]->id, 1);

  // Every entry refused is still a list, only an empty one.
  auto none = newList<Picky>(Data::parse(R"([1, 2])"));
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

TEST(RecordBuilders, MapsGiveAnEmptyMapForAnEmptyMap) {
  auto empty = newMap<Plain>(Data::object());
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  for (const Data& notAMap : {Data(), Data(3), Data::array(), Data::parse("[{\"id\": 1}]")}) {
    EXPECT_FALSE(newMap<Plain>(notAMap).has_value()) << notAMap.dump();
  }

  auto picky = newMap<Picky>(Data::parse(R"({"a": {"id": 7}, "b": {}, "c": {"id": 9}})"));
  ASSERT_TRUE(picky);
  ASSERT_EQ(picky->size(), 2u);
  EXPECT_EQ(picky->at("a")->id, 7);
  EXPECT_EQ(picky->at("c")->id, 9);
  EXPECT_FALSE(picky->contains("b"));
}

TEST(RecordBuilders, TablesRoundTripAndSkipNulls) {
  auto list = newList<Plain>(Data::parse(R"([{"id": 1}, {"id": 2}])"));
  EXPECT_EQ(newTableList(list), Data::parse(R"([{"id": 1}, {"id": 2}])"));
  // The list is now 1, null, 2; the written table closes the gap and holds just the two records.
  list->insert(list->begin() + 1, nullptr);
  EXPECT_EQ(newTableList(*list), Data::parse(R"([{"id": 1}, {"id": 2}])"));
  // An absent list is written as JSON null, not as an empty array.
  EXPECT_TRUE(newTableList(newList<Plain>(Data::array())).is_null());

  auto map = newMap<Picky>(Data::parse(R"({"k": {"id": 4}})"));
  EXPECT_EQ(newTableMap(map), Data::parse(R"({"k": {"picky": 4}})"));
  (*map)["gone"] = nullptr;
  EXPECT_EQ(newTableMap(*map), Data::parse(R"({"k": {"picky": 4}})"));
  EXPECT_EQ(newTableMap(newMap<Picky>(Data::object())), Data::object());
  EXPECT_TRUE(newTableMap(newMap<Picky>(Data(1))).is_null());
}

}  // namespace
}  // namespace app::ex
