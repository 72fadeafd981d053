#pragma once
// A bitmap-font text. The game ships no bitmap fonts, so it draws as TTF text in the default
// font; the font file name is kept for whoever asks.
#include <memory>
#include <string>

#include "engine/ui/Text.h"

namespace engine::ui {

class TextBMFont : public Text {
 public:
  static std::shared_ptr<TextBMFont> create(const std::string& text = {}, const std::string& fntFile = {});
  const char* getClassName() const override { return "TextBMFont"; }

  void setFntFile(const std::string& file) { fntFile_ = file; }
  const std::string& getFntFile() const { return fntFile_; }

 protected:
  std::shared_ptr<Widget> createCloneInstance() const override;
  void copySpecialProperties(const Widget& from) override;

 private:
  std::string fntFile_;
};

}  // namespace engine::ui
