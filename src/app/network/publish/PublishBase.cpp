/*
 * Registers for one named bus message, turns each event's data into a model and hands itself to
 * the callback; destruction unregisters the handler, which captures this.
 */
#include "src/app/network/publish/PublishBase.h"

namespace app {

PublishBase::PublishBase(Callback callback, std::string name) : name_(std::move(name)), callback_(std::move(callback)) {
  regMsg(*this, [this](const MsgEvent& event) { handleResponse(event); }, name_);
}

PublishBase::~PublishBase() { clearEventListener(); }

void PublishBase::handleResponse(const MsgEvent& event) {
  const Value payload = event.msg().is_object() ? event.msg() : Value::object();
  const Value data = payload.contains("data") ? payload["data"] : Value();
  Value model = responseData2Model(data);
  // Without a callback the model is discarded and responseModel_ stays as it was.
  if (!callback_) return;
  responseModel_ = std::move(model);
  callback_(*this);
}

void PublishBase::clearEventListener() { unregAllMsg(*this); }

}  // namespace app
