// What the marquee reads of the game server: the `sys` and `cashout` fields of every shape, and
// cash-out sources of any bytes. A notice built from relayed text must parse back to the
// template's runs and the text between them: no picture, attribute or colour of the sender's own,
// and no more than the template's two coloured runs (an empty field leaves its run empty).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "src/app/models/marquee/MarqueeManager.h"
#include "src/app/uikit/richlabel/LabelParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (engine::setLogSink([](engine::LogLevel, std::string_view, std::string_view) {}), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);

  if (auto notice = app::cashoutNotice(text)) {
    int coloured = 0;
    for (const auto& seg : app::uikit::labelparser::parse(*notice)) {
      if (seg.labelname != "div" && seg.labelname != "div1") std::abort();
      if (seg.attrs.size() > 1) std::abort();
      if (seg.attrs.empty()) continue;
      const auto colour = app::uikit::attrText(seg, "fontcolor");
      if (!colour || (*colour != "#00ff00" && *colour != "#ff245d")) std::abort();
      ++coloured;
    }
    if (coloured > 2) std::abort();
  }

  const auto reply = nlohmann::ordered_json::parse(text, nullptr, false);
  if (reply.is_discarded()) return 0;
  for (const char* key : {"sys", "cashout"}) {
    if (!reply.is_object() || !reply.contains(key)) continue;
    for (const std::string& t : app::marqueeTexts(reply[key])) (void)app::cashoutNotice(t);
  }
  return 0;
}
