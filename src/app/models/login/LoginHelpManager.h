#pragma once
// The help list: the rows of the server table "FAQConfig" that apply to the app's channel,
// numbered from 1 in table order. Built once, on first use.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/app/models/ManagerBase.h"

namespace app {

// One row of the help list.
struct LoginHelpData {
  using Value = nlohmann::ordered_json;
  Value id = 0;  // position in the list, from 1
  Value seq = 0;
  Value question = 0;
  Value answer = 0;
  Value channel;    // absent: no limit
  Value unchannel;  // absent: withheld from none
  // Every key of the row that names a field sets it; none for a row that is not a table.
  static std::optional<LoginHelpData> create(const Value& row);

  const Value& getId() const { return id; }
  void setId(const Value& v) { id = v; }
  const Value& getSeq() const { return seq; }
  void setSeq(const Value& v) { seq = v; }
  const Value& getQuestion() const { return question; }
  void setQuestion(const Value& v) { question = v; }
  const Value& getAnswer() const { return answer; }
  void setAnswer(const Value& v) { answer = v; }
  const Value& getChannel() const { return channel; }
  void setChannel(const Value& v) { channel = v; }
  const Value& getUnchannel() const { return unchannel; }
  void setUnchannel(const Value& v) { unchannel = v; }
};

class LoginHelpManager : public ManagerBase {
 public:
  using Value = nlohmann::ordered_json;
  struct Services {
    std::function<const Value*(std::string_view name)> configs;  // empty: the registry's
    std::function<std::int64_t()> channelId;                     // empty: the desktop's 997
  };

  explicit LoginHelpManager(Services services = {});
  std::string msgTargetName() const override { return "LoginHelpManager"; }
  void initConfig() override;
  const std::vector<LoginHelpData>& getLoginHelpDict();

  // Whether a row with these lists applies to the channel; entries compare as numbers only.
  static bool applies(const Value& channel, const Value& unchannel, std::int64_t channelId);

 private:
  Services services_;
  std::optional<std::vector<LoginHelpData>> localLoginHelpDict_;
};

// The registry's help-list manager, made and initialised on first use.
LoginHelpManager& getLoginHelpManager();

}  // namespace app
