// One frame of the match scene in the middle of a game (the board after 40 actions of both
// sides, the player to move, a piece chosen, the ring running): the logic of the frame (layout
// pass, actions and timers, a hit test on a cell; goal under 1 ms) and its software render
// (goal under 8 ms, and within 1.2x of SDL2 alone drawing the same pictures: the very calls the
// canvas sent in that frame, replayed in the same run).
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop/pages/BoardPage.h"
#include "engine/art/SpriteFrameCache.h"
#include "engine/layout/LayoutPass.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SdlCanvas.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/LayoutKinds.h"
#include "engine/ui/ScrollLayoutKinds.h"
#include "engine/ui/Widget.h"
#include "junqi_source_dir.h"

namespace {

using namespace engine;

constexpr Size kDesign{640, 1138};
constexpr float kDt = 1.0f / 30;

std::unique_ptr<desktop::BoardShowcase> buildMatch() {
  Director& director = Director::getInstance();
  director.reset();
  FileUtils::getInstance().reset();
  FileUtils::getInstance().setDefaultResourceRootPath(std::string(JUNQI_SOURCE_DIR) + "/res");
  SpriteFrameCache::getInstance().reset();
  SpriteFrameCache::installAsSpriteResolver();
  ui::registerLayoutKinds();
  ui::registerScrollLayoutKinds();
  desktop::BoardShowcase::Options options;
  options.live = false;
  auto match = desktop::BoardShowcase::create(options);
  if (!match) return nullptr;
  director.runWithScene(match->scene());
  director.mainLoop(kDt);
  return match;
}

int countWidgets(const Node& node) {
  int n = dynamic_cast<const ui::Widget*>(&node) ? 1 : 0;
  for (const auto& child : node.getChildren()) n += countWidgets(*child);
  return n;
}

void BM_MatchFrameLogic(benchmark::State& state) {
  auto match = buildMatch();
  if (!match) return state.SkipWithError("no match scene");
  Director& director = Director::getInstance();
  Node& screen = match->screen();
  EventDispatcher& events = director.getEventDispatcher();
  // A finger on the computer's corner cell: hit-tested through the whole screen, then lifted
  // off as a cancel, so the position stays.
  const Vec2 finger{118, 920};
  for (auto _ : state) {
    doLayout(screen, kDesign);
    director.mainLoop(kDt);
    events.dispatchTouch(TouchPhase::Began, finger);
    events.dispatchTouch(TouchPhase::Cancelled, finger);
  }
  state.counters["widgets"] = countWidgets(screen);
  state.counters["actions"] = match->actionsPlayed();
  match.reset();
  director.reset();
}
BENCHMARK(BM_MatchFrameLogic)->Unit(benchmark::kMicrosecond);

struct RenderRun {
  std::unique_ptr<desktop::BoardShowcase> match;
  std::unique_ptr<SdlRenderer> renderer;
};

RenderRun renderRun(benchmark::State& state, bool cached) {
  RenderRun run;
  std::string error;
  run.renderer = SdlRenderer::createOffscreen(kDesign, 1, &error);
  if (!run.renderer) {
    state.SkipWithError(("no off-screen renderer: " + error).c_str());
    return run;
  }
  run.match = buildMatch();
  if (!run.match) {
    state.SkipWithError("no match scene");
    return run;
  }
  run.renderer->canvas().setPictureCacheEnabled(cached);
  // Pictures and texts made once, as a screen that stays up has them.
  run.renderer->render(*run.match->scene());
  return run;
}

std::vector<SdlDrawCall> recordFrame(RenderRun& run) {
  std::vector<SdlDrawCall> calls;
  run.renderer->canvas().setDrawRecorder(&calls);
  run.renderer->render(*run.match->scene());
  run.renderer->canvas().setDrawRecorder(nullptr);
  return calls;
}

void BM_MatchFrameSoftwareRender(benchmark::State& state) {
  const bool cached = state.range(0) != 0;
  RenderRun run = renderRun(state, cached);
  if (!run.match) return;
  const auto calls = recordFrame(run);
  for (auto _ : state) run.renderer->render(*run.match->scene());
  state.counters["sdl_calls"] = static_cast<double>(calls.size());
  state.SetLabel(cached ? "placeholders kept drawn" : "placeholders shape by shape");
  run.match.reset();
  Director::getInstance().reset();
}
BENCHMARK(BM_MatchFrameSoftwareRender)->Arg(1)->Arg(0)->ArgName("cached")->Unit(benchmark::kMillisecond);

// SDL alone drawing what the canvas drew: the same textures, rectangles and triangles.
void replay(SDL_Renderer* r, const std::vector<SdlDrawCall>& calls) {
  SDL_RenderSetClipRect(r, nullptr);
  std::vector<SDL_Vertex> vertices;
  for (const SdlDrawCall& c : calls) {
    switch (c.kind) {
      case SdlDrawCall::Kind::Clear:
        SDL_SetRenderDrawColor(r, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderClear(r);
        break;
      case SdlDrawCall::Kind::FillRect: {
        SDL_Rect rect{c.x, c.y, c.w, c.h};
        SDL_SetRenderDrawColor(r, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_SetRenderDrawBlendMode(r, c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(r, &rect);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        break;
      }
      case SdlDrawCall::Kind::Clip: {
        SDL_Rect rect{c.x, c.y, c.w, c.h};
        SDL_RenderSetClipRect(r, c.w > 0 ? &rect : nullptr);
        break;
      }
      case SdlDrawCall::Kind::Copy: {
        SDL_Rect src{c.sx, c.sy, c.sw, c.sh}, dst{c.x, c.y, c.w, c.h};
        SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(c.texture, c.color.a);
        SDL_RenderCopyEx(r, c.texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(c.flip));
        break;
      }
      case SdlDrawCall::Kind::Geometry: {
        vertices.clear();
        for (size_t i = 0; i + 8 <= c.vertices.size(); i += 8) {
          const float* v = &c.vertices[i];
          vertices.push_back({{v[0], v[1]},
                              {static_cast<Uint8>(v[2]), static_cast<Uint8>(v[3]), static_cast<Uint8>(v[4]),
                               static_cast<Uint8>(v[5])},
                              {v[6], v[7]}});
        }
        SDL_RenderGeometry(r, c.texture, vertices.data(), static_cast<int>(vertices.size()), c.indices.data(),
                           static_cast<int>(c.indices.size()));
        break;
      }
    }
  }
  SDL_RenderPresent(r);
}

// How many screens' worth of pixels the frame's rectangles and copies cover: what a software
// renderer pays for, whoever sends the calls.
double screensCovered(const std::vector<SdlDrawCall>& calls) {
  double pixels = 0;
  for (const SdlDrawCall& c : calls)
    if (c.kind == SdlDrawCall::Kind::Copy || c.kind == SdlDrawCall::Kind::FillRect)
      pixels += static_cast<double>(c.w) * static_cast<double>(c.h);
  return pixels / (static_cast<double>(kDesign.width) * static_cast<double>(kDesign.height));
}

void BM_MatchFrameSdlAlone(benchmark::State& state) {
  RenderRun run = renderRun(state, true);
  if (!run.match) return;
  const auto calls = recordFrame(run);
  SDL_Renderer* r = run.renderer->canvas().sdlRenderer();
  for (auto _ : state) replay(r, calls);
  state.counters["sdl_calls"] = static_cast<double>(calls.size());
  state.counters["screens"] = screensCovered(calls);
  run.match.reset();
  Director::getInstance().reset();
}
BENCHMARK(BM_MatchFrameSdlAlone)->Unit(benchmark::kMillisecond);

}  // namespace
