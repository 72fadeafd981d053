/*
 * Prints the hot-update state as six lines of text on a dark panel at the top centre of the
 * screen. The constructor builds the nodes and schedules refresh, which reads the operations
 * afresh, sets the text and then fits the panel to it. The nodes belong to the scene tree and are
 * held weakly here, so refresh checks them first.
 */
#include "src/launch/views/regeng/RegengDebugInfoLayer.h"

#include <array>

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "src/launch/LaunchOperations.h"
#include "src/launch/utils/LaunchDisplayEx.h"

namespace launch {
namespace {
// Indexed by the status number, so the order must match the status values; the digit in each name
// is its index.
constexpr std::array<const char*, 9> kStatusNames = {"0无状态", "1下载中", "2已完成", "3后台下载中", "4后台完成",
                                                     "5失败",   "6暂停",   "7下载flist", "8下载flist完成"};
std::string flag(bool on) { return on ? "true" : "false"; }
}  // namespace

std::shared_ptr<RegengDebugInfoLayer> RegengDebugInfoLayer::create() {
  return std::shared_ptr<RegengDebugInfoLayer>(new RegengDebugInfoLayer());
}

RegengDebugInfoLayer::RegengDebugInfoLayer() {
  auto root = engine::Layer::create();
  // Created with no size, since refresh sets it from the text.
  auto backdrop = engine::LayerColor::create({0, 0, 0, 150}, 0, 0);
  auto label = launchTTFLabel("", 20, {255, 255, 255, 255}, {500, 0}, engine::TextHAlign::Left, engine::TextVAlign::Top);
  label->setAnchorPoint({0, 0});
  root->addChild(backdrop);
  root->addChild(label);
  root_ = engine::WeakRef<engine::Node>(root.get());
  backdrop_ = engine::WeakRef<engine::Node>(backdrop.get());
  label_ = engine::WeakRef<engine::Label>(label.get());
  // Has to happen before the constructor ends: until then only the local pointers own the root,
  // and the weak references would come up empty.
  addChild(root);
  schedule([this](float) { refresh(); }, 0, "RegengDebugInfoLayer.update");
  // Fills the panel at once instead of leaving it blank until the first scheduled call.
  refresh();
}

std::string RegengDebugInfoLayer::statusName(int status) {
  // A number outside the table is printed as it is: 8 gives the last name, while 9 and -1 give "9"
  // and "-1".
  return status >= 0 && status < static_cast<int>(kStatusNames.size()) ? kStatusNames[status] : std::to_string(status);
}

std::string RegengDebugInfoLayer::infoText() {
  auto& r = regengOperations();
  return "是否有热更新: " + flag(r.hasRegeng()) + "\n是否是强更: " + flag(r.getNewResForce()) +
         "\n是否是小量热更新: " + flag(r.isSmallResDownload()) + "\n热更新后资源号: " + std::to_string(r.getNewResVer()) +
         "\n待更新文件数量: " + std::to_string(r.getRemainFileCount()) + "\n状态: " + statusName(r.getStatus());
}

void RegengDebugInfoLayer::refresh() {
  engine::Label* label = label_.get();
  engine::Node* root = root_.get();
  if (!label || !root) return;
  label->setString(infoText());
  // Measured after the new text is set, because both the backdrop and the position depend on its
  // size.
  const engine::Size size = label->getContentSize();
  root->setContentSize(size);
  if (engine::Node* backdrop = backdrop_.get()) backdrop->setContentSize(size);
  auto& director = engine::Director::getInstance();
  const engine::Size win = director.getWinSize();
  // Centred across and flush with the top: in a 1280 by 720 window a 500 by 150 text puts the root
  // at (390, 570).
  root->setPosition({win.width / 2 - size.width / 2, win.height - size.height});
}

}  // namespace launch
