// The client's HTTP replies: the SDK-authorisation and statistics servers' envelopes as the
// client reads them and the reply rules every reply then follows, and the partner's share reply
// as the invitation manager reads its link. The first byte picks the request and the status.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "fuzz/QuietReplies.h"
#include "src/app/manager.h"
#include "src/app/models/user/ShareManager.h"
#include "src/app/network/HttpClient.h"
#include "src/app/network/RequestBase.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/MsgManager.h"
#include "tests/app/network/FakeSocketChannel.h"

namespace {

using app::HttpPayload;

// Holds each request until the input answers it.
struct HeldTransport {
  // Callbacks in the order the requests were sent. The transport's lambda reaches this list
  // through the struct's address, so the object must stay in place and outlive whatever client
  // uses the transport.
  std::vector<std::function<void(const engine::net::HttpResponse&)>> held;
  app::HttpTransport transport() {
    return {[this](engine::net::HttpRequest, std::function<void(const engine::net::HttpResponse&)> done) {
              held.push_back(std::move(done));
              // The id is the list's length after the push, so the first request gets 1, and
              // numbering starts again once the list has been emptied.
              return static_cast<engine::net::HttpRequestId>(held.size());
            },
            [](engine::net::HttpRequestId) {}};
  }
  // Gives every waiting request the same reply. The list is taken over before the first callback
  // runs, because a callback may send a new request, and that push would invalidate the loop's
  // iterators. Such a request stays in the emptied list and is not answered by this call.
  void answer(int status, const std::string& body) {
    engine::net::HttpResponse response;
    response.status = status;
    response.body = body;
    auto pending = std::move(held);
    held.clear();
    for (auto& done : pending)
      if (done) done(response);
  }
};

void setUp() {
  engine::setLogSink([](engine::LogLevel, std::string_view, std::string_view) {});
  app::AppLog::shared().setFolderProvider([] { return std::string(); });
  app::installService(new app::MsgManager());
  fuzzing::quietReplies();
}

// What the login does with an authorisation reply: the reply rules, then the ticket.
void readAuthReply(const HttpPayload& reply) {
  app::RequestBase request(HttpPayload::object(), nullptr, "SdkAuthLogin");
  request.handleResponse(reply);
  const HttpPayload& data = request.getResponseModel();
  // The object check comes first because a lookup with a default throws on any other JSON type,
  // and the body may decode to an array or a number.
  if (request.getCode() == 200 && data.is_object()) (void)data.value("svr_ticket", HttpPayload());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The static's initialiser runs the set-up once per process, on the first input, even an empty
  // one.
  static bool ready = (setUp(), true);
  (void)ready;
  if (size == 0) return 0;
  static const int kStatuses[] = {200, 200, 200, 206, 0, 404, 500, 302};
  // The high four bits pick the status and the whole byte modulo 3 picks the request. For example
  // 0x35 gives 3, so status 206, and 53 % 3 = 2, so the share request.
  const int status = kStatuses[(data[0] >> 4) % 8];
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);

  // Static, since the client is handed a pointer to it.
  static const app::Keys keys = app::testing::fakeKeys();
  HeldTransport web;
  app::HttpClient client(web.transport(), &keys);
  client.setAuthUrl("http://auth.test/");
  client.setLogUrl("http://log.test/");
  // A fixed clock keeps a run repeatable for the same input.
  client.setTimeSource([] { return std::int64_t{1700000000}; });
  client.setSessionStore([](const HttpPayload&) {});
  client.setRefusalHook([](std::string_view) {});
  client.setLoginAgainHook([] {});

  switch (data[0] % 3) {
    case 0:
      client.sendSdkAuthServer({{"authType", 1}, {"ticket", "t"}, {"platform", "gapp"}}, readAuthReply, "SdkAuthLogin");
      break;
    case 1: {
      HttpPayload batch{{"uid", 1}, {"ver", "1.0"}, {"chn", 1}, {"uuid", "u"},
                        {"events", {{{"id", 1}, {"time", 1700000000}, {"label", "x"}, {"seq", 1}}}}};
      client.sendLogServer(batch, readAuthReply, "Statistics");
      break;
    }
    default: {
      app::Manager registry;
      app::ShareServices services;
      services.registry = &registry;
      services.send = [](const HttpPayload&, app::RequestBase::Callback, std::string_view, std::string*) { return false; };
      services.now = [] { return std::int64_t{1700000000}; };
      services.userData = [] { return HttpPayload{{"pid", 1}}; };
      services.playerValue = [](std::string_view, const HttpPayload& fallback) { return fallback; };
      services.setPlayerValue = [](std::string_view, const HttpPayload&) {};
      // The share request's way into the held transport; `send` above only reports false.
      services.postShare = [&client](const HttpPayload& params, app::ShareServices::Reply reply) {
        return client.sendSdkShareServer(params, std::move(reply));
      };
      services.share = [](const std::string&, const std::string&, const std::string&, const std::string&) {};
      services.versionCode = [] { return 10203; };
      services.partnerAppId = [] { return std::string("app"); };
      services.resPath = [] { return std::string("http://res.test/static/"); };
      services.isRdOpen = [] { return true; };
      app::ShareManager share(services);
      share.requestShareLink("CODE1234");
      // Answered inside the case, while the manager, its services and the registry still exist.
      // Leaving it to the shared call after the switch would run the callback once they are
      // destroyed.
      web.answer(status, body);
      return 0;
    }
  }
  web.answer(status, body);
  return 0;
}
