// Toast texts by id, filled from their templates.
#include <gtest/gtest.h>

#include "src/app/models/toast/ToastManager.h"
#include "src/app/utils/MsgManager.h"

namespace app {
namespace {

using Json = nlohmann::ordered_json;

// Each call must fill the stored template, not the text of the call before: once "#count#" had
// become 3, the second call would find nothing to replace with 2.5.
TEST(ToastManager, FillsFromTheTemplateEachTime) {
  const Json table = Json::array({{{"id", 43}, {"content", "#count#个#name#，共#count#个，#left#"}, {"showTime", 2}},
                                  {{"content", "no id"}}});
  ToastManager m([&](std::string_view name) { return name == "ToastConfig" ? &table : nullptr; });
  auto row = m.getToastData(43, Json{{"count", 3}, {"name", "蛋"}});
  ASSERT_TRUE(row.has_value());
  // A placeholder without a parameter, here #left#, stays in the text.
  EXPECT_EQ((*row)["content"], "3个蛋，共3个，#left#");
  EXPECT_EQ((*row)["showTime"], 2);
  row = m.getToastData(43, Json{{"count", 2.5}, {"name", "#count#"}});
  EXPECT_EQ((*row)["content"], "2.5个#count#，共2.5个，#left#");  // values taken literally
  row = m.getToastData(43);
  EXPECT_EQ((*row)["content"], "2.5个#count#，共2.5个，#left#");  // unchanged without parameters
  EXPECT_FALSE(m.getToastData(44, Json{{"count", 1}}).has_value());
  // The row without an id is left out, so one of the two remains.
  EXPECT_EQ(m.getToastDataDict().size(), 1u);
}

TEST(ToastManager, NoTableNoRows) {
  // A lookup may return null for the table; asking for a row then gives nothing.
  ToastManager m([](std::string_view) -> const Json* { return nullptr; });
  EXPECT_FALSE(m.getToastData(31).has_value());
}

}  // namespace
}  // namespace app
