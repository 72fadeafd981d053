#pragma once
// The desktop host: sets up files and the renderer, then drives the director. Three ways to
// run: a window with a real-time event loop; headless (no window, no drawing); or a screenshot
// (an off-screen frame after some simulated time, saved as PNG, no display needed). Simulated
// time runs ahead of the wall clock only while nothing waits on the network (NetworkPacing.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/EventListenerKeyboard.h"

namespace app {
class HostActions;
}

namespace engine {
class Scene;
class SdlRenderer;
}

namespace desktop {

struct HostOptions {
  bool headless = false;
  std::string screenshotPath;  // set: screenshot mode
  double afterSeconds = -1;    // simulated time to run before the screenshot or headless exit
  std::string dataDir;         // the writable folder; empty: the platform default
  std::string resDir;          // the packaged resources; empty: the default below
  std::string treeDumpPath;    // set: the node tree is written there at the end of a timed run
  bool gallery = false;        // development builds: the widget gallery instead of the game
  std::string galleryPage;     // with gallery: one page of the game's views; empty: the widgets
  std::string openMatch;       // development builds: "fanfanqi_mode" or "anqi_mode" opens a match
  std::string openTable;       // development builds: "chess" or "rummy" opens that table
  bool autoplay = false;       // with openMatch or openTable: the computer plays the player's turns too
  std::string panel;           // development builds: a debug panel opened on its own, by view name
};

struct ParsedArguments {
  HostOptions options;
  bool showHelp = false;
  std::string error;  // non-empty: the command line was wrong
};

ParsedArguments parseArguments(int argc, const char* const* argv);
std::string usage(const std::string& program);
// The game's key for an SDL key code. Escape is the back key; Backspace stays Backspace, which
// only an Android controller counts as back.
engine::KeyCode mapKey(std::int32_t sym);
// The res/ folder of the source tree when it exists, otherwise ./res.
std::string defaultResourceDir();

class DesktopHost {
 public:
  using SceneFactory = std::function<std::shared_ptr<engine::Scene>()>;

  explicit DesktopHost(HostOptions options);
  ~DesktopHost();
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

  // Builds the first scene once the renderer is in place and runs until the end; returns the
  // process exit code. A factory may answer none when it has run its own scene already.
  int run(const SceneFactory& makeFirstScene);

 private:
  void setUpFiles();
  int runScreenshot(const SceneFactory& makeFirstScene);
  int runHeadless(const SceneFactory& makeFirstScene);
  int runWindow(const SceneFactory& makeFirstScene);
  int dumpTree() const;

  HostOptions options_;
  std::unique_ptr<app::HostActions> hostActions_;
};

}  // namespace desktop
