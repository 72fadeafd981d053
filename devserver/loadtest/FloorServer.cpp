/*
 * Answers the load's requests from an in-memory SQLite table with one row per connection.
 * Listening creates the table and starts the accept loop; each accepted connection gets a number,
 * used as both its row id and its player's pid. A connection then reads a frame, checks its
 * signature, updates its row and queues a reply. The signing key, database and match counter are
 * shared by reference and without locks, so everything must run on one loop, and the server object
 * must outlive the handlers still pending on it.
 */
#include "devserver/loadtest/FloorServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include <deque>
#include <vector>

#include "devserver/Database.h"
#include "engine/crypto/Md5.h"

namespace devserver::loadtest {
namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = boost::asio::ip::tcp;
using nlohmann::json;

// One instance serves every connection, so match ids are unique across the whole server and start
// at 1.
struct Shared {
  std::string signKey;
  std::unique_ptr<Database> db;
  int64_t nextMatchId = 0;
};

class FloorConnection : public std::enable_shared_from_this<FloorConnection> {
 public:
  FloorConnection(tcp::socket socket, Shared& shared, int64_t id)
      : ws_(std::move(socket)), shared_(shared), id_(id) {}

  void start() {
    ws_.read_message_max(1u << 20);
    ws_.async_accept([self = shared_from_this()](beast::error_code ec) {
      if (!ec) self->read();
    });
  }

  // Errors from shutdown are ignored because the peer may already be gone. Closing makes the
  // pending read or write fail, and that ends the chain of handlers keeping the object alive.
  void close() {
    beast::error_code ec;
    beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ec);
    beast::get_lowest_layer(ws_).close();
  }

 private:
  void read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, size_t) {
      if (ec) return self->close();
      std::string text = beast::buffers_to_string(self->buffer_.data());
      self->buffer_.consume(self->buffer_.size());
      // send() only queues, so the next read starts without waiting for this reply to be written.
      self->send(self->answer(text));
      self->read();
    });
  }

  // The reply code tells how far a request came: 1 for text that is no JSON object, 2 for a wrong
  // signature, 3 when the row's update failed, 0 when it was answered.
  std::string answer(const std::string& text) {
    json outer = json::parse(text, nullptr, false);
    if (!outer.is_object()) return reply(0, 1, "", json::object());
    int64_t proId = outer.value("proId", int64_t{0});
    std::string body = outer.value("body", std::string());
    // The order must match LoadClient::frame: body, tp, proId, session, key. Body "{}" with tp 5
    // and proId 7 starts the signed text as "{}57".
    std::string signedText = body + std::to_string(outer.value("tp", int64_t{0})) + std::to_string(proId);
    // A string session goes in without its JSON quotes, other values as their JSON text. A frame
    // without one, such as Auth, adds nothing.
    if (auto s = outer.find("session"); s != outer.end()) signedText += s->is_string() ? s->get<std::string>() : s->dump();
    if (engine::md5Hex(signedText + shared_.signKey) != outer.value("sign", std::string()))
      return reply(proId, 2, "", json::object());
    json inner = json::parse(body, nullptr, false);
    std::string name = inner.is_object() ? inner.value("F", std::string()) : std::string();
    // Runs after the signature check, so a refused frame leaves the count alone. A request whose
    // name is not handled below, such as Switch, still pays for the update and gets code 0 with
    // empty data.
    Statement update = shared_.db->prepare("UPDATE counts SET n = n + 1 WHERE id = ?");
    if (!update.bind(1, id_).run()) return reply(proId, 3, name, json::object());

    json data = json::object();
    if (name == "Auth") {
      data["session"] = "floor-" + std::to_string(id_);
    } else if (name == "FetchData") {
      data = {{"player", {{"pid", id_}, {"amount", 0}}}, {"match", {{"match_total", 0}}}};
    } else if (name == "RtOpenMatch") {
      data["match_id"] = ++shared_.nextMatchId;
    } else if (name == "RtCompleteMatch") {
      const json& d = inner.value("D", json::object());
      // The first completion returns 1, which fits the match_total of 0 given by FetchData. No
      // amount is sent, so the client skips its balance check.
      data = {{"match_id", d.value("match_id", int64_t{0})}, {"match_total", ++settled_}};
    }
    return reply(proId, 0, name, data);
  }

  // The body is JSON text inside a JSON string, so the client decodes twice, as it does for the
  // game server.
  static std::string reply(int64_t proId, int code, const std::string& name, const json& data) {
    json body = {{"E", code}, {"F", name}, {"D", data}};
    return json{{"proId", proId}, {"body", body.dump()}}.dump();
  }

  void send(std::string text) {
    outbox_.push_back(std::move(text));
    if (outbox_.size() == 1) writeNext();
  }

  void writeNext() {
    ws_.text(true);
    // The buffer points into the front entry, which is therefore removed only after the write has
    // finished.
    ws_.async_write(boost::asio::buffer(outbox_.front()), [self = shared_from_this()](beast::error_code ec, size_t) {
      if (ec) return self->close();
      self->outbox_.pop_front();
      if (!self->outbox_.empty()) self->writeNext();
    });
  }

  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
  Shared& shared_;
  int64_t id_;
  int64_t settled_ = 0;
  std::deque<std::string> outbox_;
};

class Floor final : public FloorServer {
 public:
  explicit Floor(boost::asio::io_context& io) : acceptor_(io) {}

  bool listen(std::string signKey, std::string* error) {
    shared_.signKey = std::move(signKey);
    shared_.db = Database::open(":memory:", error);
    if (!shared_.db || !shared_.db->exec("CREATE TABLE counts (id INTEGER PRIMARY KEY, n INTEGER NOT NULL)")) {
      // Keeps a reason that is already in *error and fills in this one only when there is none.
      if (error && error->empty()) *error = "the floor's table";
      return false;
    }
    beast::error_code ec;
    // Port 0 lets the system pick a free port; port() reads back which one it was.
    tcp::endpoint at(boost::asio::ip::make_address("127.0.0.1"), 0);
    acceptor_.open(at.protocol(), ec);
    // Each step runs only if those before it succeeded, so ec still holds the first failure at the
    // end.
    if (!ec) acceptor_.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor_.bind(at, ec);
    if (!ec) acceptor_.listen(boost::asio::socket_base::max_listen_connections, ec);
    if (ec) {
      if (error) *error = "floor server: " + ec.message();
      return false;
    }
    accept();
    return true;
  }

  uint16_t port() const override { return acceptor_.local_endpoint().port(); }

  void stop() override {
    beast::error_code ec;
    // Closing the acceptor completes the pending accept with an error, and its handler then
    // returns without starting another.
    acceptor_.close(ec);
    for (auto& c : connections_)
      if (auto live = c.lock()) live->close();
    connections_.clear();
  }

 private:
  void accept() {
    acceptor_.async_accept([this](beast::error_code ec, tcp::socket socket) {
      if (ec) return;  // closed by stop(); the load never runs the floor out of descriptors
      // Ended connections keep their entry in the vector, which is what keeps these numbers
      // unique: removing one would hand out an id whose row already exists.
      int64_t id = static_cast<int64_t>(connections_.size()) + 1;
      Statement row = shared_.db->prepare("INSERT INTO counts (id, n) VALUES (?, 0)");
      // The row has to be there before start(), because the first frame already updates it.
      row.bind(1, id).run();
      auto c = std::make_shared<FloorConnection>(std::move(socket), shared_, id);
      connections_.push_back(c);
      c->start();
      accept();
    });
  }

  tcp::acceptor acceptor_;
  Shared shared_;
  std::vector<std::weak_ptr<FloorConnection>> connections_;
};

}  // namespace

std::unique_ptr<FloorServer> FloorServer::start(boost::asio::io_context& io, std::string signKey,
                                                std::string* error) {
  auto floor = std::make_unique<Floor>(io);
  if (!floor->listen(std::move(signKey), error)) return nullptr;
  return floor;
}

}  // namespace devserver::loadtest
