/*
 * Drives the HTTP client against a fake transport that records requests and answers them when a
 * test says so, without a network. A typical test sends through the client, inspects the kept
 * request by index, answers it by the same index and then looks at what the callbacks and hooks
 * recorded. The clock is fixed and the keys are known, so expected signatures can be recomputed
 * from the body that was really sent. Most tests share one fixture; those about default addresses
 * or destruction build their own client, because the fixture's addresses or lifetime would get in
 * the way.
 */
#include "src/app/network/HttpClient.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/crypto/Md5.h"
#include "engine/scene/Director.h"
#include "src/app/AppToLaunch.h"
#include "src/app/configs/Keys.h"
#include "tests/app/network/FakeHttpTransport.h"
#include "src/app/configs/BuildConfig.h"

namespace app {
namespace {

using testing::FakeHttpTransport;

// Fixed send time, in seconds since 1970. It enters the signatures as the decimal text
// "1700000000", and as an event time it must print as 2023-11-15 06:13:20, which is UTC+8.
constexpr std::int64_t kNow = 1700000000;

// The values all differ, so a request signed with the wrong key gives a different digest and fails
// its test. The parse result is dereferenced unchecked: the text has to stay one that fromJsonText
// accepts.
Keys testKeys() {
  auto keys = Keys::fromJsonText(R"({"kDataXXTEAKey":"x","kDataSecretKey":"s","kGameMd5Salt":"m",
    "socketSignKey":"k0","smsSignKey":"smskey","statSignKey":"STATKEY","sdkAuthSignKey":"SDKKEY",
    "partnerAppId":"app"})");
  return *keys;
}

// Member order matters: the client holds a pointer to keys_ and calls into fake_, so both are
// declared before client_ and outlive it. When the client is destroyed with requests open, its
// cancel calls still reach a living fake_.
class HttpClientTest : public ::testing::Test {
 protected:
  // Setting every address here keeps these tests independent of the process-wide launch settings.
  // The hooks capture this and only append to the vectors, so a test can check both how often and
  // with what they ran.
  HttpClientTest() : keys_(testKeys()), client_(fake_.transport(), &keys_) {
    client_.setTimeSource([] { return kNow; });
    client_.setAuthUrl("http://127.0.0.1:1/auth");
    client_.setLogUrl("http://127.0.0.1:1/log");
    client_.setSmsUrl("http://127.0.0.1:1/sms");
    client_.setShareUrl("http://127.0.0.1:1/x/gapp/pwo-share");
    client_.setSessionStore([this](const HttpPayload& s) { stored_.push_back(s); });
    client_.setRefusalHook([this](std::string_view text) { refusals_.emplace_back(text); });
    client_.setLoginAgainHook([this] { events_.push_back("auth"); });
  }

  // Writes to the same events_ list as the login hook, which is what lets a test compare the order
  // of "reply" and "auth". The payloads go to replies_ separately.
  HttpClient::ReplyCallback record() {
    return [this](const HttpPayload& reply) {
      replies_.push_back(reply);
      events_.push_back("reply");
    };
  }
  // Throws, and so fails the test, when request i was not sent or its body is not JSON.
  HttpPayload sentJson(std::size_t i) const { return HttpPayload::parse(fake_.sent.at(i).request.body); }

  FakeHttpTransport fake_;
  Keys keys_;
  HttpClient client_;
  std::vector<HttpPayload> replies_;
  std::vector<HttpPayload> stored_;
  std::vector<std::string> refusals_;
  std::vector<std::string> events_;
};

// The inner body travels as a JSON string inside the envelope, so the digest covers its exact
// text: type, body, time, key, with no separators. The test therefore hashes the string it
// received rather than a fresh dump, whose key order or spacing could differ. authType moves out
// to the envelope as "t", and appId and svrTicket change their spelling on the way.
TEST_F(HttpClientTest, SdkAuthEnvelopeIsSignedOverTheSentBody) {
  HttpPayload data{{"authType", 3}, {"ticket", "tk"}, {"platform", "android"},
                   {"appId", "A1"}, {"svrTicket", "st"}};
  ASSERT_TRUE(client_.sendSdkAuthServer(data, record(), "SdkAuthLogin"));
  ASSERT_EQ(fake_.sent.size(), 1u);
  const auto& request = fake_.sent[0].request;
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.url, "http://127.0.0.1:1/auth");

  HttpPayload envelope = sentJson(0);
  EXPECT_EQ(envelope["tp"], kNow);
  EXPECT_EQ(envelope["t"], 3);
  std::string body = envelope["body"].get<std::string>();
  HttpPayload inner = HttpPayload::parse(body);
  EXPECT_EQ(inner, (HttpPayload{{"ticket", "tk"}, {"platform", "android"}, {"app_id", "A1"},
                                {"svr_ticket", "st"}}));
  EXPECT_EQ(envelope["sign"], engine::md5Hex("3" + body + "1700000000" + "SDKKEY"));
}

// Each event becomes "time;seq;id;label" in UTC+8, so time 0 prints as 1970-01-01 08:00:00. The
// label comes last and is not escaped: "x;y" keeps its semicolon, and an empty label leaves a
// trailing one. The conversion also replaces the events in the caller's own object, so the same
// data must not be taken for raw events afterwards.
TEST_F(HttpClientTest, StatisticsEnvelopeTurnsEventsIntoLinesInTheCallersData) {
  HttpPayload data{{"uid", 7}, {"ver", "1.0"}, {"chn", "c"}, {"uuid", "u-1"},
                   {"events", {{{"id", "OpenAd"}, {"time", 0}, {"label", "x;y"}, {"seq", 4}},
                               {{"id", "Login"}, {"time", 1700000000}, {"label", ""}, {"seq", 5}}}}};
  ASSERT_TRUE(client_.sendLogServer(data, record(), "send_st_data"));

  HttpPayload lines{"1970-01-01 08:00:00;4;OpenAd;x;y", "2023-11-15 06:13:20;5;Login;"};
  EXPECT_EQ(data["events"], lines);
  EXPECT_EQ(fake_.header(0, "Content-type"), "application/octet-stream");
  HttpPayload envelope = sentJson(0);
  std::string body = envelope["body"].get<std::string>();
  HttpPayload inner = HttpPayload::parse(body);
  EXPECT_EQ(inner["events"], lines);
  EXPECT_EQ(inner["uid"], 7);
  EXPECT_EQ(inner["uuid"], "u-1");
  EXPECT_EQ(envelope["sign"], engine::md5Hex(body + "1700000000" + "STATKEY"));
}

// A null field is dropped just like a missing one, while an empty events array is kept as an
// array.
TEST_F(HttpClientTest, StatisticsBodyLeavesOutAbsentFields) {
  HttpPayload data{{"uid", 7}, {"chn", nullptr}, {"events", HttpPayload::array()}};
  ASSERT_TRUE(client_.sendLogServer(data, record(), "send_st_data"));
  HttpPayload inner = HttpPayload::parse(sentJson(0)["body"].get<std::string>());
  EXPECT_EQ(inner, (HttpPayload{{"uid", 7}, {"events", HttpPayload::array()}}));
}

// The signed text is mt, phone, code if present, then the key: "1" + "138" + "9999" for the first
// request and "0" + "138" for the second, each followed by the key.
TEST_F(HttpClientTest, SmsAuthSignsTheCodeOnlyWhenGiven) {
  ASSERT_TRUE(client_.sendSmsAuthServer({{"mt", 1}, {"phone", "138"}, {"code", "9999"}}, record(), "sms"));
  ASSERT_TRUE(client_.sendSmsAuthServer({{"mt", 0}, {"phone", "138"}}, record(), "sms"));
  EXPECT_EQ(sentJson(0)["sign"], engine::md5Hex("11389999smskey"));
  EXPECT_EQ(sentJson(1)["sign"], engine::md5Hex("0138smskey"));
  EXPECT_FALSE(sentJson(1).contains("code"));
}

// Null data, an empty request name and an empty address are each refused with the same text. The
// counter must stay at 0: a refused call does not use up a number.
TEST_F(HttpClientTest, RefusedRequestsSendNothing) {
  HttpPayload events{{"events", HttpPayload::array()}};
  EXPECT_FALSE(client_.sendSdkAuthServer(nullptr, record(), "SdkAuthLogin"));
  EXPECT_FALSE(client_.sendLogServer(events, record(), ""));
  EXPECT_FALSE(client_.send_text_request("", {{"a", 1}}, record(), "n"));
  EXPECT_FALSE(client_.send_text_request("http://127.0.0.1:1/", nullptr, record(), "n"));
  client_.setLogUrl("");
  EXPECT_FALSE(client_.sendLogServer(events, record(), "send_st_data"));
  EXPECT_TRUE(fake_.sent.empty());
  EXPECT_EQ(refusals_, std::vector<std::string>(5, std::string(HttpClient::kNilData)));
  EXPECT_EQ(client_.lastCounter(), 0);
}

// These operations answer false without calling the reply callback, so a caller has to act on the
// return value. The table holds member pointers, which lets one loop check them all.
TEST_F(HttpClientTest, ServersWithoutATransportSendNothingAndAnswerFalse) {
  using Send = bool (HttpClient::*)(const HttpPayload&, HttpClient::ReplyCallback, std::string_view);
  struct Case {
    const char* operation;
    Send send;
    std::vector<std::string> refusals;
  };
  // Only the proto request reports a refusal text; the four server calls fail silently.
  const Case cases[] = {
      {"sendGameServer", &HttpClient::sendGameServer, {}},
      {"sendPlayerServer", &HttpClient::sendPlayerServer, {}},
      {"sendLoginServer", &HttpClient::sendLoginServer, {}},
      {"sendAuthServer", &HttpClient::sendAuthServer, {}},
      {"send_proto_request", &HttpClient::send_proto_request, {std::string(HttpClient::kNoProto)}},
  };
  for (const auto& c : cases) {
    // refusals_ gathers across iterations, so it is emptied to compare just the current
    // operation's texts.
    refusals_.clear();
    EXPECT_FALSE((client_.*c.send)({{"pid", 1}}, record(), "pullData")) << c.operation;
    EXPECT_EQ(refusals_, c.refusals) << c.operation;
  }
  EXPECT_TRUE(fake_.sent.empty());
  EXPECT_EQ(client_.lastCounter(), 0);
  EXPECT_EQ(client_.pendingCount(), 0u);
  EXPECT_TRUE(replies_.empty());
}

// The payload is posted as it is, without an envelope, and the reply takes the usual route to the
// callback. The two refused calls at the end leave the sent count at 1.
TEST_F(HttpClientTest, JsonRequestIsThePlainJsonPost) {
  ASSERT_TRUE(client_.send_json_request("http://127.0.0.1:1/j", {{"a", 1}}, record(), "n"));
  ASSERT_EQ(fake_.sent.size(), 1u);
  EXPECT_EQ(fake_.sent[0].request.url, "http://127.0.0.1:1/j");
  EXPECT_EQ(sentJson(0), (HttpPayload{{"a", 1}}));
  fake_.answer(0, 200, R"({"E":0,"D":{}})");
  ASSERT_EQ(replies_.size(), 1u);
  EXPECT_EQ(replies_[0]["E"], 0);

  EXPECT_FALSE(client_.send_json_request("", {{"a", 1}}, record(), "n"));
  EXPECT_FALSE(client_.send_json_request("http://127.0.0.1:1/j", nullptr, record(), "n"));
  EXPECT_EQ(refusals_, std::vector<std::string>(2, std::string(HttpClient::kNilData)));
  EXPECT_EQ(fake_.sent.size(), 1u);
}

// The counter starts at 0 and stands at 3 after three sends. Replies are matched by request, not
// by arrival: answering the third and then the first delivers i = 2 and i = 0, and leaves the
// second pending.
TEST_F(HttpClientTest, EachSignedSendTakesTheNextCounter) {
  for (int i = 0; i < 3; ++i) client_.send_text_request("http://127.0.0.1:1/", {{"i", i}}, record(), "n");
  EXPECT_EQ(client_.lastCounter(), 3);
  EXPECT_EQ(client_.pendingCount(), 3u);
  // Answers out of order still reach their own callbacks.
  fake_.answer(2, 200, R"({"E":0,"D":{"i":2}})");
  fake_.answer(0, 200, R"({"E":0,"D":{"i":0}})");
  ASSERT_EQ(replies_.size(), 2u);
  EXPECT_EQ(replies_[0]["D"]["i"], 2);
  EXPECT_EQ(replies_[1]["D"]["i"], 0);
  EXPECT_EQ(client_.pendingCount(), 1u);
}

// One server answer and the code the callback must see for it. The what text doubles as the test's
// name, so it has to be unique and hold only letters, digits and spaces.
struct CompletionCase {
  const char* what;
  int status;
  std::string body;
  int expectedCode;
};

// GoogleTest finds this by argument type and uses it to print the parameter. Without it a failure
// would dump the struct's raw bytes.
void PrintTo(const CompletionCase& c, std::ostream* os) {
  *os << c.what;
}

// The brackets balance, 100000 each way, so the text is well-formed JSON and the expected refusal
// comes from its depth alone.
const std::string kDeepReply = R"({"E":0,"D":)" + std::string(100000, '[') + std::string(100000, ']') + "}";

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from the fixture.
class HttpCompletionTest : public HttpClientTest, public ::testing::WithParamInterface<CompletionCase> {};

// Exactly one reply arrives whatever the outcome, and the request leaves the pending set. On a
// transport failure D is an empty object, so handlers can read it without first checking that it
// exists.
TEST_P(HttpCompletionTest, ReplyReachesTheCallbackOnceWithItsCode) {
  const auto& c = GetParam();
  ASSERT_TRUE(client_.send_text_request("http://127.0.0.1:1/", {{"a", 1}}, record(), "n"));
  fake_.answer(0, c.status, c.body);
  ASSERT_EQ(replies_.size(), 1u);
  EXPECT_EQ(replies_[0]["E"], c.expectedCode);
  if (c.expectedCode == HttpClient::kTransportFailure) {
    EXPECT_EQ(replies_[0]["D"], HttpPayload::object());
  }
  EXPECT_EQ(client_.pendingCount(), 0u);
}

// Only status 200 lets the body's own code through: 17 stays 17, but a 201 or 500 whose body says
// 0 still gives 300. The NUL case passes its length, 9, explicitly; built from the literal alone,
// the string would end after {"E":0} and parse as a success.
INSTANTIATE_TEST_SUITE_P(
    Statuses, HttpCompletionTest,
    ::testing::Values(CompletionCase{"ok", 200, R"({"E":0,"D":{}})", 0},
                      CompletionCase{"server code", 200, R"({"E":17,"D":{}})", 17},
                      CompletionCase{"created", 201, R"({"E":0,"D":{}})", 300},
                      CompletionCase{"no content", 204, "", 300},
                      CompletionCase{"server error", 500, R"({"E":0})", 300},
                      CompletionCase{"no reply", 0, "", 300},
                      CompletionCase{"html", 200, "<html>busy</html>", 300},
                      CompletionCase{"empty", 200, "", 300},
                      CompletionCase{"array", 200, "[1,2]", 300},
                      CompletionCase{"cut short", 200, R"({"E":0,"D":{)", 300},
                      CompletionCase{"nested too deep", 200, kDeepReply, 300},
                      CompletionCase{"bytes after a NUL", 200, std::string("{\"E\":0}\0{", 9), 300}),
    [](const auto& info) {
      // GoogleTest allows no spaces in parameter names, so "server code" becomes "server_code".
      std::string name = info.param.what;
      for (char& ch : name) if (ch == ' ') ch = '_';
      return name;
    });

// A session in a reply with a non-zero code is ignored, here E 5. The accepted one reaches both
// the store hook and session(), unchanged, as whatever JSON value it was.
TEST_F(HttpClientTest, SuccessfulReplyWithSessionStoresIt) {
  client_.send_text_request("http://127.0.0.1:1/", {{"a", 1}}, record(), "n");
  client_.send_text_request("http://127.0.0.1:1/", {{"a", 1}}, record(), "n");
  fake_.answer(0, 200, R"({"E":5,"D":{"session":"refused"}})");
  EXPECT_TRUE(stored_.empty());
  fake_.answer(1, 200, R"({"E":0,"D":{"session":{"k":[1,2]}}})");
  ASSERT_EQ(stored_.size(), 1u);
  EXPECT_EQ(stored_[0], (HttpPayload{{"k", {1, 2}}}));
  EXPECT_EQ(client_.session(), stored_[0]);
}

// The handler runs before the login hook, so the first answer records "reply", "auth". The second
// carries E 2 too, but its status 500 turns it into a transport failure and adds just "reply".
TEST_F(HttpClientTest, CodeTwoAsksForOneNewLoginAfterTheReplyHandler) {
  client_.send_text_request("http://127.0.0.1:1/", {{"a", 1}}, record(), "n");
  client_.send_text_request("http://127.0.0.1:1/", {{"a", 1}}, record(), "n");
  fake_.answer(0, 200, R"({"E":2,"D":{}})");
  fake_.answer(1, 500, R"({"E":2,"D":{}})");  // a failed transport says nothing about the login
  EXPECT_EQ(events_, (std::vector<std::string>{"reply", "auth", "reply"}));
}

TEST_F(HttpClientTest, NetDelayHoldsBackTheHandlerAndTheNewLoginButNotTheSession) {
  // The skip returns from the test at run time in release builds; the lines below it are compiled
  // in either case.
  if constexpr (app::kIsRelease) GTEST_SKIP() << "the network delay is a debug tool; release builds have none";
  // The director is shared by the whole process and runs the delayed replies. It is reset before
  // the test to start with no leftover timers, and after it to leave none behind.
  engine::Director::getInstance().reset();
  client_.setReplyDelaySource([] { return 1.5; });
  client_.send_text_request("http://127.0.0.1:1/", {{"a", 1}}, record(), "n");
  fake_.answer(0, 200, R"({"E":0,"D":{"session":"s"}})");
  client_.send_text_request("http://127.0.0.1:1/", {{"a", 1}}, record(), "n");
  fake_.answer(1, 200, R"({"E":2,"D":{}})");
  // Before any time passes the session is already stored, so a request sent during the delay can
  // use it, while no handler has run. Advancing 1.6 seconds passes the 1.5 second delay of both
  // replies, and the login request still follows its own handler.
  EXPECT_EQ(stored_.size(), 1u);
  EXPECT_TRUE(events_.empty());
  engine::Director::getInstance().runFor(1.6);
  EXPECT_EQ(events_, (std::vector<std::string>{"reply", "reply", "auth"}));
  engine::Director::getInstance().reset();
}

// The fake is declared outside the inner block so that it survives the client and can be read
// afterwards. Ids start at 1: request 1 was answered and is not cancelled, 2 and the share request
// 3 are still open. Share requests are thus tracked like the signed ones.
TEST_F(HttpClientTest, DestroyingTheClientCancelsWhatIsStillRunning) {
  FakeHttpTransport fake;
  {
    HttpClient client(fake.transport(), &keys_);
    client.send_text_request("http://127.0.0.1:1/", {{"a", 1}}, record(), "n");
    client.send_text_request("http://127.0.0.1:1/", {{"a", 2}}, record(), "n");
    client.setShareUrl("http://127.0.0.1:1/share");
    client.sendSdkShareServer({{"a", "b"}}, [](const auto&) {});
    fake.answer(0, 200, R"({"E":0,"D":{}})");
  }
  EXPECT_EQ(fake.cancelled, (std::vector<engine::net::HttpRequestId>{2, 3}));
}

// Letters, digits and . _ - * pass unchanged and a space becomes "+". Other bytes become "%" with
// two upper-case hex digits, byte by byte, so one Chinese character in UTF-8 gives three escapes.
// "~" is escaped too, unlike in plain URI encoding.
TEST(HttpFormEncode, KeepsOnlyTheSafeBytes) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"abcXYZ019._-*", "abcXYZ019._-*"},
               {"a b", "a+b"},
               {"a&b=c", "a%26b%3Dc"},
               {"~/?%+", "%7E%2F%3F%25%2B"},
               {"中", "%E4%B8%AD"},
               {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(HttpClient::formEncode(c.in), c.out) << c.in;
}

// Hex digits are read in either case. One malformed escape leaves the whole text as it was: in
// "%zz%41" even the valid "%41" stays.
TEST(HttpFormEncode, UrlDecodeUndoesThePercentForm) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"a%26b%3dc", "a&b=c"},
               {"%E4%B8%AD", "中"},
               {"a+b", "a+b"},                  // only the "%" form is undone
               {"100%", "100%"},                // an escape cut short: the text stays
               {"%4", "%4"},
               {"%zz%41", "%zz%41"},
               {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(HttpClient::urlDecode(c.in), c.out) << c.in;
  // Encoding then decoding is not an exact round trip: the space was written as "+", and decoding
  // leaves that alone.
  EXPECT_EQ(HttpClient::urlDecode(HttpClient::urlEncode("a&b c/中")), "a&b+c/中");
}

// Splits a form body into name and value without decoding, so tests compare the escaped text
// itself. A pair without "=" gets an empty value, and a repeated name keeps its last value.
std::map<std::string, std::string> parseForm(const std::string& body) {
  std::map<std::string, std::string> pairs;
  std::size_t start = 0;
  // For "a=1&b" the pieces start at 0 and 4; the last one ends at size 5, start becomes 6 and the
  // loop stops. With "<=" an empty piece after a final "&" is still recorded.
  while (start <= body.size()) {
    std::size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    std::string pair = body.substr(start, end - start);
    auto eq = pair.find('=');
    pairs[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
    start = end + 1;
  }
  return pairs;
}

// Values are escaped one at a time, so an "&" inside the title cannot split the form. The number
// 12 is sent as its decimal text.
TEST_F(HttpClientTest, ShareRequestPostsTheParametersAsAForm) {
  HttpPayload params{{"uid", 12}, {"title", "来玩 军棋&"}, {"link", "https://a.b/c?d=1"}};
  ASSERT_TRUE(client_.sendSdkShareServer(params, [](const auto&) {}));
  ASSERT_EQ(fake_.sent.size(), 1u);
  EXPECT_EQ(fake_.sent[0].request.method, "POST");
  EXPECT_EQ(fake_.header(0, "Content-type"), "application/x-www-form-urlencoded");
  auto pairs = parseForm(fake_.sent[0].request.body);
  EXPECT_EQ(pairs, (std::map<std::string, std::string>{
                       {"uid", "12"},
                       {"title", "%E6%9D%A5%E7%8E%A9+%E5%86%9B%E6%A3%8B%26"},
                       {"link", "https%3A%2F%2Fa.b%2Fc%3Fd%3D1"}}));
}

// The share service is on the host the resource server named for the SDK authorisation.
TEST(HttpClientAddressTest, ShareAddressFollowsTheSdkAuthorisationHost) {
  // Scheme, host and port are kept and the path is replaced. An empty or non-HTTP authorisation
  // address gives no share address.
  FakeHttpTransport fake;
  const Keys keys = testKeys();
  HttpClient client{fake.transport(), &keys};
  struct Case {
    const char* auth;
    const char* share;
  } cases[] = {
      {"http://127.0.0.1:18080/sdk/auth", "http://127.0.0.1:18080/x/gapp/pwo-share"},
      {"https://api.partner.example", "https://api.partner.example/x/gapp/pwo-share"},
      {"", ""},
      {"ftp://x/y", ""},
  };
  for (const Case& c : cases) {
    // One client goes through all cases, which shows that the share address follows each change:
    // the empty address yields an empty result even after two usable ones.
    client.setAuthUrl(c.auth);
    EXPECT_EQ(client.shareUrl(), c.share) << c.auth;
  }
  // An address set directly takes precedence over the derived one.
  client.setShareUrl("http://set/here");
  EXPECT_EQ(client.shareUrl(), "http://set/here");
}

// Unlike the signed requests, a share request accepts 201 and 206 as well as 200. The callback
// runs for failures too, with an empty optional when the status is out of range or the body is not
// JSON.
TEST_F(HttpClientTest, ShareReplyIsDecodedForAnyStatusUpTo206) {
  struct Case {
    int status;
    const char* body;
    bool decoded;
  } cases[] = {{200, R"({"data":{"option":{"link":"l"}}})", true},
               {201, R"({"data":{}})", true},
               {206, R"({"data":{}})", true},
               {207, R"({"data":{}})", false},
               {404, R"({"data":{}})", false},
               {0, "", false},
               {200, "not json", false}};
  std::vector<std::optional<HttpPayload>> got;
  for (const auto& c : cases) {
    client_.sendSdkShareServer({{"a", 1}}, [&](const auto& reply) { got.push_back(reply); });
    fake_.answer(fake_.sent.size() - 1, c.status, c.body);
    // The pointer difference is the case's index, so this checks that each answer added exactly
    // one entry, and it stops before back() could read an older result.
    ASSERT_EQ(got.size(), static_cast<std::size_t>(&c - cases + 1));
    EXPECT_EQ(got.back().has_value(), c.decoded) << c.status << " " << c.body;
  }
  EXPECT_EQ((*got[0])["data"]["option"]["link"], "l");
}

// Method names are case-sensitive and default to GET. Any other name gives an empty result, which
// the caller has to check before using it.
TEST(HttpCreateRequest, OnlyGetAndPost) {
  EXPECT_EQ(createHTTPRequest("http://h/", "GET")->method, "GET");
  EXPECT_EQ(createHTTPRequest("http://h/")->method, "GET");
  EXPECT_EQ(createHTTPRequest("http://h/", "POST")->url, "http://h/");
  EXPECT_FALSE(createHTTPRequest("http://h/", "PUT"));
  EXPECT_FALSE(createHTTPRequest("http://h/", "get"));
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// Without an address of its own the client posts to the ones the launcher chose, as they are
// at the time of the request.
TEST(HttpClientAddresses, TakeTheLaunchersChoiceWhenNoneWasSet) {
  // The launch settings are global to the process; clearing them here and again at the end keeps
  // this test from depending on others or affecting them.
  resetLaunchGlobals();
  FakeHttpTransport fake;
  Keys keys = testKeys();
  HttpClient client(fake.transport(), &keys);
  client.setTimeSource([] { return kNow; });
  HttpPayload events{{"events", HttpPayload::array()}};
  EXPECT_FALSE(client.sendLogServer(events, {}, "send_st_data"));  // no address known yet
  // Set after the client was built and after one refused send, so the next send succeeds only if
  // the address is looked up at that moment.
  launchGlobals().logUrl = "http://127.0.0.1:2/log";
  launchGlobals().authHttpUrl = "http://127.0.0.1:2/sdk/auth";
  EXPECT_TRUE(client.sendLogServer(events, {}, "send_st_data"));
  EXPECT_TRUE(client.sendSdkAuthServer({{"ticket", "t"}}, {}, "SdkAuthLogin"));
  ASSERT_EQ(fake.sent.size(), 2u);
  EXPECT_EQ(fake.sent[0].request.url, "http://127.0.0.1:2/log");
  EXPECT_EQ(fake.sent[1].request.url, "http://127.0.0.1:2/sdk/auth");
  // From here the client's own address wins, although the launcher's is still set.
  client.setLogUrl("http://127.0.0.1:3/log");
  EXPECT_EQ(client.logUrl(), "http://127.0.0.1:3/log");
  resetLaunchGlobals();
}

}  // namespace
}  // namespace app
