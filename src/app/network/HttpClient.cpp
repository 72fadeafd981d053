/*
 * Builds HTTP requests for several services, signs those that need it, and brings each reply back
 * to its caller. The signed senders assemble their fields, take an MD5 over a text ending in a
 * secret key, and pass on to post(), which files the callback in waiting_ under a counter.
 * onFinished() takes it out again, brings the reply into one shape, stores a new session and runs
 * the callback through delayed_. Share requests go a separate way, with a form body, their own map
 * and no reply envelope.
 */
#include "src/app/network/HttpClient.h"

#include <utility>

#include "engine/base/JsonLimits.h"
#include "engine/crypto/Md5.h"
#include "engine/crypto/UrlEncode.h"
#include "src/app/AppToLaunch.h"
#include "src/app/configs/Keys.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/ServiceSlot.h"
#include "src/app/utils/Utc8Time.h"
#include "src/app/utils/UserDefaultManager.h"

namespace app {

namespace {

using engine::net::HttpRequest;
using engine::net::HttpResponse;

// The transport stops a reply at its own size limit; this bounds how deep it may nest.
constexpr engine::JsonLimits kReplyLimits{std::size_t{8} << 20, 32};

// "D" is an explicit empty object, so a callback can look inside it without testing for null
// first.
HttpPayload failureReply() { return HttpPayload{{"E", HttpClient::kTransportFailure}, {"D", HttpPayload::object()}}; }

bool missing(const HttpPayload& value) { return value.is_null(); }

// Text of a field the caller may give as a text or a number; "" when absent.
std::string field(const HttpPayload& data, const char* key) {
  auto it = data.find(key);
  return it == data.end() ? std::string() : HttpClient::signPart(*it);
}

}  // namespace

HttpTransport defaultHttpTransport() {
  return {[](HttpRequest request, std::function<void(const HttpResponse&)> done) {
            return engine::net::httpSend(std::move(request), std::move(done));
          },
          [](engine::net::HttpRequestId id) { engine::net::httpCancel(id); }};
}

// The comparison is case-sensitive, so "get" yields nullopt. Callers passing the literal "GET" or
// "POST" may dereference the result without a test.
std::optional<HttpRequest> createHTTPRequest(std::string_view url, std::string_view method) {
  if (method != "GET" && method != "POST") return std::nullopt;
  HttpRequest request;
  request.method = std::string(method);
  request.url = std::string(url);
  return request;
}

// As a unit, a transport without `send` is replaced together with its `cancel`. Keys passed in are
// not owned and must outlive the client.
HttpClient::HttpClient(HttpTransport transport, const Keys* keys)
    : transport_(transport.send ? std::move(transport) : defaultHttpTransport()),
      keys_(keys ? keys : &Keys::shared()) {}

// Reply handlers hold `this`, so both kinds of pending request are cancelled. A transport without
// `cancel` must itself make sure not to answer once the client is gone.
HttpClient::~HttpClient() {
  if (!transport_.cancel) return;
  for (auto& [counter, waiting] : waiting_) transport_.cancel(waiting.http);
  for (auto& [id, http] : shares_) transport_.cancel(http);
}

std::int64_t HttpClient::now() const { return now_ ? now_() : KVTime::shared().GetCurrentTime(); }

void HttpClient::refuse(std::string_view reason) {
  if (refusal_) refusal_(reason);
  else print_http(reason);
}

// Texts are handled first because dump() would put quotes around them: "abc" gives abc, 7 gives 7,
// true gives true, and null gives nothing.
std::string HttpClient::signPart(const HttpPayload& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return {};
  return value.dump();  // integers in decimal
}

// Works on bytes, so a multi-byte character becomes several escapes; "a b&c" becomes "a+b%26c".
// The bytes are unsigned so that the shift yields a table index from 0 to 15: 0xE4 gives 14 and 4,
// written "%E4".
std::string HttpClient::formEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                c == '.' || c == '_' || c == '-' || c == '*';
    if (keep) out += static_cast<char>(c);
    else if (c == ' ') out += '+';
    else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string HttpClient::urlDecode(std::string_view text) {
  return engine::urlDecode(text).value_or(std::string(text));
}

// Fields keep the order in which they were inserted, since HttpPayload is an ordered JSON type.
// {"a":1,"b":"x y"} gives "a=1&b=x+y"; a null value leaves "key=", and anything but an object
// gives an empty body.
std::string HttpClient::formBody(const HttpPayload& params) {
  std::string body;
  if (!params.is_object()) return body;
  for (auto it = params.begin(); it != params.end(); ++it) {
    if (!body.empty()) body += '&';
    body += formEncode(it.key());
    body += '=';
    body += formEncode(signPart(it.value()));
  }
  return body;
}

// A time that is absent or not a number counts as 0, and an absent field keeps its semicolon: seq
// 3 and id "a" alone give "1970-01-01 08:00:00;3;a;".
std::string HttpClient::eventLine(const HttpPayload& event) {
  std::int64_t time = 0;
  if (auto it = event.find("time"); it != event.end() && it->is_number()) time = it->get<std::int64_t>();
  return utc8::format("%Y-%m-%d %H:%M:%S", time) + ";" + field(event, "seq") + ";" +
         field(event, "id") + ";" + field(event, "label");
}

std::string HttpClient::authUrl() const {
  return authUrl_.empty() ? launchGlobals().authHttpUrl : authUrl_;
}

std::string HttpClient::shareUrl() const {
  if (!shareUrl_.empty()) return shareUrl_;
  // The share service sits on the partner's API host: the host of the SDK authorisation.
  const std::string auth = authUrl();
  const std::size_t scheme = auth.find("://");
  if (scheme == std::string::npos || !(auth.starts_with("http://") || auth.starts_with("https://"))) return {};
  const std::size_t path = auth.find('/', scheme + 3);
  // The search for the path starts past the scheme's own slashes: with https the mark is at 5, so
  // it begins at 8. An address without a path gives npos, and substr then takes the whole text.
  return auth.substr(0, path) + std::string(kSharePath);
}

std::string HttpClient::logUrl() const {
  return logUrl_.empty() ? launchGlobals().logUrl.value_or("") : logUrl_;
}

bool HttpClient::sendSdkAuthServer(const HttpPayload& data, ReplyCallback callback,
                                   std::string_view name) {
  // value() throws on anything but an object, so this test has to come first. Further down, its
  // defaults replace absent keys only; a key present with null stays null.
  if (!data.is_object()) {
    refuse();
    return false;
  }
  HttpPayload inner{{"ticket", data.value("ticket", HttpPayload(""))},
                    {"platform", data.value("platform", HttpPayload(""))},
                    {"app_id", data.value("appId", HttpPayload(""))},
                    {"svr_ticket", data.value("svrTicket", HttpPayload(""))}};
  // Serialised once: the same string is signed and then sent as a text field, so the signature
  // covers exactly the bytes in the envelope. Serialising again after a change would break that
  // match.
  std::string body = inner.dump();
  std::int64_t tp = now();
  HttpPayload t = data.value("authType", HttpPayload(0));
  // The order is type, body, time, key: type 3, body B, time 100 and key K give the digest of
  // "3B100K". The time signed must be the one sent as "tp", so the clock is read once.
  std::string sign = engine::md5Hex(signPart(t) + body + std::to_string(tp) +
                                    std::string(keys_->sdkAuthSignKey()));
  HttpPayload envelope{{"tp", tp}, {"t", t}, {"body", body}, {"sign", sign}};
  return send_text_request(authUrl(), envelope, std::move(callback), name);
}

bool HttpClient::sendLogServer(HttpPayload& data, ReplyCallback callback, std::string_view name) {
  const std::string logAddress = logUrl();
  // All refusals come before the caller's data is touched, so a refused call leaves the event
  // records as they were. The name is tested here because this path goes straight to post(), which
  // checks nothing.
  if (!data.is_object() || name.empty() || logAddress.empty()) {
    refuse();
    return false;
  }
  HttpPayload lines = HttpPayload::array();
  if (auto it = data.find("events"); it != data.end() && it->is_array()) {
    // Entries that are not objects pass through unchanged, so data whose events were already
    // turned into lines can be sent again.
    for (const auto& event : *it) lines.push_back(event.is_object() ? HttpPayload(eventLine(event)) : event);
  }
  // Also runs when "events" is absent or not an array; the caller's field then becomes an empty
  // array.
  data["events"] = lines;
  // A field the caller leaves out (or null) is left out of the body, never sent as null.
  HttpPayload inner = HttpPayload::object();
  for (const char* key : {"uid", "ver", "chn", "uuid"}) {
    if (auto it = data.find(key); it != data.end() && !it->is_null()) inner[key] = *it;
  }
  inner["events"] = lines;
  std::string body = inner.dump();
  std::int64_t tp = now();
  // Unlike the SDK signature, no type goes in front: the text is body, time, key.
  std::string sign =
      engine::md5Hex(body + std::to_string(tp) + std::string(keys_->statSignKey()));
  HttpPayload envelope{{"tp", tp}, {"sign", sign}, {"body", body}};
  return post(logAddress, envelope.dump(), "application/octet-stream", std::move(callback), name);
}

bool HttpClient::sendSmsAuthServer(const HttpPayload& data, ReplyCallback callback,
                                   std::string_view name) {
  if (!data.is_object()) {
    refuse();
    return false;
  }
  HttpPayload sent{{"mt", data.value("mt", HttpPayload(""))},
                   {"phone", data.value("phone", HttpPayload(""))}};
  // This signature covers the bare values joined together, not the JSON text: mt 1, phone "555"
  // and code "42" give "155542" followed by the key.
  std::string signed_ = signPart(sent["mt"]) + signPart(sent["phone"]);
  if (auto it = data.find("code"); it != data.end() && !it->is_null()) {
    // The code enters the request and the signed text together or not at all, so the two cannot
    // disagree.
    sent["code"] = *it;
    signed_ += signPart(*it);
  }
  sent["sign"] = engine::md5Hex(signed_ + std::string(keys_->smsSignKey()));
  // smsUrl_ has no launcher default: until setSmsUrl() supplies an address, the call is refused.
  return send_text_request(smsUrl_, sent, std::move(callback), name);
}

bool HttpClient::send_text_request(std::string_view url, const HttpPayload& data,
                                   ReplyCallback callback, std::string_view name) {
  // Only a null payload counts as missing; an empty object is sent. Each of the three causes is
  // reported with the same default refusal text.
  if (url.empty() || missing(data) || name.empty()) {
    refuse();
    return false;
  }
  return post(url, data.dump(), "application/json", std::move(callback), name);
}

bool HttpClient::send_json_request(std::string_view url, const HttpPayload& data,
                                   ReplyCallback callback, std::string_view name) {
  return send_text_request(url, data, std::move(callback), name);
}

bool HttpClient::send_proto_request(const HttpPayload&, ReplyCallback, std::string_view) {
  refuse(kNoProto);
  return false;
}

bool HttpClient::sendGameServer(const HttpPayload&, ReplyCallback, std::string_view) { return false; }
bool HttpClient::sendPlayerServer(const HttpPayload&, ReplyCallback, std::string_view) { return false; }
bool HttpClient::sendLoginServer(const HttpPayload&, ReplyCallback, std::string_view) { return false; }
bool HttpClient::sendAuthServer(const HttpPayload&, ReplyCallback, std::string_view) { return false; }

// Expects a non-empty address and name, which its callers have already tested. From here on the
// request counts as accepted, and later failures reach the callback as a reply.
bool HttpClient::post(std::string_view url, std::string body, std::string_view contentType,
                      ReplyCallback callback, std::string_view name) {
  auto request = createHTTPRequest(url, "POST");
  request->headers.emplace_back("Content-type", std::string(contentType));
  request->body = std::move(body);
  int counter = ++counter_;
  // Filed before sending, because onFinished() ignores a counter it does not know: a reply
  // arriving inside send() would otherwise be lost.
  waiting_[counter] = Waiting{std::move(callback), std::string(name), 0};
  print_http("send {} #{}", std::string(name), counter);
  auto id = transport_.send(std::move(*request),
                            [this, counter](const HttpResponse& response) { onFinished(counter, response); });
  // A transport may answer at once; the entry is gone then.
  if (auto it = waiting_.find(counter); it != waiting_.end()) it->second.http = id;
  return true;
}

void HttpClient::onFinished(int counter, const HttpResponse& response) {
  auto it = waiting_.find(counter);
  if (it == waiting_.end()) return;
  // Taken out of the map before anything else runs, so the callback may start new requests, and a
  // second answer for the same counter finds nothing.
  Waiting waiting = std::move(it->second);
  waiting_.erase(it);

  HttpPayload reply = failureReply();
  if (response.status == 200) {
    // A body that is not a JSON object cannot be a reply: it counts as a transport failure.
    auto decoded = engine::parseBoundedJson<HttpPayload>(response.body, kReplyLimits);
    if (decoded.is_object()) reply = std::move(decoded);
  }
  print_http("reply {} #{} status {}", waiting.name, counter, response.status);

  const auto code = reply.find("E");
  // The type is tested before get<int>(), which throws on a text; a reply with "E" as the text "0"
  // therefore does not count as success.
  const bool ok = code != reply.end() && code->is_number_integer() && code->get<int>() == 0;
  if (ok) {
    if (auto d = reply.find("D"); d != reply.end() && d->is_object() && d->contains("session")) {
      // Stored before the callback is scheduled, so the callback already sees the new session().
      // The value is copied, and the reply keeps its own.
      setSession((*d)["session"]);
    }
  }
  // Worked out now as a plain bool, because `code` points into `reply`, which is moved into the
  // handler below.
  const bool loginAgain = code != reply.end() && code->is_number_integer() && code->get<int>() == kLoginAgain;
  delayed_.run([this, callback = std::move(waiting.callback), reply = std::move(reply), loginAgain] {
    if (callback) callback(reply);
    if (loginAgain && loginAgain_) loginAgain_();
  });
}

bool HttpClient::sendSdkShareServer(const HttpPayload& params, ShareCallback callback) {
  auto request = createHTTPRequest(shareUrl(), "POST");
  request->headers.emplace_back("Content-type", "application/x-www-form-urlencoded");
  request->body = formBody(params);
  std::uint64_t id = ++shareCounter_;
  // Filed before sending, as in post(), so that a reply given at once can remove the entry and the
  // lookup after send() does not bring it back.
  shares_[id] = 0;
  auto http = transport_.send(
      std::move(*request), [this, id, callback = std::move(callback)](const HttpResponse& response) {
        shares_.erase(id);
        std::optional<HttpPayload> reply;
        // Accepts 200 to 206, where onFinished() takes 200 alone. Any JSON value will do, not just
        // an object, and a body of "null" arrives as a null value, distinct from the nullopt of a
        // failure.
        if (response.status >= 200 && response.status <= 206) {
          auto decoded = engine::parseBoundedJson<HttpPayload>(response.body, kReplyLimits);
          if (!decoded.is_discarded()) reply = std::move(decoded);
        }
        if (!reply) print_http("share failed, status {}", response.status);
        // Called directly, not through delayed_, so the development delay does not apply to share
        // replies.
        if (callback) callback(reply);
      });
  if (auto it = shares_.find(id); it != shares_.end()) it->second = http;
  return true;
}

// The member is updated before the store is called, so a hook reading session() sees the new
// value. A hook replaces the user store; the session is not written to both.
void HttpClient::setSession(HttpPayload session) {
  session_ = std::move(session);
  if (storeSession_) storeSession_(session_);
  else UserDefaultManager::shared().setValueForKey(kSessionKey, session_);
}

namespace {
// A function-local static is built at the first call, so installing or fetching the client does
// not depend on the initialisation order of source files.
ServiceSlot<HttpClient>& clientSlot() {
  static ServiceSlot<HttpClient> slot("gHttpClient");
  return slot;
}
}  // namespace

HttpClient& gHttpClient() { return clientSlot().get(); }
void installService(HttpClient* client) { clientSlot().install(client); }

}  // namespace app
