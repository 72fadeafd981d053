#pragma once
// Toast texts by id: the rows of the server table "ToastConfig", each filled from a kept copy of
// its text, so every fill starts from the template and never from the previous fill.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "src/app/models/ManagerBase.h"

namespace app {

class ToastManager : public ManagerBase {
 public:
  using Value = nlohmann::ordered_json;
  // The server table by name, or null; empty: the registry's.
  using Configs = std::function<const Value*(std::string_view name)>;

  explicit ToastManager(Configs configs = {});

  std::string msgTargetName() const override { return "ToastManager"; }
  void initConfig() override;

  // By id text; built on first use.
  Value& getToastDataDict();
  void setToastDataDict(Value table) { dict_ = std::move(table); }
  // The row, filled from its template when parameters are given; none without a row.
  std::optional<Value> getToastData(std::int64_t id, const Value& params = nullptr);

 private:
  Configs configs_;
  std::optional<Value> dict_;
};

// The registry's toast-text manager, made and initialised on first use.
ToastManager& getToastManager();

}  // namespace app
