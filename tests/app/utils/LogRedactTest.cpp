/*
 * Checks masking at three levels: isSecretKey judges a single key, redactText masks values inside
 * free text, and redacted returns a masked copy of a JSON value.
 */
#include "src/app/utils/LogRedact.h"

#include <gtest/gtest.h>

namespace app {
namespace {

// Containing a secret word is not enough: "design" ends in "sign" and "signCount" begins with it,
// yet both stay readable, as does "nickname" while "wx_nickname" is masked.
TEST(LogRedact, SecretKeys) {
  const std::pair<const char*, bool> cases[] = {
      {"svr_ticket", true}, {"kSvrTicket", true}, {"session", true},  {"token", true},
      {"password", true},   {"sign", true},       {"SIGN", true},     {"id_card", true},
      {"IDCard", true},     {"name", true},       {"ap_account", true}, {"realName", true},
      {"wx_nickname", true}, {"alipay_nick_name", true}, {"alipay_nickname", true},
      {"pid", false},       {"design", false},    {"signCount", false}, {"nickname", false},
      {"level", false},     {"filename", false},
  };
  for (const auto& [key, secret] : cases) {
    EXPECT_EQ(isSecretKey(key), secret) << key;
  }
}

// A quoted value keeps its quotes, but a number or a whole object becomes a bare ***, so the
// result may no longer parse as JSON. Escaped quotes belong to the value, and an unclosed quote
// leaves the text as it was.
TEST(LogRedact, MasksValuesInsideTexts) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"ticket":"abc","pid":3})", R"({"ticket":"***","pid":3})"},
      {R"({"session" : 12345, "E":0})", R"({"session" : ***, "E":0})"},
      {R"({"sign":{"day":3},"lv":1})", R"({"sign":***,"lv":1})"},
      {R"({"s":"has \"quote\"","token":"x\"y"})", R"({"s":"has \"quote\"","token":"***"})"},
      {"GET /a?pid=1&ticket=zz&t=2", "GET /a?pid=1&ticket=***&t=2"},
      {"password=hunter2 next", "password=*** next"},
      {"no secrets here: pid=5", "no secrets here: pid=5"},
      {R"(unclosed "ticket)", R"(unclosed "ticket)"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(redactText(in), out) << in;
  }
}

TEST(LogRedact, RedactedCopyMasksAtAnyDepth) {
  const nlohmann::ordered_json in = {{"D", {{"session", "s"}, {"rows", {{{"name", "张三"}}}}}}};
  const nlohmann::ordered_json out = {{"D", {{"session", "***"}, {"rows", {{{"name", "***"}}}}}}};
  EXPECT_EQ(redacted(in), out);
}

}  // namespace
}  // namespace app
