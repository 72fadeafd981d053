#include "HostServices.h"

#include "AddressPanel.h"

#include <SDL2/SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <utility>

#include "engine/audio/AudioEngine.h"
#include "engine/net/NetLoop.h"
#include "engine/scene/Director.h"
#include "engine/ui/TextInput.h"
#include "src/app/utils/Utils.h"

extern char** environ;

namespace desktop {
namespace {

// The address goes to xdg-open as one argument, never through a shell. The callers have already
// refused anything but http and https (and market, from the debug file panel).
bool openWithSystem(std::string_view url) {
  std::string arg(url);
  char program[] = "xdg-open";
  char* argv[] = {program, arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return false;
  // xdg-open hands over and exits quickly; reap it so no zombie is left.
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

DesktopHostActions::DesktopHostActions(Opener opener, AddressShower shower)
    : opener_(opener ? std::move(opener) : Opener(openWithSystem)),
      shower_(shower ? std::move(shower) : AddressShower([](std::string_view url) {
        showAddressPanel(engine::Director::getInstance().getRunningScene(), url);
      })) {}

bool DesktopHostActions::openUrl(std::string_view url) {
  if (opener_(url)) return true;
  shower_(url);
  return false;
}

void DesktopHostActions::exitProcess() { app::utils::exit(); }

void installHostServices(bool withAudio) {
  engine::Director::getInstance().setNetworkPoller(&engine::net::poll);
  if (withAudio) engine::AudioEngine::getInstance().useSdlMixer();

  engine::ui::TextInput::instance().setKeyboardHook([](bool on, engine::Rect) {
    if (on) SDL_StartTextInput();
    else SDL_StopTextInput();
  });
}

bool handleTextInputEvent(const SDL_Event& e) {
  auto& input = engine::ui::TextInput::instance();
  if (e.type == SDL_TEXTINPUT) return input.insertText(e.text.text);
  if (e.type != SDL_KEYDOWN || !input.hasFocus()) return false;
  // While a box has the focus these keys edit text instead of reaching the game.
  switch (e.key.keysym.sym) {
    case SDLK_BACKSPACE:
      input.deleteBackward();
      return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      input.submit();
      return true;
    case SDLK_ESCAPE:
      input.blur();
      return true;
    case SDLK_v:
      if (!(e.key.keysym.mod & KMOD_CTRL)) return false;
      if (char* text = SDL_GetClipboardText()) {
        input.insertText(text);
        SDL_free(text);
      }
      return true;
    default:
      return false;
  }
}

void shutdownHostServices() {
  engine::AudioEngine::getInstance().reset();
  engine::net::shutdown();
  engine::ui::TextInput::instance().setKeyboardHook({});
}

}  // namespace desktop
