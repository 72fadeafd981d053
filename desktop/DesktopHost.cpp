/*
 * Turns the command line into options and runs the game in one of three ways: in a window,
 * off-screen for a screenshot, or headless. The entry point is run(), which prepares files and
 * services, hands over to one of the three modes and then takes everything down again, passing the
 * mode's result on as the exit code. The modes share the Director singleton: each gives it a
 * renderer first and starts the first scene after that, then drives its frames. The window mode
 * feeds it real time and input, while the headless mode without a time limit uses fixed steps.
 */
#include "DesktopHost.h"

#include "HostServices.h"
#include "LostDisplay.h"
#include "NetworkPacing.h"
#include "TreeDump.h"
#include "engine/art/SpriteFrameCache.h"
#include "engine/ui/LayoutKinds.h"
#include "engine/ui/ScrollLayoutKinds.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ImageInfo.h"
#include "engine/render/SdlCanvas.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventListenerKeyboard.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "junqi_source_dir.h"

namespace desktop {
namespace {

using engine::Director;
using engine::KeyCode;

// A frame that took longer than this (a debugger stop, a dragged window) counts as this long,
// so timers do not leap.
constexpr double kMaxFrameSeconds = 0.25;

struct KeyMapping {
  SDL_Keycode sdl;
  KeyCode key;
};

// Keys with no useful numeric order, looked up before the ranges in mapKey. Several SDL keys may
// share one game key: Escape and the Android-style back key both give Back, Return and the
// keypad's Enter both give Enter.
constexpr KeyMapping kKeys[] = {
    {SDLK_ESCAPE, KeyCode::Back},   {SDLK_AC_BACK, KeyCode::Back},  {SDLK_RETURN, KeyCode::Enter},
    {SDLK_KP_ENTER, KeyCode::Enter}, {SDLK_TAB, KeyCode::Tab},       {SDLK_SPACE, KeyCode::Space},
    {SDLK_DELETE, KeyCode::Delete}, {SDLK_UP, KeyCode::Up},         {SDLK_DOWN, KeyCode::Down},
    {SDLK_LEFT, KeyCode::Left},     {SDLK_RIGHT, KeyCode::Right},   {SDLK_HOME, KeyCode::Home},
    {SDLK_END, KeyCode::End},        {SDLK_BACKSPACE, KeyCode::Backspace},
};

// Ctrl-C ends a headless run through the normal shutdown, so pending saves are written.
volatile std::sig_atomic_t gInterrupted = 0;
// Serves SIGINT and SIGTERM alike. A signal handler may do very little, so it only sets the flag,
// which the loop in runHeadless reads between frames.
void onInterrupt(int) { gInterrupted = 1; }

// Accepts a text only when the whole of it is a number from 0 to 1e6, and leaves *out untouched
// otherwise. "2.5" passes, "2.5s" fails because parsing stops at the s, and an empty text fails
// because nothing was read.
bool parseSeconds(const char* text, double* out) {
  char* end = nullptr;
  double v = std::strtod(text, &end);
  // Written as !(v >= 0) and not v < 0 because strtod also reads "nan", for which every comparison
  // is false. The upper bound turns away "inf" as well.
  if (end == text || *end != '\0' || !(v >= 0) || v > 1e6) return false;
  *out = v;
  return true;
}

}  // namespace

// Answers Unknown for a key the game has no use for, and runWindow drops such keys. The table goes
// first, then the three ranges are mapped by offset.
engine::KeyCode mapKey(std::int32_t sym) {
  for (const KeyMapping& m : kKeys)
    if (m.sdl == sym) return m.key;
  // Works by distance from the first key of the range, so KeyCode must list F1 to F12 one after
  // another in this order, and likewise its digits and letters. SDLK_F3 is 2 past SDLK_F1 and so
  // becomes KeyCode::F1 + 2.
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sym - SDLK_F1));
  if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Num0) + (sym - SDLK_0));
  // SDL names a letter key by its lower-case character whether or not Shift is held, so one range
  // covers both cases: c is 2 past a and gives KeyCode::A + 2.
  if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
  return KeyCode::Unknown;
}

// Reads left to right and stops at the first error, which is the message the caller gets. When an
// option is repeated, the later value replaces the earlier one.
ParsedArguments parseArguments(int argc, const char* const* argv) {
  ParsedArguments parsed;
  HostOptions& o = parsed.options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the argument after the current one and moves i past it, so the loop does not read the
    // value as an option. At the end of the line it records the error and answers null, which is
    // why the callers below test the pointer before they use it.
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        parsed.error = std::string(name) + " needs a value";
        return nullptr;
      }
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      parsed.showHelp = true;
    } else if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--screenshot") {
      if (const char* v = value("--screenshot")) o.screenshotPath = v;
    } else if (arg == "--after") {
      const char* v = value("--after");
      // With no value the error is already set by value(), so the parse is skipped and that
      // message stays.
      if (v && !parseSeconds(v, &o.afterSeconds)) parsed.error = "--after needs seconds >= 0, not " + std::string(v);
    } else if (arg == "--data-dir") {
      if (const char* v = value("--data-dir")) o.dataDir = v;
    } else if (arg == "--res-dir") {
      if (const char* v = value("--res-dir")) o.resDir = v;
    } else if (arg == "--dump-tree") {
      if (const char* v = value("--dump-tree")) o.treeDumpPath = v;
#if !JUNQI_IS_RELEASE
    } else if (arg == "--gallery") {
      // The next argument counts as the page only when it does not begin with a dash: in
      // "--gallery --autoplay" the page stays unset and --autoplay is read as an option of its
      // own.
      o.gallery = true;
      // An optional page name follows.
      if (i + 1 < argc && argv[i + 1][0] != '-') o.galleryPage = argv[++i];
    } else if (arg == "--open") {
      const char* v = value("--open");
      // A missing value becomes an empty text that matches no name below. The last branch tests v
      // again so that it does not replace the "needs a value" error.
      const std::string what = v ? v : "";
      if (what == "match" || what == "match-fanfanqi") o.openMatch = "fanfanqi_mode";
      else if (what == "match-anqi") o.openMatch = "anqi_mode";
      else if (what == "chess" || what == "rummy") o.openTable = what;
      else if (v) parsed.error = "--open knows match, match-fanfanqi, match-anqi, chess and rummy, not " + what;
    } else if (arg == "--autoplay") {
      o.autoplay = true;
    } else if (arg == "--panel") {
      if (const char* v = value("--panel")) o.panel = v;
#endif
    } else {
      parsed.error = "unknown option " + arg;
    }
    if (!parsed.error.empty()) break;
  }
  // Without its resources the game would only draw a black screen.
  if (parsed.error.empty() && !parsed.showHelp) {
    // The overloads with an error code report an unreadable path as absent and do not throw, so it
    // ends in an ordinary message. The whole check is left out for --help, which therefore works
    // without any resources.
    std::error_code ec;
    // The same fallback as in setUpFiles; the two must agree, or the folder checked here would not
    // be the one the game loads from.
    const std::string res = o.resDir.empty() ? defaultResourceDir() : o.resDir;
    if (!std::filesystem::is_directory(res, ec)) {
      parsed.error = "no resources folder " + res;
    } else {
      // A folder of something else (or an empty one) would start as a black window too.
      for (const char* needed : {"settings/servers.json", "ccs/launch"}) {
        if (std::filesystem::exists(std::filesystem::path(res) / needed, ec)) continue;
        parsed.error = "not the game's resources folder: " + res + " has no " + needed;
        break;
      }
    }
  }
  return parsed;
}

// The development options stand under the same JUNQI_IS_RELEASE condition as their parsing in
// parseArguments, so a release build neither lists nor accepts them. An option added to one place
// belongs in the other too.
std::string usage(const std::string& program) {
  return "Usage: " + program + " [options]\n"
         "  --headless             run without a window (nothing is drawn)\n"
         "  --screenshot FILE      draw off-screen and save the frame as PNG, then exit\n"
         "  --after SECONDS        simulated time to run first (screenshot, or headless exit);\n"
         "                         it waits for the network while a reply is awaited\n"
         "  --data-dir DIR         the writable data folder (default ~/.local/share/junqi/)\n"
         "  --res-dir DIR          the packaged resources (default: the source tree's res/)\n"
         "  --dump-tree FILE       with --after: write the node tree there at the end\n"
#if !JUNQI_IS_RELEASE
         "  --gallery [PAGE]       show every widget kind, or one page of the game's views:\n"
         "                         alert, toasts, loading, redpoints, buttons, richtext, grid,\n"
         "                         board, board-anqi (a match board mid-game in each mode),\n"
         "                         video, selfad (the ad screens);\n"
         "                         the match dialogs: settle-win, settle-draw, settle-lose,\n"
         "                         placement, import-map, rename, mode, help, set-flag;\n"
         "                         the lobby and its dialogs: lobby, lobby-more (its more panel\n"
         "                         open), settings, profile, nickname (renaming), rank;\n"
         "                         the reward dialogs: got-amount, got-amount-reg, got-amount-bchb,\n"
         "                         got-amount-rdchess, reward-box, lucky-wheel, daily-task,\n"
         "                         match-task, sign;\n"
         "                         the cash-out dialogs: cashout, partner, payout, payout-wx,\n"
         "                         history, activity, attest;\n"
         "                         the invitation and mail dialogs: invite, invite-awards,\n"
         "                         invite-friends, mail, mail-detail;\n"
         "                         the card table's dialogs: phone-login, bind-phone, bank,\n"
         "                         add-cash, withdraw;\n"
         "                         the debug menu: debug-menu; debug panels: debug-bezier,\n"
         "                         debug-weights, debug-ttf, debug-alerts, debug-buttons,\n"
         "                         debug-grids, debug-toasts, debug-ads, debug-dump;\n"
         "                         the pet dialogs from fixtures: pet-items, pet-shop, pet-newpet,\n"
         "                         pet-dpbox, pet-gold, pet-fight (a battle of two pets);\n"
         "                         the dormant reward, endgame and ad dialogs: round-force,\n"
         "                         wumk-first, register-packet, revote, final-map, settle-fp-win,\n"
         "                         settle-fp-lose, ad-dialog, ad-dialog-2, ad-dialog-confirm,\n"
         "                         ad-video, ad-banner;\n"
         "                         the side modules: marquee, notice, feedback, terms,\n"
         "                         guide-home, guide-home-15, guide-step, side-widgets, spark\n"
         "                         (development builds)\n"
         "  --open match[-anqi]    the match screen in the flip (or hidden-piece) mode against the\n"
         "                         development game server (JUNQI_WS_URL, default\n"
         "                         ws://127.0.0.1:18081/), without the login (development builds)\n"
         "  --open chess           the Chinese-chess table against the computer, played with the\n"
         "                         mouse; no server needed (development builds)\n"
         "  --open rummy           the rummy table (chips) against computer players and the\n"
         "                         development game server, without the login (development builds)\n"
         "  --autoplay             with --open: the computer plays the player's turns as well\n"
         "  --panel NAME           one debug panel by its view name, e.g. TestDataLayer,\n"
         "                         TestNormalValueLayer, TestChangeTimeLayer (development builds)\n"
#endif
         "  --help                 this text\n"
         "In the window: the left mouse button touches, Escape is the back key.\n";
}

// Prefers the source tree named at build time, but only when it exists on this machine. The
// fallback "res" is relative, so it depends on the folder the program is started from.
std::string defaultResourceDir() {
#ifdef JUNQI_SOURCE_DIR
  std::error_code ec;
  std::filesystem::path source = std::filesystem::path(JUNQI_SOURCE_DIR) / "res";
  if (std::filesystem::is_directory(source, ec)) return source.string();
#endif
  return "res";
}

DesktopHost::DesktopHost(HostOptions options) : options_(std::move(options)) {}

DesktopHost::~DesktopHost() = default;

void DesktopHost::setUpFiles() {
  auto& files = engine::FileUtils::getInstance();
  std::string res = options_.resDir.empty() ? defaultResourceDir() : options_.resDir;
  // Made absolute so that a later change of the working directory does not move it. The
  // normalising works on the text alone: "/game/build/../res" becomes "/game/res".
  files.setDefaultResourceRootPath(std::filesystem::absolute(res).lexically_normal().string());
  // Without --data-dir the writable path is left as FileUtils has it.
  if (!options_.dataDir.empty()) files.setWritablePath(std::filesystem::absolute(options_.dataDir).string());
  // Sprites size themselves from their pictures in every mode, headless included.
  engine::Sprite::setImageSizer([](const std::string& file) -> std::optional<engine::Size> {
    // Resolves the name through the same FileUtils search as the canvas in installImageLookup, so
    // a sprite is measured from the file that is drawn.
    return engine::readImageSize(engine::FileUtils::getInstance().fullPathForFilename(file));
  });
  // "#name" sprites find their frames among the loaded sheets.
  engine::SpriteFrameCache::installAsSpriteResolver();
  engine::ui::registerLayoutKinds();
  engine::ui::registerScrollLayoutKinds();
}

// Returns 0 on success and 1 when a mode could not open its renderer or write its output. Either
// way the mode returns here, so the shutdown below also follows a failed start.
int DesktopHost::run(const SceneFactory& makeFirstScene) {
  setUpFiles();
  // Sound only with a window: screenshots and headless runs stay silent.
  installHostServices(options_.screenshotPath.empty() && !options_.headless);
  hostActions_ = std::make_unique<DesktopHostActions>();
  // Only a plain pointer is handed out; the host keeps the ownership and must outlast every use of
  // the service.
  app::installService(hostActions_.get());
  // A screenshot path wins over --headless when both are given.
  int code = !options_.screenshotPath.empty() ? runScreenshot(makeFirstScene)
             : options_.headless             ? runHeadless(makeFirstScene)
                                             : runWindow(makeFirstScene);
  // Scenes, then the renderer and its SDL objects, go while SDL is still up; the host owns
  // SDL's lifetime, so it also shuts down what SDL started on the side (D-Bus and the like).
  Director::getInstance().reset();
  shutdownHostServices();
  // Done before the reset below, so that the registered pointer does not outlive its object. The
  // cast is there because a bare nullptr does not say which service is meant.
  app::installService(static_cast<app::HostActions*>(nullptr));
  hostActions_.reset();
  SDL_Quit();
  return code;
}

namespace {
void installImageLookup(engine::SdlRenderer& renderer) {
  // Captures nothing and asks FileUtils at each call, so the copies kept by the canvas stay valid
  // after this function returns.
  auto lookup = [](const std::string& file) { return engine::FileUtils::getInstance().fullPathForFilename(file); };
  renderer.canvas().setImagePathResolver(lookup);
  // Font names go through the same search order ("fonts/font_use.ttf" in a resources folder).
  renderer.canvas().setFontPathResolver(lookup);
}

// A factory that answers no scene has started its own through the director (the game does).
void startFirstScene(const DesktopHost::SceneFactory& makeFirstScene) {
  if (auto scene = makeFirstScene()) Director::getInstance().runWithScene(std::move(scene));
}
}  // namespace

int DesktopHost::runScreenshot(const SceneFactory& makeFirstScene) {
  std::string error;
  auto renderer = engine::SdlRenderer::createOffscreen(engine::SdlRenderer::kDesignSize, 1, &error);
  if (!renderer) {
    std::cerr << "cannot draw off-screen: " << error << "\n";
    return 1;
  }
  installImageLookup(*renderer);
  // The director takes the renderer over below; this plain pointer is kept for saveScreenshot and
  // holds until run() resets the director.
  engine::SdlRenderer* shots = renderer.get();
  Director& director = Director::getInstance();
  director.setFrameSize(engine::SdlRenderer::kDesignSize);
  director.setRenderer(std::move(renderer));
  startFirstScene(makeFirstScene);
  // A negative time stands for no --after and counts as 0 here, whereas runHeadless takes it as no
  // time limit.
  runForPaced(director, std::max(0.0, options_.afterSeconds));
  engine::Node* root = director.getRenderRoot();
  if (!root || !shots->saveScreenshot(*root, options_.screenshotPath)) {
    std::cerr << "cannot save the screenshot " << options_.screenshotPath << "\n";
    return 1;
  }
  return dumpTree();
}

// Its result serves as the exit code of the timed modes: 0 when no dump was asked for or it was
// written, 1 when writing failed. It reads the director's render root, so it has to run before
// run() resets the director.
int DesktopHost::dumpTree() const {
  if (options_.treeDumpPath.empty()) return 0;
  if (writeNodeTree(Director::getInstance().getRenderRoot(), options_.treeDumpPath)) return 0;
  std::cerr << "cannot write the node tree to " << options_.treeDumpPath << "\n";
  return 1;
}

int DesktopHost::runHeadless(const SceneFactory& makeFirstScene) {
  Director& director = Director::getInstance();
  director.setRenderer(std::make_unique<engine::HeadlessRenderer>());
  startFirstScene(makeFirstScene);
  if (options_.afterSeconds >= 0) {
    runForPaced(director, options_.afterSeconds);
    return dumpTree();
  }
  // No time limit: keep real time until the game ends itself or is interrupted.
  std::cerr << "running headless with no time limit: stop it with Ctrl-C "
               "(or give --after SECONDS)\n";
  // Cleared before the handlers go in, so an interrupt left over from an earlier run does not end
  // this one at once.
  gInterrupted = 0;
  auto previousInt = std::signal(SIGINT, onInterrupt);
  auto previousTerm = std::signal(SIGTERM, onInterrupt);
  using Clock = std::chrono::steady_clock;
  auto step = std::chrono::duration<double>(director.getAnimationInterval());
  auto next = Clock::now();
  while (!director.shouldQuit() && !gInterrupted) {
    // Game time moves by one fixed interval per frame, however long the frame really took.
    director.mainLoop(static_cast<float>(director.getAnimationInterval()));
    // Counts from the previous deadline and not from the present moment, so small oversleeps do
    // not add up. With a step of 33 ms, a frame that takes 50 ms misses its deadline, the sleep
    // returns at once, and the next deadline is still at 66 ms.
    next += std::chrono::duration_cast<Clock::duration>(step);
    std::this_thread::sleep_until(next);
  }
  // Puts the earlier handlers back, so a Ctrl-C during the teardown in run() acts as it did before
  // and is not just noted in a flag nobody reads any more.
  std::signal(SIGINT, previousInt);
  std::signal(SIGTERM, previousTerm);
  return 0;
}

int DesktopHost::runWindow(const SceneFactory& makeFirstScene) {
  std::string error;
  auto renderer = engine::SdlRenderer::createWindow({}, &error);
  if (!renderer) {
    std::cerr << "cannot open a window: " << error << "\n(try --headless or --screenshot FILE)\n";
    return 1;
  }
  installImageLookup(*renderer);
  catchLostXDisplay();
  SDL_StopTextInput();  // text fields turn it on while they have the focus
  engine::SdlRenderer* window = renderer.get();
  Director& director = Director::getInstance();
  // The director sees the letterboxed design area, so the design size never changes shape.
  auto updateFrameSize = [&] {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(SDL_GetWindowFromID(window->windowId()), &w, &h);
    engine::Size design = window->designSize();
    // The smaller ratio makes the whole design fit. For a design of 640 by 1138 in a window of
    // 1280 by 1138 the ratios are 2 and 1, so the frame is 640 by 1138 and the rest of the width
    // is letterbox.
    float s = std::min(w / design.width, h / design.height);
    // A window without a size would give a scale of 0; the last good frame size is kept then.
    if (s > 0) director.setFrameSize({design.width * s, design.height * s});
  };
  updateFrameSize();
  director.setRenderer(std::move(renderer));
  startFirstScene(makeFirstScene);

  bool mouseDown = false, background = false, quit = false;
  // Unlike the press below, it does not test whether the point lies in the design area, so a drag
  // that ends over the letterbox still delivers its Ended.
  auto touch = [&](engine::TouchPhase phase, int x, int y) {
    engine::Vec2 p;
    window->windowToDesign(x, y, &p);
    director.handleTouch(phase, p);
  };
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  // Read after the first scene has started, so the time spent loading it is not counted into the
  // first frame.
  Uint64 last = SDL_GetPerformanceCounter();
  while (!quit && !director.shouldQuit()) {
    SDL_Event e;
    // Empties the queue before each frame, so all input that has arrived takes effect in the frame
    // that follows.
    while (SDL_PollEvent(&e)) {
      // Text input gets the first look; an event it takes reaches neither the keys nor the
      // touches.
      if (handleTextInputEvent(e)) continue;
      switch (e.type) {
        case SDL_QUIT:
          quit = true;
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT && !mouseDown) {
            engine::Vec2 p;
            // A press on the letterbox touches nothing.
            if (window->windowToDesign(e.button.x, e.button.y, &p)) {
              // Set only for a press that hit the design area. Motion and release depend on it, so
              // a press on the letterbox leaves no stray Moved or Ended behind.
              mouseDown = true;
              director.handleTouch(engine::TouchPhase::Began, p);
            }
          }
          break;
        case SDL_MOUSEMOTION:
          if (mouseDown) touch(engine::TouchPhase::Moved, e.motion.x, e.motion.y);
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT && mouseDown) {
            mouseDown = false;
            touch(engine::TouchPhase::Ended, e.button.x, e.button.y);
          }
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
          // Drops the system's auto-repeat: a key held down gives one press and one release.
          if (e.key.repeat == 0) {
            KeyCode key = mapKey(e.key.keysym.sym);
            if (key != KeyCode::Unknown) director.handleKey(key, e.type == SDL_KEYDOWN);
          }
          break;
        case SDL_WINDOWEVENT:
          // Losing the focus is not going to the background; only minimising is.
          if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !background) {
            background = true;
            // Forgets a drag under way, so motion and release are ignored until the next press.
            mouseDown = false;
            director.enterBackground();
          } else if (e.window.event == SDL_WINDOWEVENT_RESTORED && background) {
            // SDL also reports a restore when a maximised window returns to its normal size. The
            // flag lets only a restore after minimising through, which keeps enterBackground and
            // enterForeground in pairs.
            background = false;
            director.enterForeground();
          } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            updateFrameSize();
          }
          break;
        default:
          break;
      }
    }
    // The break in the switch leaves only the switch, so the queue is still emptied after
    // SDL_QUIT; this one ends the loop before another frame runs.
    if (quit) break;
    if (displayIsGone(window->windowId())) endForLostDisplay();
    Uint64 now = SDL_GetPerformanceCounter();
    double dt = std::min(static_cast<double>(now - last) / freq, kMaxFrameSeconds);
    // Time cut off by the cap is dropped and not made up later: after a stall of 3 s the game
    // moves 0.25 s, and the next frame is measured from here.
    last = now;
    director.mainLoop(static_cast<float>(dt));
    double interval = director.getAnimationInterval();
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
    // Sleeps for what is left of the interval, cut to whole milliseconds: at 1/30 s with 10 ms
    // spent, 23.3 becomes 23. The lost fraction does not distort game time, because the next dt is
    // measured from the clock.
    if (spent < interval) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000));
  }
  return 0;
}

}  // namespace desktop
