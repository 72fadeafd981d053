#pragma once
// A check box: a background and a cross shown while selected. A tap toggles it and reports
// Selected or Unselected; setSelected from code reports nothing.
#include <functional>
#include <memory>
#include <string>

#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class CheckBox : public Widget {
 public:
  enum class EventType { Selected, Unselected };
  using Callback = std::function<void(CheckBox*, EventType)>;

  CheckBox();
  static std::shared_ptr<CheckBox> create(const std::string& background = {}, const std::string& cross = {},
                                          TextureResType type = TextureResType::Local);
  const char* getClassName() const override { return "CheckBox"; }

  // Any name may be empty: that state then shows the normal background or no cross.
  void loadTextures(const std::string& background, const std::string& backgroundSelected, const std::string& cross,
                    const std::string& backgroundDisabled, const std::string& crossDisabled,
                    TextureResType type = TextureResType::Local);
  void setSelected(bool on);
  bool isSelected() const { return selected_; }
  void addEventListener(Callback cb) { callback_ = std::move(cb); }

  Scale9Sprite* getRendererBackground() const { return bg_.get(); }
  Scale9Sprite* getRendererFrontCross() const { return cross_.get(); }
  Size getVirtualRendererSize() const override { return bg_->getOriginalSize(); }

 protected:
  std::shared_ptr<Widget> createCloneInstance() const override;
  void copySpecialProperties(const Widget& from) override;
  void onSizeChanged() override;
  void onPressStateChanged() override;
  void releaseUpEvent() override;

 private:
  std::shared_ptr<Scale9Sprite> bg_, bgSelected_, cross_, bgDisabled_, crossDisabled_;
  std::string names_[5];
  TextureResType type_ = TextureResType::Local;
  Callback callback_;
  bool selected_ = false;
};

}  // namespace engine::ui
