#pragma once
// The header that comes before every message of the launcher's protocol, in both directions.
#include "src/launch/network/ProtoSchema.h"

namespace launch {

inline constexpr proto::SchemaTexts http_proto{
    R"(type package {
  type 0 integer     # number of the message that follows (in a request)
  session 1 integer  # chosen by a request that expects a reply; the reply carries it back
}
)",
    R"(type package {
  type 0 integer
  session 1 integer
}
)"};

}  // namespace launch
