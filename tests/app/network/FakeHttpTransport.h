#pragma once
// A transport that keeps every request and lets the test answer them in any order.
#include <functional>
#include <string>
#include <vector>

#include "src/app/network/HttpClient.h"

namespace app::testing {

class FakeHttpTransport {
 public:
  struct Sent {
    engine::net::HttpRequest request;
    std::function<void(const engine::net::HttpResponse&)> done;
    engine::net::HttpRequestId id = 0;
  };

  HttpTransport transport() {
    return {[this](engine::net::HttpRequest request,
                   std::function<void(const engine::net::HttpResponse&)> done) {
              sent.push_back({std::move(request), std::move(done), sent.size() + 1});
              return sent.back().id;
            },
            [this](engine::net::HttpRequestId id) { cancelled.push_back(id); }};
  }

  // Answers the i-th request (from 0); its callback is moved out first, so it runs once.
  void answer(std::size_t i, int status, std::string body = {}) {
    engine::net::HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    auto done = std::move(sent.at(i).done);
    sent.at(i).done = nullptr;
    ASSERT_TRUE(done) << "request " << i << " answered twice";
    done(response);
  }

  std::string header(std::size_t i, const std::string& name) const {
    for (const auto& [key, value] : sent.at(i).request.headers) {
      if (key == name) return value;
    }
    return {};
  }

  std::vector<Sent> sent;
  std::vector<engine::net::HttpRequestId> cancelled;
};

}  // namespace app::testing
