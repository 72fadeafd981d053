#pragma once
// The game's HTTP requests besides the socket: signed JSON envelopes to the SDK-authorisation and
// statistics servers, and the form POST of the partner's share service. Every completion runs
// inside engine::net::poll() on the game thread; each request reaches its callback exactly once
// unless the client is destroyed first (pending requests are then cancelled silently).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/net/HttpClient.h"
#include "src/app/network/NetDelay.h"

namespace app {

class Keys;

using HttpPayload = nlohmann::ordered_json;

// Sends one request and calls back once with the reply, or cancels it so that it never calls
// back; engine::net::httpSend and httpCancel by default. Tests put a fake in their place.
struct HttpTransport {
  std::function<engine::net::HttpRequestId(engine::net::HttpRequest,
                                           std::function<void(const engine::net::HttpResponse&)>)>
      send;
  std::function<void(engine::net::HttpRequestId)> cancel;
};
HttpTransport defaultHttpTransport();
// The plain request of the network module: a request of `method` ("GET" or "POST") to `url`,
// with no header or body yet; nullopt for any other method.
std::optional<engine::net::HttpRequest> createHTTPRequest(std::string_view url,
                                                          std::string_view method = "GET");

class HttpClient {
 public:
  // The reply object {"E": code, "D": data}. A transport failure, a status other than 200 and a
  // 200 whose body is not a JSON object all arrive as {"E": 300, "D": {}}.
  using ReplyCallback = std::function<void(const HttpPayload& reply)>;
  // The decoded share reply; nullopt for every failure.
  using ShareCallback = std::function<void(const std::optional<HttpPayload>& reply)>;

  static constexpr int kTransportFailure = 300;
  static constexpr int kLoginAgain = 2;
  static constexpr std::string_view kSessionKey = "kHostSession";
  static constexpr std::string_view kNilData = "请求的数据是nil类型";
  static constexpr std::string_view kNoProto = "Orlinde不支持proto通讯";
  static constexpr std::string_view kSharePath = "/x/gapp/pwo-share";

  // Null keys: Keys::shared(). An empty transport: defaultHttpTransport().
  explicit HttpClient(HttpTransport transport = {}, const Keys* keys = nullptr);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // --- where requests go: the addresses the launcher chose (LaunchAuthHttpUrl, LaunchLogUrl),
  // read when a request is sent, unless one was set here
  void setAuthUrl(std::string url) { authUrl_ = std::move(url); }
  void setLogUrl(std::string url) { logUrl_ = std::move(url); }
  std::string authUrl() const;
  void setSmsUrl(std::string url) { smsUrl_ = std::move(url); }
  void setShareUrl(std::string url) { shareUrl_ = std::move(url); }
  // The partner's share service: the address set here, else "/x/gapp/pwo-share" on the host of
  // the SDK-authorisation address; empty while neither is known.
  std::string shareUrl() const;
  std::string logUrl() const;

  // --- hooks
  // Server-corrected seconds; KVTime by default.
  void setTimeSource(std::function<std::int64_t()> now) { now_ = std::move(now); }
  // Runs after the reply's own callback when a reply carries code 2: the login sends "Auth" again.
  void setLoginAgainHook(std::function<void()> hook) { loginAgain_ = std::move(hook); }
  // Where the host session is kept; the user store's "kHostSession" by default.
  void setSessionStore(std::function<void(const HttpPayload&)> store) { storeSession_ = std::move(store); }
  // Refusals ("请求的数据是nil类型"); the HTTP log by default.
  void setRefusalHook(std::function<void(std::string_view)> hook) { refusal_ = std::move(hook); }
  // Development builds: seconds to hold back each reply's handler (the session is taken at once).
  void setReplyDelaySource(NetDelaySource delay) { delayed_.setSource(std::move(delay)); }

  // --- requests; each returns false (and sends nothing) when refused
  // data {authType, ticket, platform, appId, svrTicket}
  bool sendSdkAuthServer(const HttpPayload& data, ReplyCallback callback, std::string_view name);
  // data {uid, ver, chn, events, uuid}; the event records {id, time, label, seq} in `events` are
  // replaced by their text lines, in the caller's data.
  bool sendLogServer(HttpPayload& data, ReplyCallback callback, std::string_view name);
  // data {mt, phone, code (optional)}
  bool sendSmsAuthServer(const HttpPayload& data, ReplyCallback callback, std::string_view name);
  // POSTs the JSON text of `data` as it is.
  bool send_text_request(std::string_view url, const HttpPayload& data, ReplyCallback callback,
                         std::string_view name);
  // The same plain JSON POST as send_text_request.
  bool send_json_request(std::string_view url, const HttpPayload& data, ReplyCallback callback,
                         std::string_view name);
  // There is no proto transport: refused with "Orlinde不支持proto通讯".
  bool send_proto_request(const HttpPayload& data, ReplyCallback callback, std::string_view name);
  // Every game request goes over the socket and the player server does not exist: these send
  // nothing, answer false and never call back.
  bool sendGameServer(const HttpPayload& data, ReplyCallback callback, std::string_view name);
  bool sendPlayerServer(const HttpPayload& data, ReplyCallback callback, std::string_view name);
  bool sendLoginServer(const HttpPayload& data, ReplyCallback callback, std::string_view name);
  bool sendAuthServer(const HttpPayload& data, ReplyCallback callback, std::string_view name);
  // A form POST of the parameters (texts as they are, other values as JSON text).
  bool sendSdkShareServer(const HttpPayload& params, ShareCallback callback);

  void setSession(HttpPayload session);
  const HttpPayload& session() const { return session_; }
  int lastCounter() const { return counter_; }
  std::size_t pendingCount() const { return waiting_.size(); }

  // --- texts
  // The event line "YYYY-mm-dd HH:MM:SS;seq;id;label", the time at UTC+8.
  static std::string eventLine(const HttpPayload& event);
  // Form encoding: every byte but letters, digits, ".", "_", "-", "*" as %XX, a space as "+".
  static std::string formEncode(std::string_view text);
  static std::string urlEncode(std::string_view text) { return formEncode(text); }
  // Turns every "%XX" back into its byte; a text with a malformed escape stays as it is.
  static std::string urlDecode(std::string_view text);
  static std::string formBody(const HttpPayload& params);
  // A value as it enters a signed text: a text as it is, a number in decimal, other values as JSON.
  static std::string signPart(const HttpPayload& value);

 private:
  struct Waiting {
    ReplyCallback callback;
    std::string name;
    engine::net::HttpRequestId http = 0;
  };

  bool post(std::string_view url, std::string body, std::string_view contentType,
            ReplyCallback callback, std::string_view name);
  void onFinished(int counter, const engine::net::HttpResponse& response);
  void refuse(std::string_view reason = kNilData);
  std::int64_t now() const;

  HttpTransport transport_;
  const Keys* keys_;
  std::string authUrl_, logUrl_, smsUrl_, shareUrl_;
  std::function<std::int64_t()> now_;
  std::function<void()> loginAgain_;
  std::function<void(const HttpPayload&)> storeSession_;
  std::function<void(std::string_view)> refusal_;
  DelayedReplies delayed_;

  int counter_ = 0;
  std::map<int, Waiting> waiting_;
  std::map<std::uint64_t, engine::net::HttpRequestId> shares_;
  std::uint64_t shareCounter_ = 0;
  HttpPayload session_;
};

// The process-wide client, made on first use.
// The HTTP client, which app_main builds with the socket client (AppServices); used before
// that, a development build stops with the service's name.
HttpClient& gHttpClient();
void installService(HttpClient* client);

}  // namespace app
