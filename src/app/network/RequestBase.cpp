/*
 * Turns a raw reply into a code and a data model, then runs a fixed sequence around the caller's
 * handler. Code and model are stored first, since the handler is given only the request to read
 * them from. The clock is corrected before the handler; debug toast, transport toast and session
 * end follow it.
 */
#include "src/app/network/RequestBase.h"

#include <climits>
#include <cstdint>
#include <optional>
#include <string>

#include "src/app/configs/BuildConfig.h"
#include "src/app/configs/ErrorCodeConfig.h"
#include "src/app/network/ReplyEffects.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/Toasts.h"

namespace app {
namespace {

// A numeric E that fits an int; anything else leaves the code empty.
std::optional<int> replyCode(const NetPayload& e) {
  if (e.is_number_integer()) {
    auto v = e.get<std::int64_t>();
    if (v >= INT_MIN && v <= INT_MAX) return static_cast<int>(v);
  } else if (e.is_number_float()) {
    // The range check has to come before the cast, which is undefined for a double outside int;
    // the fraction is dropped, so 52.9 gives 52.
    double v = e.get<double>();
    if (v >= INT_MIN && v <= INT_MAX) return static_cast<int>(v);
  }
  return std::nullopt;
}

}  // namespace


RequestBase::RequestBase(NetPayload requestModel, Callback callback, std::string name)
    : name_(std::move(name)), requestModel_(std::move(requestModel)), callback_(std::move(callback)) {}

void RequestBase::handleResponse(const NetPayload& reply) {
  const NetPayload* e = reply.is_object() && reply.contains("E") ? &reply["E"] : nullptr;
  // Without a usable E the code stays 0, which a handler can tell from success because a server 0
  // is stored as 200.
  if (auto code = e ? replyCode(*e) : std::nullopt) code_ = *code == 0 ? NetCode::OK : *code;
  responseModel_ = reply.is_object() && reply.contains("D") ? reply["D"] : NetPayload();

  // The clock first, so that the handler already reads corrected time.
  if (responseModel_.is_object()) {
    auto tp = responseModel_.find("svr_tp");
    if (tp != responseModel_.end() && tp->is_number() && tp->get<double>() > kMinServerTime)
      replyEffects().syncTime(tp->get<double>());
  }

  // Copies: the handler may drop the last reference holder's state.
  const int code = code_;
  const std::string name = name_;
  if (callback_) callback_(*this);

  if constexpr (!kIsRelease) {
    if (const ErrorCodeRow* row = findErrorCode(code)) {
      if (!row->success && replyEffects().debugToastEnabled()) {
        std::string text = "调试错误码 " + name + "(" + std::to_string(code) + ") " + std::string(row->message);
        toasts().showToast(text, static_cast<float>(kDebugToastSeconds));
      }
    } else {
      print_socket("reply {} has an unlisted code {}", name, code);
    }
  }

  // Tests the local copy, not code_, because the request may be gone once the handler has
  // returned.
  if (code == NetCode::kTransportFailure) toasts().showToast(kTransportToast);
  if (code == NetCode::kLoggedInElsewhere) replyEffects().endSession();
}

}  // namespace app
