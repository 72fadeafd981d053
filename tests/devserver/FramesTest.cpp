// Reply frames are written out as text directly; they must read back exactly as the values they
// stand for, and be the text the JSON library itself would write.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "devserver/Frames.h"

namespace dstest {
namespace {

using nlohmann::json;

// The frame as the library writes it from values: the reference.
std::string libraryFrame(int64_t proId, int code, const std::string& name, const json& data) {
  constexpr auto kReplace = json::error_handler_t::replace;
  json body = {{"E", code}, {"F", name}, {"D", data}};
  return json{{"proId", proId}, {"body", body.dump(-1, ' ', false, kReplace)}}.dump(-1, ' ', false, kReplace);
}

TEST(FramesTest, ReplyFrameIsTheLibrarysTextForEveryKindOfValue) {
  const struct {
    const char* label;
    json data;
  } cases[] = {
      {"empty", json::object()},
      {"numbers", {{"amount", -12}, {"big", INT64_MAX}, {"rate", 0.25}, {"svr_tp", 1700000000}}},
      {"quotes and backslashes", {{"t", "say \"hi\" \\ back\\slash"}, {"path", "a/b"}}},
      {"control characters", {{"t", std::string("line\nfeed\ttab\r\b\f") + '\x01' + '\x1f' + '\x7f'}}},
      {"unicode", {{"name", "玩家一号 ✓"}, {"emoji", "\xF0\x9F\x98\x80"}}},
      {"invalid UTF-8 is replaced", {{"t", std::string("bad \xC3\x28 byte \xFF")}}},
      {"nested", {{"list", json::array({1, "two", json::object({{"three", nullptr}}), true})}}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    for (const std::string& name : {std::string("RtCompleteMatch"), std::string("名字\"\\")}) {
      std::string text = devserver::buildReplyFrame(42, 2100, name, k.data);
      EXPECT_EQ(text, libraryFrame(42, 2100, name, k.data));
      json frame = json::parse(text);
      json body = json::parse(frame.at("body").get<std::string>());
      EXPECT_EQ(frame.at("proId"), 42);
      EXPECT_EQ(body.at("E"), 2100);
      EXPECT_EQ(body.at("F"), name);
    }
  }
}

}  // namespace
}  // namespace dstest
