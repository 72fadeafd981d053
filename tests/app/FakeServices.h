#pragma once
// Fakes of the game's service interfaces for tests. `InFront<Iface, Fake>` puts a fake in front
// of the installed service for as long as it lives (through the interface's replaceService), so
// a test sees what the code asked of the service and nothing reaches the real one.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/app/services/ScreenToasts.h"
#include "src/app/utils/Toasts.h"

namespace app::testing {

template <class Iface, class Fake = Iface>
class InFront {
 public:
  template <class... Args>
  explicit InFront(Args&&... args) {
    auto fake = std::make_unique<Fake>(std::forward<Args>(args)...);
    fake_ = fake.get();
    replaceService(std::unique_ptr<Iface>(std::move(fake)));
  }
  ~InFront() { replaceService(std::unique_ptr<Iface>()); }
  InFront(const InFront&) = delete;
  InFront& operator=(const InFront&) = delete;

  Fake& operator*() const { return *fake_; }
  Fake* operator->() const { return fake_; }

 private:
  Fake* fake_ = nullptr;
};

// Keeps every toast asked for, in order.
class RecordedToasts : public Toasts {
 public:
  using Toasts::showToast;
  using Toasts::showToastById;
  void showToast(std::string_view text, float seconds) override {
    texts.emplace_back(text);
    times.push_back(seconds);
  }
  void showToastById(int toastId, const nlohmann::ordered_json& params) override {
    ids.push_back(toastId);
    idParams.push_back(params);
  }
  std::string last() const { return texts.empty() ? std::string() : texts.back(); }

  std::vector<std::string> texts;
  std::vector<float> times;
  std::vector<int> ids;
  std::vector<nlohmann::ordered_json> idParams;
};

using FakeToasts = InFront<Toasts, RecordedToasts>;

// Toasts into a list of the test's own, beside what else it records there. A toast by id is kept
// and still shown on the screen, since its text is the toast layer's to look up.
class ToastsInto : public Toasts {
 public:
  explicit ToastsInto(std::vector<std::string>& texts) : texts_(texts) {}
  using Toasts::showToast;
  using Toasts::showToastById;
  void showToast(std::string_view text, float) override { texts_.emplace_back(text); }
  void showToastById(int toastId, const nlohmann::ordered_json& params) override {
    ids.push_back(toastId);
    ScreenToasts().showToastById(toastId, params);
  }

  std::vector<int> ids;

 private:
  std::vector<std::string>& texts_;
};

using ToastList = InFront<Toasts, ToastsInto>;

}  // namespace app::testing
