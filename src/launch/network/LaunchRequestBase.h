#pragma once
// One request of the launcher's HTTP sender with its reply.
#include <functional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace launch {

class LaunchRequestBase {
 public:
  using Value = nlohmann::ordered_json;
  using Callback = std::function<void(LaunchRequestBase& request)>;

  LaunchRequestBase(Value requestModel, Callback callback, std::string name)
      : name_(std::move(name)), requestModel_(std::move(requestModel)), callback_(std::move(callback)) {}

  // The model as sent (model2RequestData hands it on unchanged).
  const Value& getRequestData() const { return requestModel_; }
  // The code becomes the reply's E (0 read as 200), the response model the whole reply; then the
  // callback runs.
  void handleResponse(const Value& reply);

  const std::string& getName() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const Value& getRequestModel() const { return requestModel_; }
  Value& requestModel() { return requestModel_; }
  void setRequestModel(Value model) { requestModel_ = std::move(model); }
  const Callback& getCallback() const { return callback_; }
  void setCallback(Callback callback) { callback_ = std::move(callback); }
  int getCode() const { return code_; }
  void setCode(int code) { code_ = code; }
  const Value& getResponseModel() const { return responseModel_; }
  void setResponseModel(Value model) { responseModel_ = std::move(model); }

 private:
  std::string name_;
  Value requestModel_;
  Callback callback_;
  int code_ = 0;
  Value responseModel_;
};

}  // namespace launch
