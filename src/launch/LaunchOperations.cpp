#include "src/launch/LaunchOperations.h"

namespace launch {
namespace {
std::shared_ptr<RegengOperations>& regeng() {
  static std::shared_ptr<RegengOperations> ops = std::make_shared<RegengOperations>();
  return ops;
}
std::shared_ptr<UpdateOperations>& update() {
  static std::shared_ptr<UpdateOperations> ops = std::make_shared<UpdateOperations>();
  return ops;
}
}  // namespace

RegengOperations& regengOperations() { return *regeng(); }
void setRegengOperations(std::shared_ptr<RegengOperations> operations) {
  regeng() = operations ? std::move(operations) : std::make_shared<RegengOperations>();
}
UpdateOperations& updateOperations() { return *update(); }
void setUpdateOperations(std::shared_ptr<UpdateOperations> operations) {
  update() = operations ? std::move(operations) : std::make_shared<UpdateOperations>();
}

}  // namespace launch
