#include "devserver/Frames.h"

#include "engine/base/JsonLimits.h"
#include "engine/crypto/Md5.h"

namespace devserver {
namespace {

// The frame is read whole (at most 1 MiB) before this; nothing the game sends nests deeper.
constexpr engine::JsonLimits kOuterLimits{std::size_t{1} << 20, 8};
constexpr engine::JsonLimits kBodyLimits{std::size_t{1} << 20, 32};

}  // namespace

std::string sessionText(const nlohmann::json& session) {
  return session.is_string() ? session.get<std::string>() : session.dump();
}

ParsedFrame parseRequestFrame(std::string_view text) {
  ParsedFrame out;
  nlohmann::json outer = engine::parseBoundedJson<nlohmann::json>(text, kOuterLimits);
  if (outer.is_discarded() || !outer.is_object()) {
    out.error = FrameError::Malformed;
    return out;
  }
  RequestFrame& f = out.frame;
  auto proId = outer.find("proId");
  if (proId != outer.end() && proId->is_number_integer()) f.proId = proId->get<int64_t>();
  auto tp = outer.find("tp");
  auto sign = outer.find("sign");
  auto body = outer.find("body");
  if (!f.proId || tp == outer.end() || !tp->is_number_integer() || sign == outer.end() || !sign->is_string() ||
      body == outer.end() || !body->is_string()) {
    out.error = FrameError::Malformed;
    return out;
  }
  f.tp = tp->get<int64_t>();
  f.sign = std::move(sign->get_ref<std::string&>());
  f.body = std::move(body->get_ref<std::string&>());
  if (auto s = outer.find("session"); s != outer.end() && !s->is_null()) f.session = sessionText(*s);
  return out;
}

bool decodeFrameBody(RequestFrame& f) {
  nlohmann::json inner = engine::parseBoundedJson<nlohmann::json>(f.body, kBodyLimits);
  if (inner.is_discarded() || !inner.is_object()) return false;
  auto name = inner.find("F");
  if (name != inner.end() && name->is_string()) f.name = name->get<std::string>();
  auto data = inner.find("D");
  if (data == inner.end() || data->is_null()) {
    f.data = nlohmann::json::object();
  } else if (data->is_object()) {
    f.data = std::move(*data);
  } else {
    return false;
  }
  return !f.name.empty();
}

namespace {

// Keeps the string value of the top-level key "F" and skips everything else unbuilt.
class NameReader final : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::string name;

  bool null() override { return value(); }
  bool boolean(bool) override { return value(); }
  bool number_integer(number_integer_t) override { return value(); }
  bool number_unsigned(number_unsigned_t) override { return value(); }
  bool number_float(number_float_t, const string_t&) override { return value(); }
  bool string(string_t& text) override {
    if (depth_ == 1 && atName_) name = std::move(text);
    return value();
  }
  bool binary(binary_t&) override { return value(); }
  bool start_object(std::size_t) override { return open(); }
  bool key(string_t& key) override {
    atName_ = depth_ == 1 && key == "F";
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    name.clear();
    return false;
  }

 private:
  bool value() {
    atName_ = false;
    return true;
  }
  bool open() {
    atName_ = false;
    ++depth_;
    return true;
  }
  bool close() {
    --depth_;
    return true;
  }
  int depth_ = 0;
  bool atName_ = false;
};

}  // namespace

std::string requestName(std::string_view body) {
  if (engine::checkJsonText(body, kBodyLimits) != engine::JsonRefusal::None) return {};
  NameReader reader;
  nlohmann::json::sax_parse(body.begin(), body.end(), &reader, nlohmann::json::input_format_t::json,
                            /*strict=*/true);
  return reader.name;
}

bool isFresh(const RequestFrame& frame, int64_t now) {
  return frame.tp >= now - kMaxFrameSkewSeconds && frame.tp <= now + kMaxFrameSkewSeconds;
}

std::string frameSignature(const RequestFrame& frame, const std::string& key) {
  std::string text = frame.body;
  text += std::to_string(frame.tp);
  text += std::to_string(frame.proId.value_or(0));
  if (frame.session) text += *frame.session;
  text += key;
  return engine::md5Hex(text);
}

namespace {

// The text as a JSON string, escaped as the library escapes it (UTF-8 left as it is). Only for
// text that is valid UTF-8 already, such as the library's own output.
void appendQuoted(std::string& out, std::string_view text) {
  out += '"';
  size_t plain = 0;  // start of the run not yet copied
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    const char* escape = nullptr;
    switch (ch) {
      case '"': escape = "\\\""; break;
      case '\\': escape = "\\\\"; break;
      case '\b': escape = "\\b"; break;
      case '\f': escape = "\\f"; break;
      case '\n': escape = "\\n"; break;
      case '\r': escape = "\\r"; break;
      case '\t': escape = "\\t"; break;
      default:
        if (static_cast<unsigned char>(ch) >= 0x20) continue;
    }
    // Runs of plain text go in whole: a reply is mostly plain text.
    out.append(text, plain, i - plain);
    plain = i + 1;
    if (escape) {
      out += escape;
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[(ch >> 4) & 0xf];
      out += kHex[ch & 0xf];
    }
  }
  out.append(text, plain, text.size() - plain);
  out += '"';
}

}  // namespace

std::string buildReplyFrame(int64_t proId, int code, const std::string& name, const nlohmann::json& data) {
  // Written out directly rather than built as values and dumped twice; the text is the same,
  // keys in the library's order.
  constexpr auto kReplace = nlohmann::json::error_handler_t::replace;
  std::string body = "{\"D\":";
  body += data.dump(-1, ' ', false, kReplace);
  body += ",\"E\":";
  body += std::to_string(code);
  body += ",\"F\":";
  body += nlohmann::json(name).dump(-1, ' ', false, kReplace);
  body += '}';
  std::string frame;
  frame.reserve(body.size() + body.size() / 4 + 32);
  frame += "{\"body\":";
  appendQuoted(frame, body);
  frame += ",\"proId\":";
  frame += std::to_string(proId);
  frame += '}';
  return frame;
}

}  // namespace devserver
