#pragma once
// The launcher's message schemas, each direction's header and message texts joined and parsed.
// Nothing sends with them: the statistics go out as JSON.
#include "src/launch/network/ProtoSchema.h"

namespace launch {

struct LaunchProto {
  proto::Schema http_c2s;
  proto::Schema http_s2c;

  // Parsed on the first call only. The texts are built in, so one that does not parse is a
  // fault of the program and throws std::logic_error.
  static const LaunchProto& load();
};

}  // namespace launch
