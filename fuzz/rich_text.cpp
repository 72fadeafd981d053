// The rich label's markup, which server texts (mails, notices) reach; the seeds are the forms the
// dialogs build.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/Log.h"
#include "src/app/uikit/richlabel/LabelBuilders.h"
#include "src/app/uikit/richlabel/LabelParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Malformed markup is logged as a warning each time; a fuzz run would print little else.
  static bool quiet = (engine::setLogSink([](engine::LogLevel, std::string_view, std::string_view) {}), true);
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  using app::uikit::DefaultLabelType;
  for (auto type : {DefaultLabelType::Div, DefaultLabelType::Div1}) {
    for (const auto& segment : app::uikit::labelparser::parse(text, type)) {
      // The attributes the dialogs write: colours, sizes, outlines and picture options.
      app::uikit::attrText(segment, "color");
      app::uikit::attrNumber(segment, "size");
      app::uikit::convertColor(app::uikit::attrText(segment, "fontcolor"));
      app::uikit::attrNumber(segment, "fontsize");
      app::uikit::attrText(segment, "outline");
      app::uikit::attrText(segment, "src");
      app::uikit::attrNumber(segment, "scale");
      app::uikit::attrNumber(segment, "rotate");
    }
  }
  app::uikit::escapeRichText(text);
  return 0;
}
