#include "devserver/Frames.h"

#include <algorithm>
#include <array>
#include <charconv>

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

namespace {

// Bytes that stand for themselves inside a JSON string, in both directions: printable ASCII but
// the quote and the backslash.
constexpr auto kPlainByte = [] {
  std::array<bool, 256> plain{};
  for (int ch = 0x20; ch < 0x80; ++ch) plain[static_cast<size_t>(ch)] = ch != '"' && ch != '\\';
  return plain;
}();

// Reads JSON of the plain shape the game's client and this server write: ASCII keys, whole
// numbers, strings with the short escapes, objects and lists a few levels deep. Anything else (a
// \u escape, a fraction, a repeated key, deeper nesting) makes it give up, and the full parser
// decides the text as it always did; so where this reader succeeds it agrees with that parser,
// only faster.
class PlainReader {
 public:
  explicit PlainReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  void skipSpace() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool take(char ch) {
    if (p_ == end_ || *p_ != ch) return false;
    ++p_;
    return true;
  }
  bool atEnd() {
    skipSpace();
    return p_ == end_;
  }
  char peek() const { return p_ < end_ ? *p_ : '\0'; }

  // After '{' or ',': the next key and its colon; false at anything but a key.
  bool readKey(std::string_view& key) {
    skipSpace();
    if (!take('"')) return false;
    const char* start = p_;
    while (p_ < end_ && plain(static_cast<unsigned char>(*p_))) ++p_;
    if (p_ == end_ || *p_ != '"') return false;
    key = std::string_view(start, static_cast<size_t>(p_ - start));
    ++p_;
    skipSpace();
    if (!take(':')) return false;
    skipSpace();
    return true;
  }

  // After a member: true with more set when a ',' follows, false with more unset at the '}'.
  bool nextMember(bool& more) {
    skipSpace();
    more = take(',');
    return more || take('}');
  }

  bool readString(std::string& out) {
    if (!take('"')) return false;
    out.clear();
    for (;;) {
      const char* run = p_;
      while (p_ < end_ && plain(static_cast<unsigned char>(*p_))) ++p_;
      out.append(run, static_cast<size_t>(p_ - run));
      if (p_ == end_) return false;
      const unsigned char ch = static_cast<unsigned char>(*p_);
      if (ch >= 0x80) {
        const size_t n = utf8Length();
        if (n == 0) return false;
        out.append(p_, n);
        p_ += n;
        continue;
      }
      ++p_;
      if (ch == '"') return true;
      if (ch != '\\' || p_ == end_) return false;
      switch (*p_++) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        default: return false;
      }
    }
  }

  // At most 18 digits, so that the value is the one the full parser gives whatever its sign.
  bool readInt(int64_t& out, bool* negative = nullptr) {
    const bool minus = take('-');
    const char* start = p_;
    int64_t value = 0;
    for (; p_ < end_ && *p_ >= '0' && *p_ <= '9'; ++p_)
      if (p_ - start < 18) value = value * 10 + (*p_ - '0');
    const size_t digits = static_cast<size_t>(p_ - start);
    if (digits == 0 || digits > 18 || (digits > 1 && *start == '0')) return false;
    if (p_ < end_ && (*p_ == '.' || *p_ == 'e' || *p_ == 'E')) return false;
    out = minus ? -value : value;
    if (negative) *negative = minus;
    return true;
  }

  // One plain value inside a container `depth` deep, as the full parser builds it: non-negative
  // whole numbers unsigned, as it stores them.
  bool readValue(nlohmann::json& out, int depth) {
    switch (peek()) {
      case '"': {
        std::string text;
        if (!readString(text)) return false;
        out = std::move(text);
        return true;
      }
      case '{': return readObject(out, depth + 1);
      case '[': return readList(out, depth + 1);
      case 't': return readWord("true", out, true);
      case 'f': return readWord("false", out, false);
      case 'n': return readWord("null", out, nullptr);
      default: {
        int64_t number = 0;
        bool negative = false;
        if (!readInt(number, &negative)) return false;
        if (negative) out = number;
        else out = static_cast<uint64_t>(number);
        return true;
      }
    }
  }

  // An object `depth` deep of plain values; false (out half-filled) for anything else.
  bool readObject(nlohmann::json& out, int depth) {
    out = nlohmann::json::object();
    if (depth > kMaxDepth || !take('{')) return false;
    skipSpace();
    if (take('}')) return true;
    auto& members = out.get_ref<nlohmann::json::object_t&>();
    for (bool more = true; more;) {
      std::string_view key;
      nlohmann::json value;
      if (!readKey(key) || !readValue(value, depth)) return false;
      if (!members.emplace(std::string(key), std::move(value)).second) return false;
      if (!nextMember(more)) return false;
    }
    return true;
  }

 private:
  // Nothing the game sends or this server writes nests deeper; the full parser takes the rest.
  static constexpr int kMaxDepth = 8;

  bool readList(nlohmann::json& out, int depth) {
    out = nlohmann::json::array();
    if (depth > kMaxDepth || !take('[')) return false;
    skipSpace();
    if (take(']')) return true;
    auto& items = out.get_ref<nlohmann::json::array_t&>();
    for (;;) {
      skipSpace();
      if (!readValue(items.emplace_back(), depth)) return false;
      skipSpace();
      if (take(']')) return true;
      if (!take(',')) return false;
    }
  }

  // Bytes of the well-formed UTF-8 sequence at p_ (the ranges the full parser accepts), or 0.
  size_t utf8Length() const {
    auto at = [this](size_t i) { return static_cast<unsigned char>(p_[i]); };
    auto in = [](unsigned char b, unsigned char lo, unsigned char hi) { return b >= lo && b <= hi; };
    const size_t left = static_cast<size_t>(end_ - p_);
    const unsigned char b0 = at(0);
    if (in(b0, 0xC2, 0xDF)) return left >= 2 && in(at(1), 0x80, 0xBF) ? 2 : 0;
    if (in(b0, 0xE0, 0xEF)) {
      const unsigned char lo = b0 == 0xE0 ? 0xA0 : 0x80, hi = b0 == 0xED ? 0x9F : 0xBF;
      return left >= 3 && in(at(1), lo, hi) && in(at(2), 0x80, 0xBF) ? 3 : 0;
    }
    if (in(b0, 0xF0, 0xF4)) {
      const unsigned char lo = b0 == 0xF0 ? 0x90 : 0x80, hi = b0 == 0xF4 ? 0x8F : 0xBF;
      return left >= 4 && in(at(1), lo, hi) && in(at(2), 0x80, 0xBF) && in(at(3), 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
  }

  static bool plain(unsigned char ch) { return kPlainByte[ch]; }

  template <typename Value>
  bool readWord(std::string_view word, nlohmann::json& out, Value value) {
    if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
    p_ += word.size();
    out = value;
    return true;
  }

  const char* p_;
  const char* end_;
};

}  // namespace

bool readPlainRequestFrame(std::string_view text, RequestFrame& f) {
  if (text.size() > kOuterLimits.maxBytes) return false;
  constexpr unsigned kTp = 1, kSign = 2, kSession = 4, kProId = 8, kBody = 16;
  constexpr unsigned kNeeded = kTp | kSign | kProId | kBody;
  PlainReader in(text);
  in.skipSpace();
  if (!in.take('{')) return false;
  unsigned seen = 0;
  for (bool more = true; more;) {
    std::string_view key;
    if (!in.readKey(key)) return false;
    const unsigned field = key == "tp" ? kTp : key == "sign" ? kSign : key == "session" ? kSession
                         : key == "proId" ? kProId : key == "body" ? kBody : 0;
    if (seen & field) return false;  // the parser keeps the last of repeated keys; leave it to it
    seen |= field;
    bool read = false;
    switch (field) {
      case kTp: read = in.readInt(f.tp); break;
      case kSign: read = in.readString(f.sign); break;
      case kBody: read = in.readString(f.body); break;
      case kSession: read = in.readString(f.session.emplace()); break;
      case kProId: {
        int64_t id = 0;
        read = in.readInt(id);
        f.proId = id;
        break;
      }
      default: {
        nlohmann::json ignored;
        read = in.readValue(ignored, 1);
      }
    }
    if (!read || !in.nextMember(more)) return false;
  }
  return in.atEnd() && (seen & kNeeded) == kNeeded;
}

bool readPlainReplyFrame(std::string_view text, int64_t& proId, std::string& body) {
  if (text.size() > kOuterLimits.maxBytes) return false;
  PlainReader in(text);
  in.skipSpace();
  if (!in.take('{')) return false;
  bool seenId = false, seenBody = false;
  for (bool more = true; more;) {
    std::string_view key;
    if (!in.readKey(key)) return false;
    bool read = false;
    if (key == "proId" && !seenId) {
      read = seenId = in.readInt(proId);
    } else if (key == "body" && !seenBody) {
      read = seenBody = in.readString(body);
    } else if (key != "proId" && key != "body") {
      nlohmann::json ignored;
      read = in.readValue(ignored, 1);
    }
    if (!read || !in.nextMember(more)) return false;
  }
  return in.atEnd() && seenId && seenBody;
}

bool readPlainReplyBody(std::string_view body, nlohmann::json& out) {
  PlainReader in(body);
  in.skipSpace();
  return in.readObject(out, 1) && in.atEnd();
}

ParsedFrame parseRequestFrame(std::string_view text) {
  ParsedFrame out;
  if (readPlainRequestFrame(text, out.frame)) return out;
  return parseRequestFrameTree(text);
}

ParsedFrame parseRequestFrameTree(std::string_view text) {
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

bool readPlainFrameBody(std::string_view body, std::string& name, nlohmann::json& data) {
  if (body.size() > kBodyLimits.maxBytes) return false;
  PlainReader in(body);
  in.skipSpace();
  if (!in.take('{')) return false;
  bool seenName = false, seenData = false;
  data = nlohmann::json::object();
  for (bool more = true; more;) {
    std::string_view key;
    if (!in.readKey(key)) return false;
    bool read = false;
    if (key == "F") {
      if (seenName) return false;
      seenName = true;
      read = in.readString(name);
    } else if (key == "D") {
      if (seenData) return false;
      seenData = true;
      if (in.peek() == 'n') {
        nlohmann::json null;
        read = in.readValue(null, 1) && null.is_null();
      } else {
        read = in.readObject(data, 2);
      }
    } else {
      nlohmann::json ignored;
      read = in.readValue(ignored, 1);
    }
    if (!read || !in.nextMember(more)) return false;
  }
  return in.atEnd() && seenName && !name.empty();
}

bool decodeFrameBody(RequestFrame& f) {
  if (readPlainFrameBody(f.body, f.name, f.data)) return true;
  f.name.clear();
  f.data = nlohmann::json();
  return decodeFrameBodyTree(f);
}

bool decodeFrameBodyTree(RequestFrame& f) {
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

bool SeenFrames::firstTime(std::string_view sign, int64_t tp, int64_t now) {
  // Only a signature that held gets here: 32 lower-case hex digits.
  Key key;
  for (size_t i = 0; i < sign.size() && i < 32; ++i) {
    const char ch = sign[i];
    const uint64_t digit = static_cast<uint64_t>(ch >= 'a' ? ch - 'a' + 10 : ch - '0') & 0xf;
    uint64_t& half = i < 16 ? key.hi : key.lo;
    half = (half << 4) | digit;
  }
  if (!seen_.try_emplace(key, tp).second) return false;
  if (seen_.size() >= sweepAt_) {
    // Swept when the set has doubled since the last sweep, so each frame pays for one look.
    std::erase_if(seen_, [now](const auto& entry) { return entry.second < now - kMaxFrameSkewSeconds; });
    sweepAt_ = std::max(kFirstSweep, 2 * seen_.size());
  }
  return true;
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

// The text as the content of a JSON string, escaped as the library escapes it (UTF-8 left as it
// is). Only for text that is valid UTF-8 already, such as the library's own output.
void appendEscaped(std::string& out, std::string_view text) {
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
}

}  // namespace

namespace {

// Writes JSON text as it stands inside a JSON string: the frame's body is the JSON text of
// {D, E, F}, carried as a string, so each of its quotes and backslashes is escaped once more.
// Writing it so at once saves building the body and escaping it after. The text is the library's
// own (its key order, its escapes, invalid UTF-8 replaced); what this writer does not do itself
// (text outside ASCII, fractions) it takes from the library.
class EscapedWriter {
 public:
  explicit EscapedWriter(std::string& out) : out_(out) {}

  void value(const nlohmann::json& v) {
    using T = nlohmann::json::value_t;
    switch (v.type()) {
      case T::object: {
        out_ += '{';
        bool first = true;
        for (const auto& [key, member] : v.get_ref<const nlohmann::json::object_t&>()) {
          if (!first) out_ += ',';
          first = false;
          string(key);
          out_ += ':';
          value(member);
        }
        out_ += '}';
        return;
      }
      case T::array: {
        out_ += '[';
        bool first = true;
        for (const nlohmann::json& item : v.get_ref<const nlohmann::json::array_t&>()) {
          if (!first) out_ += ',';
          first = false;
          value(item);
        }
        out_ += ']';
        return;
      }
      case T::string: return string(v.get_ref<const std::string&>());
      case T::number_integer: return number(v.get<int64_t>());
      case T::number_unsigned: return number(v.get<uint64_t>());
      case T::boolean: out_ += v.get<bool>() ? "true" : "false"; return;
      case T::null: out_ += "null"; return;
      default: return library(v);
    }
  }

  // A string value: its JSON form, escaped again.
  void string(std::string_view text) {
    const size_t start = out_.size();
    out_.append("\\\"", 2);
    const char* p = text.data();
    const char* const end = p + text.size();
    for (;;) {
      const char* run = p;
      while (p < end && kPlainByte[static_cast<unsigned char>(*p)]) ++p;
      out_.append(run, static_cast<size_t>(p - run));
      if (p == end) break;
      const char ch = *p++;
      std::string_view escape;  // the JSON escape, escaped again
      switch (ch) {
        case '"': escape = "\\\\\\\""; break;
        case '\\': escape = "\\\\\\\\"; break;
        case '\b': escape = "\\\\b"; break;
        case '\f': escape = "\\\\f"; break;
        case '\n': escape = "\\\\n"; break;
        case '\r': escape = "\\\\r"; break;
        case '\t': escape = "\\\\t"; break;
        default:
          if (static_cast<unsigned char>(ch) >= 0x80) {
            out_.resize(start);
            return library(nlohmann::json(text));
          }
      }
      if (!escape.empty()) {
        out_ += escape;
      } else {
        static constexpr char kHex[] = "0123456789abcdef";
        out_.append("\\\\u00", 5);
        out_ += kHex[(ch >> 4) & 0xf];
        out_ += kHex[ch & 0xf];
      }
    }
    out_.append("\\\"", 2);
  }

  template <typename Number>
  void number(Number n) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
    out_.append(digits, static_cast<size_t>(end - digits));
  }

  // Raw text that needs no second escape (numbers, punctuation).
  void raw(std::string_view text) { out_.append(text.data(), text.size()); }

 private:
  // The library's text of the value, escaped as a string's content.
  void library(const nlohmann::json& v) {
    appendEscaped(out_, v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  }

  std::string& out_;
};

}  // namespace

std::string buildReplyFrame(int64_t proId, int code, const std::string& name, const nlohmann::json& data) {
  std::string frame;
  frame.reserve(256);
  frame += "{\"body\":\"{\\\"D\\\":";
  EscapedWriter body(frame);
  body.value(data);
  body.raw(",\\\"E\\\":");
  body.number(code);
  body.raw(",\\\"F\\\":");
  body.string(name);
  frame += "}\",\"proId\":";
  body.number(proId);
  frame += '}';
  return frame;
}

}  // namespace devserver
