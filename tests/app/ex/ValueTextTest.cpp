/*
 * Checks the text form of nested values, written as tables with tab indentation and a comma after
 * each entry.
 */
#include "src/app/ex/ValueText.h"

#include <gtest/gtest.h>

namespace app::ex {
namespace {

TEST(ValueToText, RecordsNestedSharedAndSelfHeld) {
  auto inner = std::make_shared<TextRecord>();
  inner->entries.emplace_back(std::string("d"), true);
  auto root = std::make_shared<TextRecord>();
  root->entries.emplace_back(std::string("a"), 1.0);
  root->entries.emplace_back(std::string("b"), std::string("x\"y"));
  root->entries.emplace_back(std::string("c"), inner);
  EXPECT_EQ(valueToText(root), "{\n\t[\"a\"] = 1,\n\t[\"b\"] = \"x\\\"y\",\n\t[\"c\"] = {\n\t\t[\"d\"] = true,\n\t},\n}");

  auto self = std::make_shared<TextRecord>();
  self->entries.emplace_back(std::string("me"), self);
  // A record already met is printed as its path, and the root's path is a single dot. This is what
  // keeps a record that holds itself from recursing without end.
  EXPECT_EQ(valueToText(self), "{\n\t[\"me\"] = \".\",\n}");
  self->entries.clear();  // the cycle would outlive the test

  // A record met twice is its first path the second time.
  auto shared = std::make_shared<TextRecord>();
  auto holder = std::make_shared<TextRecord>();
  holder->entries.emplace_back(std::string("p"), shared);
  holder->entries.emplace_back(2.0, shared);
  // The root's dot, the key p and a closing dot make the path .p. for the second meeting.
  EXPECT_EQ(valueToText(holder), "{\n\t[\"p\"] = {\n\t},\n\t[2] = \".p.\",\n}");
}

TEST(ValueToText, PlainValuesAndStatusInHex) {
  EXPECT_EQ(valueToText(nlohmann::ordered_json(0.5)), "0.5");
  EXPECT_EQ(valueToText(nlohmann::ordered_json("t")), "\"t\"");
  // The same 255 is hexadecimal under the key status and decimal under n.
  EXPECT_EQ(valueToText(nlohmann::ordered_json({{"status", 255}, {"n", 255}})),
            "{\n\t[\"status\"] = 0xFF,\n\t[\"n\"] = 255,\n}");
  // List entries get number keys counted from 1.
  EXPECT_EQ(valueToText(nlohmann::ordered_json::array({"a"})), "{\n\t[1] = \"a\",\n}");
}

}  // namespace
}  // namespace app::ex
