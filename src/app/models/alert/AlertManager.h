#pragma once
// The texts of the standard alerts, by alert id: the server table "alert_config" turned into a
// map from id to row, and the "#key#" placeholders of a row's message filled per call. Every
// call fills a fresh copy from the row's template, so no caller sees another caller's text.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "src/app/models/ManagerBase.h"

namespace app {

class AlertManager : public ManagerBase {
 public:
  using Row = nlohmann::ordered_json;
  using Dict = std::map<int, Row>;
  static constexpr std::string_view kConfigName = "alert_config";

  std::string msgTargetName() const override { return "AlertManager"; }

  void initPublishListener() override {}
  void didDisconnectedSocket() override {}
  void didDisconnectedHttp() override {}

  // Builds the id map from "alert_config" (an absent table is an empty one): each row gets
  // `tmpMsg`, its message as loaded; a later row with the same id replaces an earlier one.
  void initConfig() override;

  // The id map, built on first use (an empty map is not rebuilt).
  const Dict& getAlertDataDict();
  void setAlertDataDict(Dict dict) { alertDataDict_ = std::move(dict); }

  // A copy of the id's row with `msg` filled from the template by `params` (null: none), or
  // none (and a console line) when the table has no such row or the id is absent.
  std::optional<Row> getAlertData(std::optional<int> id, const Row& params = nullptr);

  // Every "#key#" of `text` replaced by the text of the parameter `key`, literally; numbers in
  // their shortest decimal form. Markup in the values is escaped, since messages may be rich
  // text. A placeholder without a parameter stays as it is.
  static std::string fillTemplate(std::string text, const Row& params);
  static std::string valueText(const Row& value);

 private:
  std::optional<Dict> alertDataDict_;
};

// The registry's alert manager (its module is added on first use).
AlertManager& getAlertManager();

}  // namespace app
