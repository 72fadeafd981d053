// The signed HTTP requests on the resource server's port, signed here from the keys file.
#include "DevServerFixture.h"
#include "devserver/HttpApi.h"
#include "devserver/Store.h"

namespace dstest {
namespace {

// Builds and signs the HTTP bodies by hand. The request builders take the key as a parameter so
// that a test can sign with the wrong one, and they stamp the current `now`, so a body is valid
// for the moment it was built.
class HttpApiTest : public DevServerTest {
 protected:
  void SetUp() override {
    startServer();
    keys = keysFile();
  }
  // Parses without exceptions, so a reply that is not JSON comes back as a discarded value instead
  // of a throw. The HTTP status is handed out separately because refusals may travel either there
  // or in the reply's E field.
  json post(const std::string& target, const std::string& body, int* status = nullptr,
            const std::string& type = "application/octet-stream") {
    HttpResult r = httpPost(io, server->httpPort(), target, body, type);
    if (status) *status = r.status;
    return json::parse(r.body, nullptr, false);
  }
  // The SDK authorisation request as the client builds it.
  std::string sdkRequest(const std::string& ticket, const std::string& svrTicket, const std::string& key,
                         const std::string& appId) {
    // Serialised once, and that same string is both signed and embedded. Dumping it again after a
    // change would break the signature, which covers the exact bytes.
    std::string body = json{{"ticket", ticket}, {"platform", "android"}, {"app_id", appId}, {"svr_ticket", svrTicket}}
                           .dump();
    int t = 3;
    // The signed text starts with the type, so it reads "3", then the body, the time and the key.
    // The statistics request below signs without that leading type.
    std::string sign = engine::md5Hex(std::to_string(t) + body + std::to_string(now) + key);
    return json{{"tp", now}, {"t", t}, {"body", body}, {"sign", sign}}.dump();
  }
  std::string statRequest(int events, const std::string& key) {
    json lines = json::array();
    // The first line comes out as "2023-11-15 06:13:20;2;120;btn". The server's total follows the
    // number of these lines and not the number of posts.
    for (int i = 0; i < events; ++i) lines.push_back("2023-11-15 06:13:20;" + std::to_string(i + 2) + ";120;btn");
    std::string body = json{{"uid", 10090001}, {"ver", "t.1.0.1.100001"}, {"chn", 997}, {"events", lines}}.dump();
    std::string sign = engine::md5Hex(body + std::to_string(now) + key);
    return json{{"tp", now}, {"sign", sign}, {"body", body}}.dump();
  }
  json keys;
};

TEST_F(HttpApiTest, SdkAuthorisationIssuesAStableTicketThatLogsIn) {
  std::string key = keys["sdkAuthSignKey"], appId = keys["partnerAppId"];
  json first = post("/sdk/auth", sdkRequest("host-ticket", "", key, appId));
  ASSERT_EQ(first["E"], 0) << first.dump();
  std::string svrTicket = first["D"]["svr_ticket"], uuid = first["D"]["uuid"];
  EXPECT_FALSE(svrTicket.empty());
  EXPECT_FALSE(uuid.empty());
  // The same host user, or the ticket it holds, finds the same account.
  for (const std::string& held : {std::string(), svrTicket}) {
    // Runs once without a ticket and once with the issued one; both must lead to the same account,
    // and the ticket itself must not be replaced.
    json again = post("/sdk/auth", sdkRequest("host-ticket", held, key, appId));
    EXPECT_EQ(again["D"]["svr_ticket"], svrTicket);
    EXPECT_EQ(again["D"]["uuid"], uuid);
  }
  EXPECT_NE(post("/sdk/auth", sdkRequest("someone-else", "", key, appId))["D"]["uuid"], uuid);

  int64_t pid = 0;
  for (int round = 0; round < 2; ++round) {
    now += round;  // the same frame at the same time would be a replay
    auto c = client();
    // Type 3 logs in by the partner ticket. Both rounds must reach the same pid, so the ticket is
    // not used up by a login.
    auto auth = c->request("Auth", {{"t", 3}, {"svr_ticket", svrTicket}, {"udid", "u"}});
    ASSERT_EQ(auth->code, 0);
    int64_t got = c->request("FetchData")->data["player"]["pid"];
    if (round == 0) pid = got;
    EXPECT_EQ(got, pid);
  }
  // A ticket the server did not issue is refused with 40 and does not create an account.
  EXPECT_EQ(client()->request("Auth", {{"t", 3}, {"svr_ticket", "never-issued"}, {"udid", "u"}})->code, 40);
}

// A device login (type 0) is the device's own account, whatever partner ticket it carries.
TEST_F(HttpApiTest, DeviceLoginNeverReachesThePartnersAccount) {
  std::string key = keys["sdkAuthSignKey"], appId = keys["partnerAppId"];
  std::string svrTicket = post("/sdk/auth", sdkRequest("host-ticket", "", key, appId))["D"]["svr_ticket"];
  // Logs in on a connection of its own and returns the account's pid, or -1 when the login fails.
  // The three calls below differ in type or ticket, so their frames differ and `now` can stand
  // still.
  auto pidOf = [&](int t, const std::string& ticket) -> int64_t {
    auto c = client();
    auto auth = c->request("Auth", {{"t", t}, {"svr_ticket", ticket}, {"udid", "device-1"}});
    if (!auth || auth->code != 0) return -1;
    return c->request("FetchData")->data["player"]["pid"];
  };
  const int64_t partner = pidOf(3, svrTicket);
  const int64_t device = pidOf(0, "");
  // These rule out the -1 of a failed login; otherwise two failed device logins would compare
  // equal in the last check and pass.
  ASSERT_GT(partner, 0);
  ASSERT_GT(device, 0);
  EXPECT_NE(device, partner);
  EXPECT_EQ(pidOf(0, svrTicket), device) << "a stale partner ticket grants nothing";
}

TEST_F(HttpApiTest, SdkAuthorisationRefusesBadSignaturesAndForeignApps) {
  std::string key = keys["sdkAuthSignKey"], appId = keys["partnerAppId"];
  struct Case {
    const char* what;
    std::string body;
    int code;
  };
  // Starts as a correctly signed request; only the outer time is changed afterwards, while the
  // signature still covers the old one.
  std::string tampered = sdkRequest("t", "", key, appId);
  json j = json::parse(tampered);
  j["tp"] = now + 1;  // the signed time no longer matches
  for (const Case& k : std::vector<Case>{
           {"other key", sdkRequest("t", "", keys["statSignKey"], appId), 500},
           {"changed time", j.dump(), 500},
           {"foreign app", sdkRequest("t", "", key, "otherAppId00"), 502},
           {"empty ticket", sdkRequest("", "", key, appId), 502},
           {"not JSON", "{", 502},
           // The signature is checked before the body is decoded: an unsigned one is refused for it.
           {"body not JSON, unsigned", json{{"tp", now}, {"t", 3}, {"body", "x"}, {"sign", "s"}}.dump(), 500},
           {"body not JSON, signed",
            json{{"tp", now}, {"t", 3}, {"body", "x"}, {"sign", engine::md5Hex("3x" + std::to_string(now) + key)}}.dump(),
            502},
       }) {
    int status = 0;
    json r = post("/sdk/auth", k.body, &status);
    // A refusal here is still HTTP 200, with the reason in E: 500 for the signature, 502 for
    // content that is signed properly but not acceptable.
    EXPECT_EQ(status, 200) << k.what;
    EXPECT_EQ(r["E"], k.code) << k.what;
    EXPECT_FALSE(r["D"].contains("svr_ticket")) << k.what;
  }
}

TEST_F(HttpApiTest, StatisticsPostsAreCountedOnlyWhenSigned) {
  std::string key = keys["statSignKey"];
  EXPECT_EQ(post("/log", statRequest(3, key))["E"], 0);
  EXPECT_EQ(post("/log", statRequest(2, key))["E"], 0);
  // Three events and two events from two posts make 5. The refused posts that follow must leave it
  // there.
  EXPECT_EQ(server->store().statEventTotal(), 5);
  // A real key from the same file, but the one for the other endpoint: keys are not
  // interchangeable.
  EXPECT_EQ(post("/log", statRequest(4, keys["sdkAuthSignKey"]))["E"], 500);
  EXPECT_EQ(post("/log", "[]")["E"], 502);
  EXPECT_EQ(server->store().statEventTotal(), 5);
  // These are requests, not files.
  EXPECT_EQ(httpGet(io, server->httpPort(), "/log").status, 404);
  EXPECT_EQ(httpPost(io, server->httpPort(), "/resfile/brumvale/dev/info.json", "", "text/plain").status, 404);
}

TEST_F(HttpApiTest, ShareAnswersALinkCarryingTheInviteCode) {
  std::string appId = keys["partnerAppId"];
  // link_attach decodes to {"code":"6A2B C"}: the plus sign stands for a space in form encoding,
  // while %22 and %7B are the quotes and braces of the JSON.
  std::string form = "app_id=" + appId +
                     "&dtu=200&extend_data=%7B%22activity_id%22%3A%22140%22%7D&lat=3.141&lon=3.159&network=wifi"
                     "&os=android&version=100001&link_attach=%7B%22code%22%3A%226A2B+C%22%7D";
  int status = 0;
  json r = post("/x/gapp/pwo-share", form, &status, "application/x-www-form-urlencoded");
  ASSERT_EQ(status, 200);
  const json& option = r["data"]["option"];
  EXPECT_FALSE(option["title"].get<std::string>().empty());
  EXPECT_TRUE(option.contains("desc"));
  std::string link = option["link"];
  // The link must lead back to this server on the port it really listens on, so the port is asked
  // from the server.
  EXPECT_TRUE(link.starts_with("http://127.0.0.1:" + std::to_string(server->httpPort()) + "/")) << link;
  // The space that arrived as a plus sign leaves as %20, so the code was decoded and then encoded
  // anew for the URL.
  EXPECT_TRUE(link.ends_with("?code=6A2B%20C")) << link;

  // Unlike the SDK authorisation, this request reports a refusal through the HTTP status itself.
  post("/x/gapp/pwo-share", "app_id=someoneElse1&link_attach=%7B%7D", &status, "application/x-www-form-urlencoded");
  EXPECT_EQ(status, 400);
  // The app id is right this time, so the broken escape %zz alone causes the refusal.
  post("/x/gapp/pwo-share", "app_id=" + appId + "&bad=%zz", &status, "application/x-www-form-urlencoded");
  EXPECT_EQ(status, 400);
}

// Needs no server, as formDecode is a plain function. Empty input is a valid empty string and not
// a failure; nullopt is kept for an escape that is cut short, such as "%4", or holds a non-hex
// digit, such as "%g0".
TEST(FormDecodeTest, DecodesPlusAndPercentAndRefusesBrokenEscapes) {
  struct Case {
    const char* in;
    std::optional<std::string> out;
  };
  // Both letter cases of hex digits are covered, and "%e4%b8%ad" shows three escaped bytes joining
  // into one UTF-8 character.
  for (const Case& k : std::vector<Case>{{"a+b", "a b"}, {"%7B%22x%22%7D", "{\"x\"}"}, {"%e4%b8%ad", "中"},
                                         {"", ""}, {"%", std::nullopt}, {"%4", std::nullopt}, {"%g0", std::nullopt}})
    EXPECT_EQ(devserver::formDecode(k.in), k.out) << k.in;
}

}  // namespace
}  // namespace dstest
