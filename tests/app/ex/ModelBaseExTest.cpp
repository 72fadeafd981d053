/*
 * Checks how records are made from JSON and how they describe themselves as a table and as text.
 * One record type overrides both forms and the other keeps the defaults, so the base's behaviour
 * can be told from an override. The getters depend on the build's flavour, while the helpers
 * behind them take the flavour as an argument, which lets one build try both.
 */
#include <gtest/gtest.h>

#include "src/app/configs/BuildConfig.h"
#include "src/app/ex/ModelBaseEx.h"
#include "src/app/ex/RecordBuilders.h"

namespace app::ex {
namespace {

using Data = ModelBase::Data;

// A record with a fuller table and text, as the game's records have.
class MailRecord : public Model<MailRecord> {
 public:
  // value() throws on JSON that is not an object, so create has to turn null data away before this
  // constructor runs.
  explicit MailRecord(const Data& data) : id(data.value("id", 0)), title(data.value("title", "")) {}
  const char* getClassName() const override { return "MailRecord"; }
  Data toTable() const override { return {{"name", getClassName()}, {"id", id}, {"title", title}}; }
  std::string toString() const override { return "MailRecord " + std::to_string(id); }
  using ModelBase::stringFor;
  using ModelBase::tableFor;

  int id;
  std::string title;
};

// A record that keeps the base's table and text.
class PlainRecord : public Model<PlainRecord> {
 public:
  explicit PlainRecord(const Data&) {}
  const char* getClassName() const override { return "PlainRecord"; }
};

TEST(ModelBaseExTest, CreateMakesNoRecordForAbsentData) {
  EXPECT_EQ(MailRecord::create(nullptr), nullptr);
  EXPECT_EQ(MailRecord::create(Data::value_t::discarded), nullptr);
  auto mail = MailRecord::create({{"id", 7}, {"title", "hi"}});
  ASSERT_NE(mail, nullptr);
  EXPECT_EQ(mail->id, 7);
  EXPECT_NE(PlainRecord::create(Data::object()), nullptr) << "empty data is still data";

  // The list builder skips the entries that make none.
  auto list = newList<MailRecord>(Data::parse(R"([{"id": 1}, null, {"id": 3}])"));
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  // The null entry leaves no gap, so the record with id 3 moves from index 2 to index 1.
  EXPECT_EQ((*list)[1]->id, 3);
}

TEST(ModelBaseExTest, TheBaseTableAndTextAreTheClassName) {
  PlainRecord plain{Data::object()};
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(plain.toTable(), (Data{{"name", "PlainRecord"}}));
  EXPECT_EQ(plain.toString(), "PlainRecord");
  EXPECT_EQ(plain.getTable(), plain.toTable());
  EXPECT_EQ(plain.getString(), "PlainRecord");
}

TEST(ModelBaseExTest, ReleaseBuildsGiveOnlyTheNameOfAFullerRecord) {
  MailRecord mail{{{"id", 7}, {"title", "hi"}}};
  struct Case {
    bool release;
    Data table;
    std::string text;
  } cases[] = {
      {true, {{"name", "MailRecord"}}, "MailRecord"},
      {false, {{"name", "MailRecord"}, {"id", 7}, {"title", "hi"}}, "MailRecord 7"},
  };
  for (const auto& c : cases) {
    // Ordered JSON compares keys in sequence, so the table must give name, id and title in just
    // this order.
    EXPECT_EQ(mail.tableFor(c.release), c.table) << c.release;
    EXPECT_EQ(mail.stringFor(c.release), c.text) << c.release;
  }
  // This build's getters take the row of its flavour.
  const auto& mine = cases[kIsRelease ? 0 : 1];
  EXPECT_EQ(mail.getTable(), mine.table);
  EXPECT_EQ(mail.getString(), mine.text);
}

}  // namespace
}  // namespace app::ex
