#pragma once
// A development screen that shows every widget kind the engine has, built from the layout
// "ccs/dev/layer_gallery" over the packaged atlases, with a caption in Chinese and English on
// each. Tapping a widget names it in the status line; the back key ends the program.
// Widgets with no layout kind (frame animation, video, table) are added here in code.
#include <memory>
#include <string>

#include "engine/scene/Scene.h"

namespace desktop {

inline constexpr const char* kGalleryLayout = "ccs/dev/layer_gallery";

class GalleryScene : public engine::Scene {
 public:
  static std::shared_ptr<GalleryScene> create();
  ~GalleryScene() override;
  const char* getClassName() const override { return "GalleryScene"; }
  void onEnter() override;

 private:
  class TableSource;
  void build();
  void addCodeWidgets(engine::Node& root);
  void wireTaps(engine::Node& node);
  void setStatus(const std::string& text);

  bool built_ = false;
  std::unique_ptr<TableSource> tableSource_;  // outlives nothing: the table goes with the scene
  engine::Node* status_ = nullptr;
};

}  // namespace desktop
