// The listening socket, one thread per connection, and the rules.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <regex>
#include <set>
#include <thread>

#include "reply_steps.h"
#include "session.h"

namespace tdsfake {

// A request is matched in one of three ways: by exact text, by regex when pattern is set, or by
// calling answer when it is non-empty.
struct Rule {
  bool rpc = false;
  bool pattern = false;
  std::string text;
  std::regex regex;
  Reply reply;
  // Negative means no limit. A positive count drops with each match, and at 0 the rule is skipped.
  int remaining = -1;
  Answer answer;  // set for a rule answered by the test
};

// Shared by the acceptor, the session threads and the test's own thread. The mutex guards the
// rules, requests, databases, login and connection lists while threads run; stopping is atomic
// because the accept loop tests it without the lock.
struct Server::State {
  mutable std::mutex mutex;
  std::vector<Rule> rules;
  std::unordered_map<std::string, Reply> languageTexts;
  std::vector<Request> requests;
  std::set<std::string> databases{"master", "tempdb"};
  bool loginRequired = false;
  std::string user, password;

  int listener = -1;
  uint16_t port = 0;
  std::atomic<bool> stopping{false};
  std::thread acceptor;
  std::vector<std::thread> sessions;
  // Descriptors stay listed after their session ends and are closed in Stop.
  std::vector<int> sockets;
  int connections = 0;
};

namespace {

std::string Lower(std::string text) {
  // Taking the character as unsigned char matters, since tolower is undefined for negative values
  // other than EOF.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The session's view of the server's shared state.
class SharedRules : public SessionHost {
 public:
  explicit SharedRules(Server::State& state) : state_(state) {}

  bool CheckLogin(const std::string& user, const std::string& password) override {
    std::lock_guard<std::mutex> lock(state_.mutex);
    return !state_.loginRequired || (user == state_.user && password == state_.password);
  }
  bool HasDatabase(const std::string& name) override {
    std::lock_guard<std::mutex> lock(state_.mutex);
    // AddDatabase stores names in lower case, so lowering the query makes the look-up ignore case.
    return state_.databases.count(Lower(name)) > 0;
  }
  void Record(const Request& request) override {
    std::lock_guard<std::mutex> lock(state_.mutex);
    state_.requests.push_back(request);
  }
  // Language requests try the text table first, then the rules in order; RPCs go straight to the
  // rules. The reply is assigned only when the result is true.
  bool Find(const Request& request, Reply& reply) override {
    const bool rpc = request.kind == Request::Kind::Rpc;
    const std::string& text = request.text;
    // A unique_lock, because the mutex has to be released while an answer runs.
    std::unique_lock<std::mutex> lock(state_.mutex);
    if (!rpc) {
      if (auto known = state_.languageTexts.find(text); known != state_.languageTexts.end()) {
        reply = known->second;
        return true;
      }
    }
    // Rules are only ever appended, so an index stays valid while an
    // answer runs unlocked.
    for (size_t index = 0; index < state_.rules.size(); ++index) {
      Rule& rule = state_.rules[index];
      if (rule.rpc != rpc || rule.remaining == 0) continue;
      if (rule.answer) {
        // The function is copied before unlocking, because a rule appended meanwhile can
        // reallocate the vector and leave the reference dangling. After relocking, the loop goes
        // on by index and does not touch the old reference.
        Answer answer = rule.answer;
        lock.unlock();
        std::optional<Reply> answered = answer(request);
        lock.lock();
        if (!answered) continue;
        reply = std::move(*answered);
        return true;
      }
      // A pattern may match anywhere in the text unless it has anchors. Plain RPC names ignore
      // case, while plain language texts must be identical.
      bool match = rule.pattern ? std::regex_search(text, rule.regex)
                                : (rpc ? Lower(rule.text) == Lower(text) : rule.text == text);
      if (!match) continue;
      // Counted under the lock, so a rule added with times 1 answers one request even when two
      // connections ask at once.
      if (rule.remaining > 0) --rule.remaining;
      reply = rule.reply;
      return true;
    }
    return false;
  }

 private:
  Server::State& state_;
};

void AddRule(Server::State& state, bool rpc, bool pattern, const std::string& text, Reply reply, int times) {
  Rule rule;
  rule.rpc = rpc;
  rule.pattern = pattern;
  rule.text = text;
  // Compiled before the lock is taken; a malformed pattern throws std::regex_error and no rule is
  // added. RPC patterns ignore case, as plain RPC names do.
  if (pattern) rule.regex = std::regex(text, rpc ? std::regex::icase : std::regex::ECMAScript);
  rule.reply = std::move(reply);
  rule.remaining = times;
  std::lock_guard<std::mutex> lock(state.mutex);
  state.rules.push_back(std::move(rule));
}

void AddAnswer(Server::State& state, bool rpc, Answer answer) {
  Rule rule;
  rule.rpc = rpc;
  // The use count keeps its default of -1, so such a rule is asked each time the search reaches
  // it.
  rule.answer = std::move(answer);
  std::lock_guard<std::mutex> lock(state.mutex);
  state.rules.push_back(std::move(rule));
}

void AcceptLoop(Server::State* state) {
  while (!state->stopping) {
    // A false result returns to the loop condition, where a stop request is noticed.
    if (!Readable(state->listener, 50)) continue;
    int socket = accept(state->listener, nullptr, nullptr);
    if (socket < 0) continue;
    int one = 1;
    // Turns off Nagle's algorithm, so small replies are sent without waiting for earlier data to
    // be acknowledged.
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::lock_guard<std::mutex> lock(state->mutex);
    // Stopping may have begun since the loop test. This socket is not in the list yet, so it has
    // to be closed here.
    if (state->stopping) {
      close(socket);
      break;
    }
    // Incremented before use, so the first connection is number 1.
    int id = ++state->connections;
    state->sockets.push_back(socket);
    // The thread holds a plain pointer to the state, which stays valid because Stop joins the
    // session threads before the server lets go of it.
    state->sessions.emplace_back([state, socket, id] {
      SharedRules host(*state);
      RunSession(socket, id, host);
      // Ends the connection but keeps the descriptor. Closing it here would free its number for
      // reuse while it is still listed, and Stop would then act on some other file.
      shutdown(socket, SHUT_RDWR);
    });
  }
}

}  // namespace

Server::Server() : state_(std::make_shared<State>()) {}
Server::~Server() { Stop(); }

// On failure the new socket is closed and the state is left unchanged.
bool Server::Start(uint16_t port) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  if (listener < 0) return false;
  int one = 1;
  // Allows a fixed port to be bound again while connections of an earlier run are still in
  // TIME_WAIT.
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  socklen_t length = sizeof address;
  // getsockname overwrites the address with the bound one, which is how the port chosen for a
  // request of 0 becomes known.
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 16) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(listener);
    return false;
  }
  state_->listener = listener;
  state_->port = ntohs(address.sin_port);
  // Started last, since the loop reads the listener set above.
  state_->acceptor = std::thread(AcceptLoop, state_.get());
  return true;
}

uint16_t Server::port() const { return state_->port; }

// The order matters: the acceptor is joined first so that no new session can appear, then the
// sockets are shut down to end pending reads, the sessions are joined, and the descriptors are
// closed last.
void Server::Stop() {
  // Makes a repeated call harmless, such as the destructor's after an explicit Stop.
  if (state_->listener < 0) return;
  state_->stopping = true;
  state_->acceptor.join();
  std::vector<std::thread> sessions;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    for (int socket : state_->sockets) shutdown(socket, SHUT_RDWR);
    // The threads are moved out so that joining happens without the mutex. Sessions take it to
    // record requests and find rules, so joining while holding it could deadlock.
    sessions.swap(state_->sessions);
  }
  for (std::thread& session : sessions) session.join();
  for (int socket : state_->sockets) close(socket);
  state_->sockets.clear();
  close(state_->listener);
  state_->listener = -1;
}

void Server::RequireLogin(const std::string& user, const std::string& password) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  // A later call replaces the earlier user and password, so one pair is valid at a time.
  state_->loginRequired = true;
  state_->user = user;
  state_->password = password;
}

void Server::AddDatabase(const std::string& name) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->databases.insert(Lower(name));
}

void Server::OnLanguage(const std::string& text, Reply reply, int times) {
  AddRule(*state_, false, false, text, std::move(reply), times);
}
void Server::OnLanguagePattern(const std::string& regex, Reply reply, int times) {
  AddRule(*state_, false, true, regex, std::move(reply), times);
}
void Server::OnRpc(const std::string& name, Reply reply, int times) {
  AddRule(*state_, true, false, name, std::move(reply), times);
}
void Server::OnRpcPattern(const std::string& regex, Reply reply, int times) {
  AddRule(*state_, true, true, regex, std::move(reply), times);
}

void Server::OnLanguageAnswer(Answer answer) { AddAnswer(*state_, false, std::move(answer)); }
void Server::OnRpcAnswer(Answer answer) { AddAnswer(*state_, true, std::move(answer)); }

void Server::OnLanguageTexts(std::unordered_map<std::string, Reply> replies) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  // Adds to the table across calls; a text already present gets the new reply.
  for (auto& [text, reply] : replies) state_->languageTexts.insert_or_assign(text, std::move(reply));
}

std::vector<Request> Server::Requests() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  // Returns a copy made under the lock, so the caller can walk it while sessions go on recording.
  return state_->requests;
}

std::vector<std::string> Server::LanguageTexts() const {
  std::vector<std::string> texts;
  // Requests takes the lock itself; holding it here as well would deadlock, as the mutex is not
  // recursive.
  for (const Request& request : Requests())
    if (request.kind == Request::Kind::Language) texts.push_back(request.text);
  return texts;
}

void Server::ClearRequests() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->requests.clear();
}

// Needs a started server, because the port is 0 until Start has set it.
bool Server::WriteConfig(const std::string& path, const std::string& serverName) const {
  std::ofstream file(path);
  file << "[global]\n"
       << "\ttds version = 5.0\n"
       << "\tclient charset = ISO-8859-1\n"
       << "\n[" << serverName << "]\n"
       << "\thost = 127.0.0.1\n"
       << "\tport = " << state_->port << "\n"
       << "\ttds version = 5.0\n";
  return static_cast<bool>(file);
}

}  // namespace tdsfake
