// The desktop program: parses the command line and hands over to the host.
#include <cstdlib>
#include <iostream>

#include "DesktopHost.h"
#include "desktop/pages/GalleryScene.h"
#include "desktop/pages/OpenMatch.h"
#include "desktop/pages/OpenRummy.h"
#include "desktop/pages/OpenTable.h"
#include "desktop/pages/PanelPage.h"
#include "desktop/pages/ToolkitGallery.h"
#include "src/app/AppMain.h"
#include "src/app/AppServices.h"
#include "src/app/GameApp.h"
#include "src/launch/LaunchMain.h"
#include "src/main/main.h"

int main(int argc, char** argv) {
  desktop::ParsedArguments args = desktop::parseArguments(argc, argv);
  if (args.showHelp) {
    std::cout << desktop::usage(argv[0]);
    return 0;
  }
  if (!args.error.empty()) {
    std::cerr << argv[0] << ": " << args.error << "\n" << desktop::usage(argv[0]);
    return 2;
  }
  desktop::DesktopHost host(args.options);
#if !JUNQI_IS_RELEASE
  if (args.options.gallery) {
    const std::string page = args.options.galleryPage;
    if (page.empty()) return host.run([] { return desktop::GalleryScene::create(); });
    // The page is built once the renderer and the resources are in place.
    bool known = false;
    for (const auto& name : desktop::toolkitPageNames()) known = known || name == page;
    if (!known) {
      std::cerr << argv[0] << ": no gallery page " << page << "\n" << desktop::usage(argv[0]);
      return 2;
    }
    // The game's views on the page reach the game's services, built as the game builds them.
    return host.run([&] {
      app::appServices();
      return desktop::makeToolkitPage(page);
    });
  }
  if (!args.options.panel.empty()) {
    const std::string panel = args.options.panel;
    return host.run([&]() -> std::shared_ptr<engine::Scene> {
      app::appServices();
      auto page = desktop::makePanelPage(panel);
      if (!page) {
        std::cerr << argv[0] << ": no debug panel " << panel << "\n";
        std::exit(2);  // nothing is running yet
      }
      return page;
    });
  }
  if (!args.options.openTable.empty()) {
    std::unique_ptr<app::GameApp> game;
    if (args.options.openTable == "rummy") {
      desktop::OpenRummyOptions open;
      open.autoplay = args.options.autoplay;
      std::string error;
      return host.run([&]() -> std::shared_ptr<engine::Scene> {
        game = desktop::openRummy(open, &error);
        if (!game) {
          std::cerr << argv[0] << ": " << error << "\n";
          std::exit(1);  // nothing is running yet
        }
        return nullptr;
      });
    }
    desktop::OpenTableOptions open;
    open.autoplay = args.options.autoplay;
    return host.run([&]() -> std::shared_ptr<engine::Scene> {
      game = desktop::openTable(open);
      return nullptr;
    });
  }
  if (!args.options.openMatch.empty()) {
    std::unique_ptr<app::GameApp> game;
    desktop::OpenMatchOptions open;
    open.mode = args.options.openMatch;
    open.autoplay = args.options.autoplay;
    std::string error;
    return host.run([&]() -> std::shared_ptr<engine::Scene> {
      game = desktop::openMatch(open, &error);
      if (!game) {
        std::cerr << argv[0] << ": " << error << "\n";
        std::exit(1);  // nothing is running yet
      }
      return nullptr;
    });
  }
#endif
  // The boot starts the launcher, which runs its own scenes and hands over to the game's main
  // module at its end; the game's application object lives as long as the host runs.
  std::unique_ptr<app::GameApp> game;
  launch::setGameEntry([&] { game = app::appMain(); });
  return host.run([&]() -> std::shared_ptr<engine::Scene> {
    boot::runMain();
    return nullptr;
  });
}
