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
  // By default dump throws on invalid UTF-8; this mode writes the replacement character instead.
  constexpr auto kReplace = json::error_handler_t::replace;
  json body = {{"E", code}, {"F", name}, {"D", data}};
  // The body is dumped on its own and then placed as a string in the outer object, so its quotes
  // are escaped a second time and a reader has to parse twice.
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
    // The name is escaped like the data, so each case also runs with a name that holds a quote, a
    // backslash and characters outside ASCII.
    for (const std::string& name : {std::string("RtCompleteMatch"), std::string("名字\"\\")}) {
      std::string text = devserver::buildReplyFrame(42, 2100, name, k.data);
      EXPECT_EQ(text, libraryFrame(42, 2100, name, k.data));
      // Equal text would not show that the text is readable, so it is parsed back, first the frame
      // and then the body inside it. The data is left to the text comparison, because in the
      // invalid UTF-8 case what is read back differs from what was put in.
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

namespace dstest {
namespace {

using nlohmann::json;

// The plain readers only ever agree with the full parser: on the shapes the game's client writes
// they read alone, and on everything else they leave the text to it.
TEST(FramesTest, PlainRequestReaderAgreesWithTheTreeOrLeavesTheFrameToIt) {
  // In a raw string the backslashes stay, so this is the body already escaped for its place inside
  // the outer string; decoded once, it is an object with D and F.
  const std::string body = R"({\"D\":{\"match_id\":7,\"reason\":1,\"result\":-1},\"F\":\"RtCompleteMatch\"})";
  const struct {
    const char* label;
    std::string text;
    bool plain;  // read without the tree
  } cases[] = {
      {"the client's frame", R"({"body":")" + body + R"(","proId":3,"session":"s-1","sign":"ab","tp":1700000000})", true},
      {"no session", R"({"body":")" + body + R"(","proId":1,"sign":"ab","tp":1700000000})", true},
      {"any order, spaces", " \r\n{ \"tp\" : -5 ,\t\"sign\":\"\",\"proId\":0,\"body\":\"{}\" } \n", true},
      {"short escapes", R"({"body":"a\"b\\c\/d\n\t\b\f\r","proId":1,"sign":"s","tp":1})", true},
      {"unknown plain keys", R"({"x":"y","n":-12,"t":true,"z":null,"body":"","proId":1,"sign":"s","tp":1})", true},
      {"\\u escape", R"({"body":"\u00e9\ud83d\ude00","proId":1,"sign":"s","tp":1})", false},
      {"text outside ASCII", "{\"body\":\"玩家 \xF0\x9F\x98\x80\",\"proId\":1,\"sign\":\"s\",\"tp\":1}", true},
      {"overlong UTF-8", "{\"body\":\"\xC0\xAF\",\"proId\":1,\"sign\":\"s\",\"tp\":1}", false},
      {"UTF-8 surrogate", "{\"body\":\"\xED\xA0\x80\",\"proId\":1,\"sign\":\"s\",\"tp\":1}", false},
      {"UTF-8 cut short", "{\"body\":\"\xE7\x8E\",\"proId\":1,\"sign\":\"s\",\"tp\":1}", false},
      {"bad UTF-8", "{\"body\":\"\xC3\x28\",\"proId\":1,\"sign\":\"s\",\"tp\":1}", false},
      {"number session", R"({"body":"","proId":1,"session":123,"sign":"s","tp":1})", false},
      {"null session", R"({"body":"","proId":1,"session":null,"sign":"s","tp":1})", false},
      {"object session", R"({"body":"","proId":1,"session":{"a":[1]},"sign":"s","tp":1})", false},
      {"repeated key", R"({"body":"","proId":1,"proId":2,"sign":"s","tp":1})", false},
      {"fraction", R"({"body":"","proId":1.0,"sign":"s","tp":1})", false},
      {"exponent", R"({"body":"","proId":1,"sign":"s","tp":1e3})", false},
      {"twenty digits", R"({"body":"","proId":12345678901234567890,"sign":"s","tp":1})", false},
      {"leading zero", R"({"body":"","proId":01,"sign":"s","tp":1})", false},
      {"minus zero", R"({"body":"","proId":-0,"sign":"s","tp":1})", true},
      {"missing body", R"({"proId":4,"sign":"s","tp":1})", false},
      {"sign a number", R"({"body":"","proId":4,"sign":5,"tp":1})", false},
      {"nested unknown key", R"({"x":[1,{"y":2}],"body":"","proId":1,"sign":"s","tp":1})", true},
      {"as deep as a frame may be", R"({"x":[[[[[[[1]]]]]]],"body":"","proId":1,"sign":"s","tp":1})", true},
      {"deeper than a frame may be", R"({"x":[[[[[[[[1]]]]]]]],"body":"","proId":1,"sign":"s","tp":1})", false},
      {"trailing text", R"({"body":"","proId":1,"sign":"s","tp":1} x)", false},
      {"raw control character", "{\"body\":\"a\tb\",\"proId\":1,\"sign\":\"s\",\"tp\":1}", false},
      {"NUL after the end", std::string(R"({"body":"","proId":1,"sign":"s","tp":1})") + '\0', false},
      {"not an object", "[1,2]", false},
      {"cut short", R"({"body":"","proId":1,"sign":"s","tp")", false},
      {"empty", "", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    devserver::RequestFrame plain;
    // Only the choice of reader is checked here; the values are compared below through
    // parseRequestFrame.
    EXPECT_EQ(devserver::readPlainRequestFrame(k.text, plain), k.plain);
    devserver::ParsedFrame read = devserver::parseRequestFrame(k.text);
    devserver::ParsedFrame tree = devserver::parseRequestFrameTree(k.text);
    // The fields are compared even when there is an error, so a refused frame must have the same
    // error and leave the same values behind on both paths.
    EXPECT_EQ(read.error, tree.error);
    EXPECT_EQ(read.frame.proId, tree.frame.proId);
    EXPECT_EQ(read.frame.tp, tree.frame.tp);
    EXPECT_EQ(read.frame.sign, tree.frame.sign);
    EXPECT_EQ(read.frame.body, tree.frame.body);
    EXPECT_EQ(read.frame.session, tree.frame.session);
  }
}

TEST(FramesTest, PlainBodyReaderAgreesWithTheTreeOrLeavesTheBodyToIt) {
  // To be read plainly, a body needs a name that is non-empty text, while its data may be absent,
  // null or an object but not a list or a number. Repeated keys are left to the tree at every
  // depth tried here, as are fractions and a key outside ASCII, although a value outside ASCII is
  // read.
  const struct {
    const char* label;
    std::string body;
    bool plain;
  } cases[] = {
      {"flat data", R"({"D":{"match_id":7,"reason":-1,"result":0,"udid":"a\"b","ok":true,"none":null},"F":"X"})", true},
      {"no data", R"({"F":"Switch"})", true},
      {"null data", R"( { "D" : null , "F" : "Switch" } )", true},
      {"empty data first", R"({"F":"Switch","D":{}})", true},
      {"unknown plain key", R"({"D":{},"F":"X","G":1})", true},
      {"nested data", R"({"D":{"list":[1,[],{}],"o":{"a":-1}},"F":"X"})", true},
      {"text outside ASCII", "{\"D\":{\"name\":\"老兵\"},\"F\":\"ChangeName\"}", true},
      {"key outside ASCII", "{\"D\":{\"名\":1},\"F\":\"X\"}", false},
      {"repeated nested key", R"({"D":{"o":{"a":1,"a":2}},"F":"X"})", false},
      {"fraction", R"({"D":{"rate":0.5},"F":"X"})", false},
      {"repeated data key", R"({"D":{"a":1,"a":2},"F":"X"})", false},
      {"repeated name", R"({"F":"X","F":"Y"})", false},
      {"name not text", R"({"D":{},"F":5})", false},
      {"empty name", R"({"D":{},"F":""})", false},
      {"no name", R"({"D":{}})", false},
      {"data a list", R"({"D":[1],"F":"X"})", false},
      {"data a number", R"({"D":1,"F":"X"})", false},
      {"not an object", R"("F")", false},
      {"trailing text", R"({"F":"X"}})", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    std::string name;
    json data;
    EXPECT_EQ(devserver::readPlainFrameBody(k.body, name, data), k.plain);
    devserver::RequestFrame read, tree;
    // Both decoders get the same body and fill in their own frame, so the results can be compared
    // field by field.
    read.body = tree.body = k.body;
    EXPECT_EQ(devserver::decodeFrameBody(read), devserver::decodeFrameBodyTree(tree));
    EXPECT_EQ(read.name, tree.name);
    EXPECT_EQ(read.data.dump(), tree.data.dump());
    // The dumped text cannot tell a signed integer from an unsigned one: 7 prints the same for
    // both, yet the library gives them different types. The types are therefore compared apart,
    // for the top-level values only. Looking up a key needs an object, and a refused body may
    // leave none.
    if (read.data.is_object() && tree.data.is_object()) {
      for (const auto& [key, value] : tree.data.items()) EXPECT_EQ(read.data.at(key).type(), value.type()) << key;
    }
  }
}

// Takes frames from buildReplyFrame through both plain readers, the outer frame first and then the
// body taken from it, with the library's parser as the reference at each step.
TEST(FramesTest, PlainReplyReaderReadsEveryReplyFrameAsTheLibraryDoes) {
  const json datas[] = {json::object(),
                        {{"amount", -12}, {"svr_tp", 1700000000}, {"t", "say \"hi\" \\ back\\slash\n"}},
                        {{"name", "玩家一号"}, {"robot_data", {{"level", 3}, {"name", "电脑"}}}}};
  for (const json& data : datas) {
    for (int64_t proId : {int64_t{0}, int64_t{41}, int64_t{-3}}) {
      std::string text = devserver::buildReplyFrame(proId, 0, "RtOpenMatch", data);
      json library = json::parse(text);
      // 99 is none of the ids sent, so a reader that returned true without setting the id would be
      // noticed.
      int64_t id = 99;
      std::string body;
      EXPECT_TRUE(devserver::readPlainReplyFrame(text, id, body));
      EXPECT_EQ(id, library.at("proId"));
      EXPECT_EQ(body, library.at("body"));
      json read;
      EXPECT_TRUE(devserver::readPlainReplyBody(body, read));
      // The whole body is compared, so the code and the name are covered along with the data.
      EXPECT_EQ(read.dump(), json::parse(body).dump());
    }
  }
  int64_t id = 0;
  std::string body;
  // A frame without a body and one with proId given twice are both refused, even though the first
  // proId could be read.
  EXPECT_FALSE(devserver::readPlainReplyFrame(R"({"proId":1})", id, body));
  EXPECT_FALSE(devserver::readPlainReplyFrame(R"({"proId":1,"body":"","proId":2})", id, body));
}

}  // namespace
}  // namespace dstest
