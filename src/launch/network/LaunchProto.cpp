/*
 * Joins the header and message texts of each direction and parses them into schemas held for the
 * rest of the run.
 */
#include "src/launch/network/LaunchProto.h"

#include <stdexcept>
#include <string>

#include "src/launch/network/http_proto.h"
#include "src/launch/network/launch_res_proto.h"

namespace launch {

namespace {

proto::Schema parseJoined(std::string_view header, std::string_view messages) {
  std::string joined;
  joined.reserve(header.size() + messages.size());
  joined.append(header).append(messages);
  proto::SchemaResult result = proto::parseSchema(joined);
  if (!result.schema) throw std::logic_error("launcher message schema: " + result.error->text());
  return std::move(*result.schema);
}

}  // namespace

const LaunchProto& LaunchProto::load() {
  // Initialisation happens once even with concurrent callers; if parsing throws, nothing is stored
  // and the next call tries again.
  static const LaunchProto loaded{parseJoined(http_proto.c2s, launch_res_proto.c2s),
                                  parseJoined(http_proto.s2c, launch_res_proto.s2c)};
  return loaded;
}

}  // namespace launch
