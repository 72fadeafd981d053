#pragma once
// A listener for one server push: it waits for the bus message named by the push, turns the
// push's data into its model and calls its owner back. A manager keeps its publishers and drops
// them with clearPublishListener.
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "src/app/configs/ProtoConfig.h"
#include "src/app/models/ManagerBase.h"
#include "src/app/utils/MsgManager.h"

namespace app {

class PublishBase : public Publisher, public MsgTarget {
 public:
  using Value = nlohmann::ordered_json;
  using Callback = std::function<void(PublishBase&)>;

  PublishBase(Callback callback, std::string name);
  ~PublishBase() override;

  std::string msgTargetName() const override { return "Publish:" + name_; }
  void handleResponse(const MsgEvent& event);
  virtual Value responseData2Model(const Value& data) const { return data; }
  void clearEventListener() override;

  const std::string& getName() const { return name_; }
  const Callback& getCallback() const { return callback_; }
  const Value& getResponseModel() const { return responseModel_; }

 private:
  std::string name_;
  Callback callback_;
  Value responseModel_;
};

// The eight pushes, each with its default name.
template <const std::string_view& kName>
class PublishOf : public PublishBase {
 public:
  explicit PublishOf(Callback callback, std::string name = std::string(kName))
      : PublishBase(std::move(callback), std::move(name)) {}
};

using PublishAchievement = PublishOf<ProtoConfig::ON_USR_ACHIEVEMENT>;
using PublishActivityAddCount = PublishOf<ProtoConfig::ON_ACTIVITY_ADD>;
using PublishTask = PublishOf<ProtoConfig::ON_USR_TASK>;
using PublishTitle = PublishOf<ProtoConfig::ON_TITLE>;
using PublishUserGold = PublishOf<ProtoConfig::ON_USER_GOLD>;
using PublishUserItems = PublishOf<ProtoConfig::ON_USER_ITEMS>;
using PublishVipPointChange = PublishOf<ProtoConfig::ON_USR_VIP_POINT_CHANGE>;

// A marquee push without data still gives its owner a table.
class PublishMarqueeInfo : public PublishBase {
 public:
  explicit PublishMarqueeInfo(Callback callback, std::string name = std::string(ProtoConfig::ON_SYS_MARQUEE_INFO))
      : PublishBase(std::move(callback), std::move(name)) {}
  Value responseData2Model(const Value& data) const override { return data.is_null() ? Value::object() : data; }
};

}  // namespace app
