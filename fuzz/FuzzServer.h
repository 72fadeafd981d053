#pragma once
// The development server of the fuzz targets: in memory, on a fixed clock, logging nothing.
#include <cstdint>
#include <memory>
#include <string>

#include "devserver/DevServer.h"
#include "engine/base/Log.h"

inline devserver::DevServer& fuzzServer() {
  static std::unique_ptr<devserver::DevServer> server = [] {
    engine::setLogSink([](engine::LogLevel, std::string_view, std::string_view) {});
    devserver::ServerOptions options;
    options.memory = true;
    options.clock = [] { return int64_t{1700000000}; };
    std::string error;
    auto made = devserver::DevServer::create(std::move(options), &error);
    if (!made) __builtin_trap();
    return made;
  }();
  return *server;
}
