#include "src/launch/network/LaunchRequestBase.h"

namespace launch {

void LaunchRequestBase::handleResponse(const Value& reply) {
  int code = 300;
  if (const auto it = reply.find("E"); it != reply.end() && it->is_number()) {
    code = it->is_number_integer() ? it->get<int>() : static_cast<int>(it->get<double>());
  }
  code_ = code == 0 ? 200 : code;
  responseModel_ = reply;
  if (callback_) callback_(*this);
}

}  // namespace launch
