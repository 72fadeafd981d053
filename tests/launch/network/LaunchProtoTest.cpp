/*
 * Pins the launcher's two wire schemas, client to server and server to client, by tag, name, kind
 * and list type. Expected fields are written as rows and looked up by tag in the loaded schema,
 * and separate counts then rule out extra fields, types or messages. A change to the schema text
 * has to be matched here.
 */
#include "src/launch/network/LaunchProto.h"

#include <gtest/gtest.h>

namespace launch {
namespace {

// listType is the full dotted name of the element type for a list, and empty for the other kinds.
struct FieldRow {
  const char* type;
  const char* field;
  int tag;
  proto::FieldKind kind;
  const char* listType;
};

constexpr auto kInt = proto::FieldKind::Integer;
constexpr auto kText = proto::FieldKind::String;
constexpr auto kList = proto::FieldKind::List;

// Returns nothing because the ASSERT macros need a void function. A failed one leaves only this
// helper, so the calling test carries on with its own checks.
void expectFields(const proto::Schema& schema, std::initializer_list<FieldRow> rows) {
  for (const FieldRow& row : rows) {
    const proto::Type* type = schema.type(row.type);
    ASSERT_TRUE(type) << row.type;
    // Looked up by tag, since the tag is what identifies the field here; a renamed field then
    // shows as a name mismatch instead of a missing one.
    const proto::Field* field = type->fieldByTag(row.tag);
    ASSERT_TRUE(field) << row.type << " tag " << row.tag;
    EXPECT_EQ(field->name, row.field) << row.type;
    EXPECT_EQ(field->kind, row.kind) << row.type << "." << row.field;
    EXPECT_EQ(field->listType, row.listType) << row.type << "." << row.field;
  }
}

TEST(LaunchProtoTest, ClientToServerHoldsTheHeaderAndTheStatisticsMessage) {
  const proto::Schema& c2s = LaunchProto::load().http_c2s;
  const char* request = "launch_client_event.request";
  const char* event = "launch_client_event.request.Event";
  expectFields(c2s, {
                        {"package", "type", 0, kInt, ""},
                        {"package", "session", 1, kInt, ""},
                        {request, "uid", 0, kInt, ""},
                        {request, "ver", 1, kText, ""},
                        {request, "chn", 2, kInt, ""},
                        {request, "events", 3, kList, event},
                        {request, "udid", 4, kText, ""},
                        {event, "uid", 0, kInt, ""},
                        {event, "ver", 1, kText, ""},
                        {event, "chn", 2, kInt, ""},
                        {event, "id", 3, kInt, ""},
                        {event, "time", 4, kInt, ""},
                        {event, "label", 5, kText, ""},
                        {event, "seq", 6, kInt, ""},
                        {"launch_client_event.response", "code", 0, kInt, ""},
                    });
  // The rows above only prove that the listed fields exist. These counts catch a field that was
  // added without a row.
  EXPECT_EQ(c2s.type("package")->fields.size(), 2u);
  EXPECT_EQ(c2s.type(request)->fields.size(), 5u);
  EXPECT_EQ(c2s.type(event)->fields.size(), 7u);
  EXPECT_EQ(c2s.type("launch_client_event.response")->fields.size(), 1u);

  ASSERT_EQ(c2s.messages.size(), 1u);
  // Messages are found by number, and the request and response are held as names of types in the
  // same schema.
  const proto::Message* message = c2s.message(7005);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->name, "launch_client_event");
  EXPECT_EQ(message->request, request);
  EXPECT_EQ(message->response, "launch_client_event.response");
}

TEST(LaunchProtoTest, ServerToClientHoldsTheHeaderAlone) {
  const proto::Schema& s2c = LaunchProto::load().http_s2c;
  expectFields(s2c, {{"package", "type", 0, kInt, ""}, {"package", "session", 1, kInt, ""}});
  EXPECT_EQ(s2c.types.size(), 1u);
  EXPECT_TRUE(s2c.messages.empty());
}

// Comparing addresses shows that both calls return the same object, so references into the schema
// may be kept between calls.
TEST(LaunchProtoTest, ParsesOnce) { EXPECT_EQ(&LaunchProto::load(), &LaunchProto::load()); }

}  // namespace
}  // namespace launch
