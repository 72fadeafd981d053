#pragma once
// The toast-text table as the toast layer reads it: the row {content, showTime} of a toast id,
// placeholders filled. app_main installs the toast manager's; before that no id has a row.
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

namespace app::views {

class ToastTexts {
 public:
  using Value = nlohmann::ordered_json;
  virtual ~ToastTexts() = default;
  virtual std::optional<Value> getToastData(int toastId, const Value& params) = 0;
};

ToastTexts& toastTexts();
// app_main's object (not owned); null takes it down.
void installService(ToastTexts* texts);
// An object of a test's own in front of the installed one; null drops it.
void replaceService(std::unique_ptr<ToastTexts> texts);

}  // namespace app::views
