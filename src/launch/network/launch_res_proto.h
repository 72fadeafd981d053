#pragma once
// The launcher's own messages: its statistics events. The server sends none.
#include "src/launch/network/ProtoSchema.h"

namespace launch {

inline constexpr proto::SchemaTexts launch_res_proto{
    R"(message launch_client_event 7005 {
  request {
    uid 0 integer
    ver 1 string
    chn 2 integer
    events 3 list Event
    udid 4 string
    # What was recorded with each event, which may differ from the request's own fields.
    type Event {
      uid 0 integer
      ver 1 string
      chn 2 integer
      id 3 integer
      time 4 integer  # seconds
      label 5 string
      seq 6 integer
    }
  }
  response {
    code 0 integer
  }
}
)",
    ""};

}  // namespace launch
