#pragma once
// The launcher's message schemas: types made of tagged fields, and numbered messages with a
// request and a response type. The notation, declarations one after another, white space and
// line breaks as one likes:
//
//   type package {                 a type: fields and nested types
//     type 0 integer               field: name, tag, kind (integer, string or list TYPE)
//     session 1 integer
//   }
//   message launch_client_event 7005 {
//     request {                    the request's and the response's types, each at most once
//       events 3 list Event
//       type Event { id 0 integer }
//     }
//     response { code 0 integer }
//   }
//
// "#" starts a comment up to the end of the line. Inside a body, "type" followed by a name
// declares a nested type and followed by a number is a field called "type". A list names a type
// visible from where it stands: the innermost enclosing body first, then outwards to the top,
// declared before or after; a dotted name ("package.Inner") reaches into a type. Nested types
// are known by their full names ("launch_client_event.request.Event"), the inline request and
// response types as message name + ".request" / ".response".
//
// The text is read as outside input: anything malformed, a duplicate tag, field, type, message
// name or number, an unknown type and text past the limits give an error with its position.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace launch::proto {

enum class FieldKind { Integer, String, List };

struct Field {
  std::string name;
  int tag = 0;
  FieldKind kind = FieldKind::Integer;
  std::string listType;  // full name of the element type of a list; empty otherwise
};

struct Type {
  std::string name;  // full name
  std::vector<Field> fields;  // in the order written
  const Field* fieldByTag(int tag) const;
  const Field* fieldByName(std::string_view name) const;
};

struct Message {
  std::string name;
  long number = 0;
  std::optional<std::string> request;   // full name of the request type
  std::optional<std::string> response;  // full name of the response type
};

struct Schema {
  std::vector<Type> types;  // every type, nested ones included, in the order they open
  std::vector<Message> messages;
  const Type* type(std::string_view fullName) const;
  const Message* message(std::string_view name) const;
  const Message* message(long number) const;
};

struct SchemaLimits {
  std::size_t maxLength = 1 << 20;  // bytes of text
  std::size_t maxDepth = 16;        // nested bodies
  std::size_t maxNameLength = 64;
  int maxTag = 65535;
  long maxMessageNumber = 2147483647;
};

struct SchemaError {
  int line = 0;  // from 1; 0 when the error is about the whole text
  int column = 0;
  std::string message;
  std::string text() const;  // "line 3, column 7: duplicate tag 1 in type package"
};

struct SchemaResult {
  std::optional<Schema> schema;  // set exactly when error is not
  std::optional<SchemaError> error;
};

SchemaResult parseSchema(std::string_view text, const SchemaLimits& limits = {});

// A schema module: the texts of the messages from client to server and from server to client.
struct SchemaTexts {
  std::string_view c2s;
  std::string_view s2c;
};

}  // namespace launch::proto
