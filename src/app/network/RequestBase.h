#pragma once
// One request to a server (socket or HTTP): what was sent, the reply once it comes, and the rules
// that hold for every reply (their effects outside the request: ReplyEffects.h). The server's success code 0 becomes NetCode::OK; 300 (transport
// failure) is toasted and 52 (logged in on another device) ends the session, both after the
// caller's own handler has seen the code.
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace app {

using NetPayload = nlohmann::ordered_json;

namespace NetCode {
inline constexpr int OK = 200;
inline constexpr int UNKNOWN = 400;
inline constexpr int REQUEST_NOT_FOUND = 404;
inline constexpr int TOKEN_AUTH_FAIL = 500;
inline constexpr int TOKEN_TIMEOUT = 501;
inline constexpr int PARAMTER_ERROR = 502;
namespace SIGN_ROULETTE {
inline constexpr int DATA_LOSE = 15001;
inline constexpr int DRAW_ALREADY = 15002;
inline constexpr int AWARD_ALREADY = 15003;
}  // namespace SIGN_ROULETTE

// Codes with one meaning for every request.
inline constexpr int kTransportFailure = 300;
inline constexpr int kLoggedInElsewhere = 52;
}  // namespace NetCode

class RequestBase {
 public:
  using Callback = std::function<void(RequestBase& request)>;

  static constexpr std::string_view kTransportToast = "网络连接不顺畅，请稍后再试，必要时重新登录游戏";
  // Server times at or below this are not trusted for the clock.
  static constexpr double kMinServerTime = 100000000;
  static constexpr double kDebugToastSeconds = 5;

  RequestBase(NetPayload requestModel, Callback callback, std::string name);

  // Reads the reply {E, F, D}; called once by the transport.
  void handleResponse(const NetPayload& reply);

  const std::string& getName() const { return name_; }
  const NetPayload& getRequestModel() const { return requestModel_; }
  // The reply's D; null before the reply (or when it had none).
  const NetPayload& getResponseModel() const { return responseModel_; }
  // 0 until a reply with a numeric E arrives.
  int getCode() const { return code_; }
  const Callback& getCallback() const { return callback_; }

  // Identity hooks kept for subclasses.
  virtual NetPayload model2RequestData(const NetPayload& model) const { return model; }
  NetPayload getRequestData() const { return model2RequestData(requestModel_); }
  virtual NetPayload responseData2Model(const NetPayload& data) const { return data; }
  void setInnerData(NetPayload data) { innerData_ = std::move(data); }
  const NetPayload& getInnerData() const { return innerData_; }

  virtual ~RequestBase() = default;
  RequestBase(const RequestBase&) = delete;
  RequestBase& operator=(const RequestBase&) = delete;

  // Replaces the rules for every request (empty members keep their defaults).
 private:
  std::string name_;
  NetPayload requestModel_;
  NetPayload responseModel_;
  NetPayload innerData_;
  Callback callback_;
  int code_ = 0;
};

}  // namespace app
