/*
 * Tests the parser that turns schema text into types, fields and messages, or into an error with a
 * position. Valid texts go through a helper that reports a parse error and carries on with an
 * empty schema, after which names, tags and list types are looked up in the result. Malformed
 * texts go straight to parseSchema and are checked for line, column and wording. The last test
 * probes the limits on depth, length and names on both sides of the border.
 */
#include "src/launch/network/ProtoSchema.h"

#include <gtest/gtest.h>

#include <string>

namespace launch::proto {
namespace {

// On a parse error the test is marked as failed and gets an empty schema, so later lookups fail
// with their own messages instead of reading an absent value.
Schema parsed(std::string_view text) {
  SchemaResult result = parseSchema(text);
  EXPECT_FALSE(result.error) << result.error->text();
  return result.schema ? *result.schema : Schema{};
}

// The reference points into the schema passed in, so that schema must outlive it; a temporary
// would leave it dangling. When the type or field is missing, the failure is recorded and the
// static empty field is returned, which stays valid.
const Field& fieldOf(const Schema& schema, std::string_view type, std::string_view field) {
  static const Field none{};
  const Type* t = schema.type(type);
  if (!t) {
    ADD_FAILURE() << "no type " << type;
    return none;
  }
  const Field* f = t->fieldByName(field);
  if (!f) {
    ADD_FAILURE() << "no field " << field << " in " << type;
    return none;
  }
  return *f;
}

TEST(ProtoSchemaTest, ReadsTypesFieldsAndMessages) {
  Schema s = parsed(R"(
    # comments run to the end of the line
    type package { type 0 integer session 1 integer }
    message hello 12 {
      response { code 0 integer }
      request {
        name 0 string
        items 3 list Item   # declared further down
        type Item { count 1 integer id 0 integer }
      }
    }
    message ping 13 { request { } }
  )");
  // Types are listed in the order written, a nested one after the type around it. A message's
  // request and response become types under the message's name, so the response comes first here
  // because the text has it first.
  ASSERT_EQ(s.types.size(), 5u);
  EXPECT_EQ(s.types[0].name, "package");
  EXPECT_EQ(s.types[1].name, "hello.response");
  EXPECT_EQ(s.types[2].name, "hello.request");
  EXPECT_EQ(s.types[3].name, "hello.request.Item");
  EXPECT_EQ(s.types[4].name, "ping.request");

  // A field may be called "type"; a number after it tells it from a nested type.
  EXPECT_EQ(fieldOf(s, "package", "type").tag, 0);
  EXPECT_EQ(fieldOf(s, "package", "type").kind, FieldKind::Integer);
  EXPECT_EQ(fieldOf(s, "hello.request", "name").kind, FieldKind::String);
  const Field& items = fieldOf(s, "hello.request", "items");
  // Tags need not be consecutive: this type has only two fields, tagged 0 and 3.
  EXPECT_EQ(items.tag, 3);
  EXPECT_EQ(items.kind, FieldKind::List);
  EXPECT_EQ(items.listType, "hello.request.Item");
  // Fields keep the order written, whatever their tags.
  const Type* item = s.type("hello.request.Item");
  ASSERT_TRUE(item && item->fields.size() == 2);
  // The text gives count tag 1 and id tag 0, so position 0 holds count while tag 0 finds id.
  EXPECT_EQ(item->fields[0].name, "count");
  EXPECT_EQ(item->fieldByTag(0)->name, "id");
  EXPECT_EQ(item->fieldByTag(2), nullptr);

  ASSERT_EQ(s.messages.size(), 2u);
  const Message* hello = s.message(12);
  ASSERT_TRUE(hello);
  // Looking up by number and by name must lead to the same stored message, not to two equal
  // copies.
  EXPECT_EQ(hello, s.message("hello"));
  EXPECT_EQ(hello->request, "hello.request");
  EXPECT_EQ(hello->response, "hello.response");
  const Message* ping = s.message("ping");
  ASSERT_TRUE(ping);
  EXPECT_EQ(ping->number, 13);
  EXPECT_EQ(ping->request, "ping.request");
  // Ping declares a request without a response. The missing part stays unset, whereas the empty
  // request still yields a type with no fields.
  EXPECT_FALSE(ping->response);
  EXPECT_TRUE(s.type("ping.request")->fields.empty());
  EXPECT_EQ(s.message(14), nullptr);
}

// A list's type name is searched for in the type that holds the field, then in each scope further
// out, and the stored name is the full path of the first match. Declaration order does not matter,
// so a type declared after the field is found as well.
TEST(ProtoSchemaTest, ListTypesResolveFromTheInnermostScopeOutwards) {
  Schema s = parsed(R"(
    type Item { id 0 integer }
    type Outer {
      mine 0 list Item      # the nested Item hides the top-level one
      top 1 list Other
      deep 2 list Inner.Item
      type Item { name 0 string }
      type Inner {
        up 0 list Item      # Outer's Item, one scope out
        type Item { x 0 integer }
      }
    }
    type Other { back 0 list Outer.Inner }
    message m 1 { request { all 0 list Item } }
  )");
  EXPECT_EQ(fieldOf(s, "Outer", "mine").listType, "Outer.Item");
  EXPECT_EQ(fieldOf(s, "Outer", "top").listType, "Other");
  // A dotted name is resolved the same way: Inner is found inside Outer, and Item then inside
  // Inner.
  EXPECT_EQ(fieldOf(s, "Outer", "deep").listType, "Outer.Inner.Item");
  // Inner declares an Item of its own below the field, and being nearest it wins over Outer's.
  EXPECT_EQ(fieldOf(s, "Outer.Inner", "up").listType, "Outer.Inner.Item");
  EXPECT_EQ(fieldOf(s, "Other", "back").listType, "Outer.Inner");
  // A message's types see only the top level around them.
  EXPECT_EQ(fieldOf(s, "m.request", "all").listType, "Item");
}

TEST(ProtoSchemaTest, EmptyTextIsAnEmptySchema) {
  for (std::string_view text : {"", "  \n\t", "# nothing but a comment"}) {
    Schema s = parsed(text);
    EXPECT_TRUE(s.types.empty() && s.messages.empty()) << text;
  }
}

// Line and column count from 1. The message is only a part of the expected error text, so a case
// can leave out the rest.
struct BadCase {
  const char* text;
  int line;
  int column;
  const char* message;
};

TEST(ProtoSchemaTest, RefusesMalformedTextWithItsPosition) {
  // The position is that of the offending token, not of the declaration around it. In the first
  // case the second field's name stands at column 22, but the error is at its tag, column 24; a
  // repeated name is reported at the name itself, column 22 in the next case. Where the text ends
  // too early, the column is one past the last character: 20 characters give column 21. The
  // twenty-digit tag exceeds 64 bits and must still be reported as out of range, not wrap round to
  // a small number.
  const BadCase cases[] = {
      {"type a { x 0 integer y 0 string }", 1, 24, "duplicate tag 0 in type a (fields x and y)"},
      {"type a { x 0 integer x 1 string }", 1, 22, "duplicate field x in type a"},
      {"type a { }\ntype a { }", 2, 6, "duplicate type a"},
      {"type a { type b { } type b { } }", 1, 26, "duplicate type a.b"},
      {"message m 1 { }\nmessage m 2 { }", 2, 9, "duplicate message m"},
      {"message m 7 { }\nmessage n 7 { }", 2, 11, "duplicate message number 7 (messages m and n)"},
      {"message m 1 { request { } request { } }", 1, 27, "message m has a second request"},
      {"type a { xs 0 list Nope }", 1, 20, "unknown type Nope in field xs of type a"},
      {"type a { type b { xs 0 list a.c } }", 1, 29, "unknown type a.c in field xs of type a.b"},
      {"message m 1 { request { xs 0 list request } }", 1, 35, "unknown type request in field xs of type m.request"},
      {"type a { xs 0 list integer }", 1, 20, "a list holds a named type, not integer"},
      {"type a { xs 0 list a..b }", 1, 20, "bad type name 'a..b'"},
      {"type a { xs 0 list }", 1, 20, "expected the type of list xs, found '}'"},
      {"type a { x 0 number }", 1, 14, "expected the kind of field x (integer, string or list), found 'number'"},
      {"type a { x integer }", 1, 12, "expected a tag, found 'integer'"},
      {"type a { x -1 integer }", 1, 12, "unexpected character '-'"},
      {"type a { x 65536 integer }", 1, 12, "tag 65536 is out of range 0 to 65535"},
      {"type a { x 99999999999999999999 integer }", 1, 12, "tag 99999999999999999999 is out of range"},
      {"type a { x 1x integer }", 1, 12, "a number runs into a name"},
      {"message m 2147483648 { }", 1, 11, "message number 2147483648 is out of range 0 to 2147483647"},
      {"message m { }", 1, 11, "expected a message number, found '{'"},
      {"message m 1 { type a { } }", 1, 15, "expected 'request', 'response' or '}' in message m, found 'type'"},
      {"type a { x 0 integer", 1, 21, "the text ends inside type a, expected '}'"},
      {"message m 1 {", 1, 14, "the text ends inside message m, expected '}'"},
      {"type a {\n  x 0 integer;\n}", 2, 14, "unexpected character ';'"},
      {"type a { 0 x integer }", 1, 10, "expected a field or a nested type in a, found the number 0"},
      {"type a.b { }", 1, 6, "a type name has no dots"},
      {"type list { }", 1, 6, "'list' is a keyword, not a type name"},
      {"message request 1 { }", 1, 9, "'request' is a keyword, not a message name"},
      {"type a\n{ }\n}", 3, 1, "expected 'type' or 'message', found '}'"},
      {"package { }", 1, 1, "expected 'type' or 'message', found 'package'"},
      {"type \xe5\x8c\x85 { }", 1, 6, "unexpected byte 0xe5"},
      {"type a {", 1, 9, "the text ends inside type a"},
  };
  for (const BadCase& c : cases) {
    SchemaResult result = parseSchema(c.text);
    ASSERT_TRUE(result.error) << c.text;
    // A refused text gives no partial schema, only the error.
    EXPECT_FALSE(result.schema) << c.text;
    EXPECT_EQ(result.error->line, c.line) << c.text;
    EXPECT_EQ(result.error->column, c.column) << c.text;
    EXPECT_NE(result.error->message.find(c.message), std::string::npos)
        << c.text << "\n  gave: " << result.error->message;
  }
  // The length is given because the view would otherwise end at the zero byte. The ten characters
  // before it are a valid schema, so the error must come from the byte at column 11.
  SchemaResult nul = parseSchema(std::string_view("type a { }\0", 11));
  ASSERT_TRUE(nul.error);
  EXPECT_EQ(nul.error->text(), "line 1, column 11: unexpected byte 0x00");
}

TEST(ProtoSchemaTest, ErrorTextNamesThePosition) {
  // In the third line two spaces, y and another space come before the repeated tag, which puts it
  // at column 5.
  SchemaResult result = parseSchema("type a {\n  x 0 integer\n  y 0 integer\n}");
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->text(), "line 3, column 5: duplicate tag 0 in type a (fields x and y)");
}

// Builds depth types one inside the other with a single field in the innermost: nested(2) gives
// "type t0 { type t1 { x 0 integer } }".
std::string nested(std::size_t depth) {
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += "type t" + std::to_string(i) + " { ";
  text += "x 0 integer ";
  for (std::size_t i = 0; i < depth; ++i) text += "} ";
  return text;
}

TEST(ProtoSchemaTest, StaysWithinItsLimits) {
  SchemaLimits limits;
  // The limit itself is allowed: 16 levels parse and 17 do not.
  EXPECT_TRUE(parseSchema(nested(limits.maxDepth)).schema);
  SchemaResult deep = parseSchema(nested(limits.maxDepth + 1));
  ASSERT_TRUE(deep.error);
  EXPECT_EQ(deep.error->message, "types nest deeper than 16");
  // Nesting far past the limit stops at the limit rather than running down the stack.
  EXPECT_TRUE(parseSchema(nested(50000)).error);

  // A message's request and response nest like types at the top.
  std::string inMessage = "message m 1 { request { " + nested(limits.maxDepth - 1) + "} }";
  // The request takes up one level, so only 15 more fit inside it and 16 are refused.
  EXPECT_TRUE(parseSchema(inMessage).schema);
  inMessage = "message m 1 { request { " + nested(limits.maxDepth) + "} }";
  EXPECT_TRUE(parseSchema(inMessage).error);

  SchemaLimits small;
  // The text below has 22 characters, two over this limit.
  small.maxLength = 20;
  SchemaResult longText = parseSchema("type a { x 0 integer }", small);
  ASSERT_TRUE(longText.error);
  EXPECT_EQ(longText.error->line, 0);
  EXPECT_EQ(longText.error->text(), "the schema text is longer than 20 bytes");

  std::string name(limits.maxNameLength, 'n');
  EXPECT_TRUE(parseSchema("type " + name + " { }").schema);
  // The part before the dot is exactly 64 characters long and the part after it 65. No such type
  // is declared either, but the length is what gets reported.
  SchemaResult longName = parseSchema("type a { x 0 list " + name + ".n" + name + " }");
  ASSERT_TRUE(longName.error);
  EXPECT_EQ(longName.error->message, "a name is longer than 64 characters");

  // The highest tag and the highest message number are themselves valid; the malformed cases above
  // refuse the values one higher.
  EXPECT_TRUE(parseSchema("type a { x 65535 integer } message m 2147483647 { }").schema);
}

}  // namespace
}  // namespace launch::proto
