/*
 * Answers three POST endpoints: a ticket exchange, a feed of statistics events and a share link.
 * post() picks the handler by path. The two signed handlers take the same steps: readEnvelope
 * checks the outer JSON, an MD5 over its parts and a key is compared with sign, and only then does
 * readBody decode the inner JSON. The share handler takes a form body instead and changes no
 * state. Accepted statistics are reported to the store and their lines kept in a bounded list in
 * memory.
 */
#include "devserver/HttpApi.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <map>
#include <vector>

#include "devserver/ResultCodes.h"
#include "devserver/ServerData.h"
#include "devserver/Store.h"
#include "engine/base/JsonLimits.h"
#include "engine/crypto/Md5.h"

namespace devserver {
namespace {

using nlohmann::json;

HttpAnswer reply(int code, const json& data = json::object()) {
  return HttpAnswer{200, "application/json", json{{"E", code}, {"D", data}}.dump()};
}

// A value as it enters a signed text: text as it is, numbers in decimal.
std::string signPart(const json& value) {
  // dump() would put quotes round a string and so change the signed text. A t of 42 gives 42, the
  // string ab gives ab, and a missing t adds nothing.
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return {};
  return value.dump();
}

// The request body is at most 1 MiB; nothing the game posts nests deeper than this.
constexpr engine::JsonLimits kOuterLimits{std::size_t{1} << 20, 8};
constexpr engine::JsonLimits kBodyLimits{std::size_t{1} << 20, 16};

// {tp, sign, body} with body the JSON text of an object. The body is decoded only once the
// signature holds (readBody).
struct Envelope {
  json outer;
  // Kept exactly as sent, because the signature covers these characters; writing inner out again
  // could change spacing or key order.
  std::string body;
  json inner;
};

std::optional<Envelope> readEnvelope(std::string_view text) {
  Envelope e;
  e.outer = engine::parseBoundedJson<json>(text, kOuterLimits);
  if (!e.outer.is_object()) return std::nullopt;
  auto tp = e.outer.find("tp");
  auto sign = e.outer.find("sign");
  auto body = e.outer.find("body");
  // The handlers call get() on tp and sign without a test of their own, and get() throws on a
  // wrong type.
  if (tp == e.outer.end() || !tp->is_number_integer() || sign == e.outer.end() || !sign->is_string() ||
      body == e.outer.end() || !body->is_string())
    return std::nullopt;
  e.body = body->get<std::string>();
  return e;
}

bool readBody(Envelope& e) {
  e.inner = engine::parseBoundedJson<json>(e.body, kBodyLimits);
  return e.inner.is_object();
}

std::string text(const json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string urlEncode(std::string_view s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned type keeps bytes from 0x80 up positive, as isalnum and the table lookups need.
  // Byte 0xC3 gives 12 and 3, so %C3.
  for (unsigned char ch : s) {
    if (std::isalnum(ch) || ch == '-' || ch == '_' || ch == '.' || ch == '~') {
      out += static_cast<char>(ch);
    } else {
      out += '%';
      out += kHex[ch >> 4];
      out += kHex[ch & 15];
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> formDecode(std::string_view s) {
  auto hex = [](char ch) -> int {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
  };
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%') {
      // Both digits must lie inside the text: in "%4" i + 2 equals the size and is refused, while
      // "%41" gives 4 * 16 + 1 = 65, the letter A.
      if (i + 2 >= s.size()) return std::nullopt;
      int hi = hex(s[i + 1]), lo = hex(s[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The store, keys and data are held by reference, so they must outlive this object. The clock is
// called untested and must hold a function.
HttpApi::HttpApi(Store& store, const Keys& keys, const ServerData& data, std::function<int64_t()> clock)
    : store_(store), keys_(keys), data_(data), clock_(std::move(clock)) {}

std::optional<HttpAnswer> HttpApi::post(std::string_view target, std::string_view body) {
  if (auto q = target.find_first_of("?#"); q != std::string_view::npos) target = target.substr(0, q);
  if (target == kSdkAuthPath) return sdkAuth(body);
  if (target == kStatisticsPath) return statistics(body);
  if (target == kSharePath) return share(body);
  return std::nullopt;
}

HttpAnswer HttpApi::sdkAuth(std::string_view body) {
  std::optional<Envelope> e = readEnvelope(body);
  if (!e) return reply(code::kBadParameter);
  json t = e->outer.value("t", json());
  // The parts are joined in the order t, body, tp, key, with nothing between them; the client must
  // use the same order.
  std::string expected = engine::md5Hex(signPart(t) + e->body + std::to_string(e->outer["tp"].get<int64_t>()) +
                                        keys_.sdkAuthSignKey);
  if (expected != e->outer["sign"].get<std::string>()) return reply(code::kBadSignature);
  if (!readBody(*e)) return reply(code::kBadParameter);
  std::string ticket = text(e->inner, "ticket"), platform = text(e->inner, "platform");
  if (ticket.empty() || text(e->inner, "app_id") != keys_.partnerAppId) return reply(code::kBadParameter);

  // The server ticket of an earlier login keeps its account; else the host's ticket finds it.
  std::optional<SdkUser> user;
  // An absent svr_ticket reads as empty and skips this lookup; one the store does not find falls
  // through to the host ticket.
  if (std::string held = text(e->inner, "svr_ticket"); !held.empty()) user = store_.sdkUserByServerTicket(held);
  if (!user) user = store_.sdkUserByHostTicket(platform, ticket);
  if (!user) user = store_.createSdkUser(platform, ticket, clock_());
  if (!user) return reply(code::kServerError);
  return reply(code::kOk, {{"svr_ticket", user->svrTicket}, {"uuid", user->uuid}});
}

HttpAnswer HttpApi::statistics(std::string_view body) {
  std::optional<Envelope> e = readEnvelope(body);
  if (!e) return reply(code::kBadParameter);
  std::string expected =
      engine::md5Hex(e->body + std::to_string(e->outer["tp"].get<int64_t>()) + keys_.statSignKey);
  if (expected != e->outer["sign"].get<std::string>()) return reply(code::kBadSignature);
  if (!readBody(*e)) return reply(code::kBadParameter);
  const json& events = e->inner.value("events", json::array());
  if (!events.is_array() || events.size() > kStatLinesPerPost) return reply(code::kBadParameter);
  int64_t uid = 0;
  if (auto it = e->inner.find("uid"); it != e->inner.end() && it->is_number_integer()) uid = it->get<int64_t>();
  std::vector<StatLine> lines;
  // The lines are collected locally first, so one bad line refuses the whole post and leaves the
  // store, statLines_ and statPosts_ as they were.
  for (const json& event : events) {
    std::optional<StatLine> line = event.is_string() ? readStatLine(event.get<std::string>()) : std::nullopt;
    if (!line) return reply(code::kBadParameter);
    line->uid = uid;
    line->post = statPosts_ + 1;
    lines.push_back(std::move(*line));
  }
  // Comes before the counter moves: if the store fails, the next post gets the same number.
  if (!store_.addStatPost(uid, static_cast<int>(events.size()), clock_())) return reply(code::kServerError);
  ++statPosts_;
  for (StatLine& line : lines) {
    statLines_.push_back(std::move(line));
    if (statLines_.size() > kStatLinesKept) statLines_.pop_front();
  }
  return reply(code::kOk);
}

std::optional<StatLine> HttpApi::readStatLine(std::string_view text) {
  // "YYYY-mm-dd HH:MM:SS"
  static constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
  // The shape has 19 characters, so the ';' stands at index 19 and the size test must guard that
  // access.
  if (text.size() < kShape.size() + 1 || text[kShape.size()] != ';') return std::nullopt;
  for (size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return std::nullopt;
  }
  StatLine line;
  line.time = std::string(text.substr(0, kShape.size()));
  std::string_view rest = text.substr(kShape.size() + 1);
  // A number of at most `digits` digits, then ';'.
  auto number = [&rest](size_t digits, bool sign) -> std::optional<int64_t> {
    // Each success cuts its field and the ';' off rest, so the calls must follow the field order.
    // From "12;-305;page;open" they give 12, then -305, and leave "page;open" as the label.
    size_t end = rest.find(';');
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view part = rest.substr(0, end);
    bool negative = sign && !part.empty() && part[0] == '-';
    if (negative) part.remove_prefix(1);
    // The minus sign is already gone and does not count as a digit. Nine digits reach 999999999 at
    // most, so v cannot overflow.
    if (part.empty() || part.size() > digits) return std::nullopt;
    int64_t v = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return std::nullopt;
      v = v * 10 + (c - '0');
    }
    rest.remove_prefix(end + 1);
    return negative ? -v : v;
  };
  std::optional<int64_t> seq = number(4, false);
  if (!seq) return std::nullopt;
  std::optional<int64_t> id = number(9, true);
  if (!id) return std::nullopt;
  line.seq = static_cast<int>(*seq);
  line.id = *id;
  line.label = std::string(rest);  // the label's own parts are joined by ';' too
  return line;
}

HttpAnswer HttpApi::share(std::string_view body) const {
  std::map<std::string, std::string> form;
  size_t start = 0;
  // The last pair sets start to body.size() + 1, which ends the loop. An empty body or a trailing
  // '&' yields an empty pair, which is skipped.
  while (start <= body.size()) {
    size_t end = body.find('&', start);
    if (end == std::string_view::npos) end = body.size();
    std::string_view pair = body.substr(start, end - start);
    size_t eq = pair.find('=');
    if (!pair.empty()) {
      // Splitting before decoding keeps an escaped & or = inside its key or value. Without '=' the
      // whole pair is the key; "a=b=c" gives a and b=c.
      auto key = formDecode(pair.substr(0, eq));
      auto value = formDecode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
      if (!key || !value) return HttpAnswer{400, "application/json", R"({"data":{}})"};
      form[*key] = *value;
    }
    start = end + 1;
  }
  if (form["app_id"] != keys_.partnerAppId) return HttpAnswer{400, "application/json", R"({"data":{}})"};
  // A link_attach that does not yield an object is no error; the link then goes out without a
  // code.
  json attach = engine::parseBoundedJson<json>(form["link_attach"], kBodyLimits);
  std::string inviteCode = attach.is_object() ? text(attach, "code") : std::string();
  const json& share = data_.server.value("share", json::object());
  std::string link = linkBase_ + share.value("link", "invite.html");
  if (!inviteCode.empty()) link += "?code=" + urlEncode(inviteCode);
  json option = {{"title", share.value("title", "")}, {"desc", share.value("desc", "")}, {"link", link}};
  return HttpAnswer{200, "application/json", json{{"data", {{"option", option}}}}.dump()};
}

}  // namespace devserver
