/*
 * Records a reply's code and model before running the callback, which can therefore read both; a
 * missing or non-numeric E gives 300.
 */
#include "src/launch/network/LaunchRequestBase.h"
#include "src/app/utils/JsonFields.h"

namespace launch {

void LaunchRequestBase::handleResponse(const Value& reply) {
  int code = 300;
  if (const auto it = reply.find("E"); it != reply.end() && it->is_number()) {
    code = app::fields::smallIntValue(*it, 300);
  }
  code_ = code == 0 ? 200 : code;
  responseModel_ = reply;
  if (callback_) callback_(*this);
}

}  // namespace launch
