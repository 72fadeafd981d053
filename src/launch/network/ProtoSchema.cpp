/*
 * Parses the schema text into types and messages in a single pass, then resolves the type names
 * that lists refer to. The lexer hands out one token at a time, and the recursive-descent parser
 * looks at most two ahead. Types, nested ones and message parts included, end up in one flat
 * vector under their full dotted names, and the parser addresses them by index. An error is thrown
 * as a Failure from wherever it is found, and parseSchema turns it into a result.
 */
#include "src/launch/network/ProtoSchema.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

namespace launch::proto {

// The pointer refers into the fields vector, so it lasts only as long as that vector is unchanged;
// an unknown tag gives null.
const Field* Type::fieldByTag(int tag) const {
  auto it = std::find_if(fields.begin(), fields.end(), [&](const Field& f) { return f.tag == tag; });
  return it == fields.end() ? nullptr : &*it;
}

const Field* Type::fieldByName(std::string_view name) const {
  auto it = std::find_if(fields.begin(), fields.end(), [&](const Field& f) { return f.name == name; });
  return it == fields.end() ? nullptr : &*it;
}

// Takes the full dotted name, such as "Outer.Inner"; no scope search happens here.
const Type* Schema::type(std::string_view fullName) const {
  auto it = std::find_if(types.begin(), types.end(), [&](const Type& t) { return t.name == fullName; });
  return it == types.end() ? nullptr : &*it;
}

const Message* Schema::message(std::string_view name) const {
  auto it = std::find_if(messages.begin(), messages.end(), [&](const Message& m) { return m.name == name; });
  return it == messages.end() ? nullptr : &*it;
}

const Message* Schema::message(long number) const {
  auto it = std::find_if(messages.begin(), messages.end(), [&](const Message& m) { return m.number == number; });
  return it == messages.end() ? nullptr : &*it;
}

std::string SchemaError::text() const {
  if (line == 0) return message;
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

namespace {

constexpr std::array kKeywords{"type", "message", "request", "response", "integer", "string", "list"};

bool isKeyword(std::string_view name) {
  return std::find(kKeywords.begin(), kKeywords.end(), name) != kKeywords.end();
}

bool isNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// A dot counts as part of a name, so "Outer.Inner" is read as one token; declaredName refuses dots
// where a name is being declared.
bool isNameChar(char c) { return isNameStart(c) || isDigit(c) || c == '.'; }

struct Token {
  enum Kind { Name, Number, Open, Close, End, Bad } kind = End;
  // A view into the schema text, which must outlive the token.
  std::string_view text;
  long long number = 0;  // saturates far above any limit
  int line = 1;
  int column = 1;
};

// Reads one token at a time, so the first error found is the first in the text.
class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}

  Token next() {
    skipSpace();
    Token t;
    t.line = line_;
    // Columns count bytes from 1, so a tab or one byte of a multi-byte character counts as one
    // column.
    t.column = static_cast<int>(i_ - lineStart_) + 1;
    if (i_ == text_.size()) return t;
    std::size_t start = i_;
    char c = text_[i_];
    if (c == '{' || c == '}') {
      t.kind = c == '{' ? Token::Open : Token::Close;
      ++i_;
    } else if (isNameStart(c)) {
      while (i_ < text_.size() && isNameChar(text_[i_])) ++i_;
      t.kind = Token::Name;
    } else if (isDigit(c)) {
      while (i_ < text_.size() && isDigit(text_[i_])) {
        // Capped at every digit, so a number of any length cannot overflow: the largest
        // intermediate value is ten times the cap plus 9. The capped value still fails the range
        // check in number().
        t.number = std::min(t.number * 10 + (text_[i_] - '0'), 1'000'000'000'000LL);
        ++i_;
      }
      // "12ab" is neither a number nor a name.
      t.kind = i_ < text_.size() && isNameChar(text_[i_]) ? Token::Bad : Token::Number;
    } else {
      t.kind = Token::Bad;
      // The unreadable byte is consumed as a one-byte token, so the text is never empty and
      // badTokenMessage can look at its first character.
      ++i_;
    }
    t.text = text_.substr(start, i_ - start);
    return t;
  }

 private:
  void skipSpace() {
    while (i_ < text_.size()) {
      char c = text_[i_];
      if (c == '\n') {
        ++line_;
        // The new line starts just after the line break, hence the increment before the
        // assignment.
        lineStart_ = ++i_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++i_;
      } else if (c == '#') {
        while (i_ < text_.size() && text_[i_] != '\n') ++i_;
      } else {
        return;
      }
    }
  }

  std::string_view text_;
  std::size_t i_ = 0;
  int line_ = 1;
  std::size_t lineStart_ = 0;
};

std::string badTokenMessage(const Token& t) {
  // The lexer gives a bad token that starts with a digit only when a number is followed directly
  // by a name character or a dot, as in "1.5".
  if (isDigit(t.text.front())) return "a number runs into a name";
  auto byte = static_cast<unsigned char>(t.text.front());
  char shown[40];
  // Only printable ASCII is shown as a character; control bytes, spaces and bytes from 0x7f up
  // appear in hexadecimal.
  if (byte >= 0x21 && byte < 0x7f) {
    std::snprintf(shown, sizeof shown, "unexpected character '%c'", t.text.front());
  } else {
    std::snprintf(shown, sizeof shown, "unexpected byte 0x%02x", byte);
  }
  return shown;
}

// Thrown only inside the parser and caught in parseSchema, so it does not reach callers.
struct Failure {
  SchemaError error;
};

// A list field whose element type is looked up once the whole text is read.
struct PendingList {
  // Indices rather than pointers, because both vectors may still grow and move their elements.
  std::size_t type;
  std::size_t field;
  std::string ref;
  int line;
  int column;
};

class Parser {
 public:
  Parser(std::string_view text, const SchemaLimits& limits) : lexer_(text), limits_(limits) {
    // Loads the first token without judging it; an unreadable one is reported by the first peek().
    cur_ = lexer_.next();
  }

  Schema run() {
    while (peek().kind != Token::End) {
      Token t = peek();
      if (t.kind == Token::Name && t.text == "type") {
        take();
        typeDeclaration(kNoParent, 1);
      } else if (t.kind == Token::Name && t.text == "message") {
        take();
        messageDeclaration();
      } else {
        fail(t, "expected 'type' or 'message', found " + describe(t));
      }
    }
    resolveLists();
    return std::move(schema_);
  }

 private:
  // Marks a type without an enclosing one and ends the outward walk in resolveLists.
  static constexpr std::size_t kNoParent = static_cast<std::size_t>(-1);

  // The current token; one the lexer could not read is the error from here on.
  const Token& peek() const {
    if (cur_.kind == Token::Bad) fail(cur_, badTokenMessage(cur_));
    return cur_;
  }
  const Token& peekSecond() {
    // The second token is not checked here. If it is unreadable, peek() reports it once it becomes
    // current, so errors keep their order in the text.
    if (!ahead_) ahead_ = lexer_.next();
    return *ahead_;
  }
  Token take() {
    // Returned by value, because cur_ is overwritten next. The end token is not passed, so it can
    // be read repeatedly.
    Token t = peek();
    if (t.kind != Token::End) {
      cur_ = ahead_ ? *ahead_ : lexer_.next();
      ahead_.reset();
    }
    return t;
  }

  [[noreturn]] static void fail(const Token& at, std::string message) {
    throw Failure{SchemaError{at.line, at.column, std::move(message)}};
  }
  [[noreturn]] static void fail(int line, int column, std::string message) {
    throw Failure{SchemaError{line, column, std::move(message)}};
  }

  static std::string describe(const Token& t) {
    switch (t.kind) {
      case Token::Name: {
        // Long names are cut to 40 characters to keep the message short.
        std::string shown(t.text.substr(0, 40));
        return "'" + shown + (t.text.size() > 40 ? "...'" : "'");
      }
      case Token::Number: return "the number " + std::string(t.text.substr(0, 20));
      case Token::Open: return "'{'";
      case Token::Close: return "'}'";
      case Token::End: return "the end of the text";
      case Token::Bad: break;
    }
    return badTokenMessage(t);
  }

  void expect(Token::Kind kind, const char* what) {
    Token t = peek();
    if (t.kind != kind) fail(t, std::string("expected ") + what + ", found " + describe(t));
    take();
  }

  // A name being declared: one segment, and not a keyword unless `keywordsAllowed` (fields).
  std::string declaredName(const char* what, bool keywordsAllowed) {
    Token t = peek();
    if (t.kind != Token::Name) fail(t, std::string("expected a ") + what + ", found " + describe(t));
    if (t.text.find('.') != std::string_view::npos) fail(t, std::string("a ") + what + " has no dots");
    // The dot check has passed, so the whole token is one segment.
    checkLength(t, t.text);
    if (!keywordsAllowed && isKeyword(t.text)) {
      fail(t, "'" + std::string(t.text) + "' is a keyword, not a " + what);
    }
    take();
    return std::string(t.text);
  }

  void checkLength(const Token& t, std::string_view segment) const {
    if (segment.size() > limits_.maxNameLength) {
      fail(t, "a name is longer than " + std::to_string(limits_.maxNameLength) + " characters");
    }
  }

  long number(const char* what, long max) {
    Token t = peek();
    if (t.kind != Token::Number) fail(t, std::string("expected a ") + what + ", found " + describe(t));
    // Compared at full width before the cast to long, so a value that does not fit cannot slip
    // through truncated. Zero is accepted.
    if (t.number > max) {
      fail(t, std::string(what) + " " + std::string(t.text.substr(0, 20)) + " is out of range 0 to " +
                  std::to_string(max));
    }
    take();
    return static_cast<long>(t.number);
  }

  void typeDeclaration(std::size_t parent, std::size_t depth) {
    Token at = peek();
    std::string name = declaredName("type name", false);
    // The parent is already in the types vector, so its full name can be extended: Inner inside
    // Outer becomes "Outer.Inner".
    std::string full = parent == kNoParent ? name : schema_.types[parent].name + "." + name;
    body(std::move(full), parent, depth, at);
  }

  // A type's braces and what they hold; `at` is where the type is named.
  void body(std::string full, std::size_t parent, std::size_t depth, const Token& at) {
    // Checked before anything nested is read, which bounds the recursion between body and
    // typeDeclaration.
    if (depth > limits_.maxDepth) fail(at, "types nest deeper than " + std::to_string(limits_.maxDepth));
    // The index stored is the position the type takes two steps below, so nothing may be added to
    // the vector in between.
    if (!typeIndex_.emplace(full, schema_.types.size()).second) fail(at, "duplicate type " + full);
    std::size_t self = schema_.types.size();
    schema_.types.push_back(Type{full, {}});
    // Grows in step with schema_.types, so one index serves both.
    parents_.push_back(parent);
    expect(Token::Open, "'{'");
    Seen seen;
    for (;;) {
      Token t = peek();
      if (t.kind == Token::Close) {
        take();
        return;
      }
      // "type" is also a legal field name. "type Inner {" has a name as its second token and opens
      // a nested type, while "type 3 string" has a number there and is read as a field.
      if (t.kind == Token::Name && t.text == "type" && peekSecond().kind == Token::Name) {
        take();
        typeDeclaration(self, depth + 1);
        continue;
      }
      if (t.kind == Token::End) fail(t, "the text ends inside type " + full + ", expected '}'");
      if (t.kind != Token::Name) fail(t, "expected a field or a nested type in " + full + ", found " + describe(t));
      field(self, seen);
    }
  }

  // Names and tags used so far in one type; a nested type gets its own set and may reuse them.
  struct Seen {
    std::set<std::string, std::less<>> names;
    std::map<int, std::string> tags;
  };

  void field(std::size_t self, Seen& seen) {
    Token at = peek();
    Field f;
    f.name = declaredName("field name", true);
    const std::string typeName = schema_.types[self].name;
    if (!seen.names.insert(f.name).second) fail(at, "duplicate field " + f.name + " in type " + typeName);
    Token tagAt = peek();
    f.tag = static_cast<int>(number("tag", limits_.maxTag));
    // On a clash emplace leaves the first entry in place, so the message can name both fields.
    if (auto [it, fresh] = seen.tags.emplace(f.tag, f.name); !fresh) {
      fail(tagAt, "duplicate tag " + std::to_string(f.tag) + " in type " + typeName + " (fields " + it->second +
                      " and " + f.name + ")");
    }
    Token kind = peek();
    if (kind.kind == Token::Name && kind.text == "integer") {
      f.kind = FieldKind::Integer;
    } else if (kind.kind == Token::Name && kind.text == "string") {
      f.kind = FieldKind::String;
    } else if (kind.kind == Token::Name && kind.text == "list") {
      f.kind = FieldKind::List;
    } else {
      fail(kind, "expected the kind of field " + f.name + " (integer, string or list), found " + describe(kind));
    }
    take();
    if (f.kind == FieldKind::List) {
      Token ref = peek();
      if (ref.kind != Token::Name) fail(ref, "expected the type of list " + f.name + ", found " + describe(ref));
      // These words are refused here to give a clearer message than an unknown type would.
      if (ref.text == "integer" || ref.text == "string" || ref.text == "list") {
        fail(ref, "a list holds a named type, not " + std::string(ref.text));
      }
      checkReference(ref);
      // The field is added only at the end of this method, so the current size is the index it
      // will get.
      pending_.push_back({self, schema_.types[self].fields.size(), std::string(ref.text), ref.line, ref.column});
      take();
    }
    schema_.types[self].fields.push_back(std::move(f));
  }

  void checkReference(const Token& ref) const {
    std::string_view rest = ref.text;
    for (;;) {
      std::size_t dot = rest.find('.');
      std::string_view segment = rest.substr(0, dot);
      // Catches doubled and trailing dots: "A..B" and "A." both yield an empty segment.
      if (segment.empty()) fail(ref, "bad type name '" + std::string(ref.text.substr(0, 40)) + "'");
      checkLength(ref, segment);
      if (dot == std::string_view::npos) return;
      rest.remove_prefix(dot + 1);
    }
  }

  void messageDeclaration() {
    Token at = peek();
    Message m;
    m.name = declaredName("message name", false);
    if (!messageNames_.insert(m.name).second) fail(at, "duplicate message " + m.name);
    Token numberAt = peek();
    m.number = number("message number", limits_.maxMessageNumber);
    // Names and numbers are each unique across the whole text, so both Schema::message lookups
    // have at most one match.
    if (auto [it, fresh] = messageNumbers_.emplace(m.number, m.name); !fresh) {
      fail(numberAt, "duplicate message number " + std::to_string(m.number) + " (messages " + it->second + " and " +
                         m.name + ")");
    }
    expect(Token::Open, "'{'");
    for (;;) {
      Token t = peek();
      if (t.kind == Token::Close) {
        take();
        break;
      }
      bool request = t.kind == Token::Name && t.text == "request";
      bool response = t.kind == Token::Name && t.text == "response";
      if (!request && !response) {
        if (t.kind == Token::End) fail(t, "the text ends inside message " + m.name + ", expected '}'");
        fail(t, "expected 'request', 'response' or '}' in message " + m.name + ", found " + describe(t));
      }
      // The two parts may come in either order and either may be absent; each can be given once.
      std::optional<std::string>& slot = request ? m.request : m.response;
      const char* part = request ? "request" : "response";
      if (slot) fail(t, "message " + m.name + " has a second " + part);
      take();
      // "request" and "response" are keywords that no declared type may bear, so this name cannot
      // clash with a nested type such as "Ping.Item".
      std::string full = m.name + "." + part;
      slot = full;
      body(std::move(full), kNoParent, 1, t);
    }
    schema_.messages.push_back(std::move(m));
  }

  // A list's type is looked up in the innermost enclosing type first, then outwards, then at
  // the top level, once every type is known.
  void resolveLists() {
    for (PendingList& p : pending_) {
      std::optional<std::string> found;
      // For a list of C inside type A.B this tries A.B.C, then A.C, and after the loop plain C. An
      // inner type therefore hides an outer one of the same name.
      for (std::size_t scope = p.type; scope != kNoParent && !found; scope = parents_[scope]) {
        std::string candidate = schema_.types[scope].name + "." + p.ref;
        if (typeIndex_.count(candidate)) found = std::move(candidate);
      }
      if (!found && typeIndex_.count(p.ref)) found = p.ref;
      Type& owner = schema_.types[p.type];
      if (!found) {
        fail(p.line, p.column,
             "unknown type " + p.ref + " in field " + owner.fields[p.field].name + " of type " + owner.name);
      }
      owner.fields[p.field].listType = std::move(*found);
    }
  }

  Lexer lexer_;
  Token cur_;
  std::optional<Token> ahead_;
  // Held by reference; the parser is a temporary inside parseSchema, so the caller's limits
  // outlive it.
  const SchemaLimits& limits_;
  Schema schema_;
  std::vector<std::size_t> parents_;  // by type index; kNoParent at the top and for messages
  std::map<std::string, std::size_t, std::less<>> typeIndex_;
  std::set<std::string, std::less<>> messageNames_;
  std::map<long, std::string> messageNumbers_;
  std::vector<PendingList> pending_;
};

}  // namespace

SchemaResult parseSchema(std::string_view text, const SchemaLimits& limits) {
  // The size is checked before any parsing, so an oversized text costs no work.
  if (text.size() > limits.maxLength) {
    return {std::nullopt, SchemaError{0, 0, "the schema text is longer than " + std::to_string(limits.maxLength) +
                                                " bytes"}};
  }
  try {
    return {Parser(text, limits).run(), std::nullopt};
  } catch (Failure& f) {
    return {std::nullopt, std::move(f.error)};
  }
}

}  // namespace launch::proto
