// lichess_client: the Board API over libcurl, with its worker threads (see
// lichess_client.h).
#include "online/lichess_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/shared_library.h"

namespace online {

namespace {

// The functions of libcurl this client calls, without their "curl_" prefix.
#define TORVELIN_CURL_FUNCTIONS(X) \
  X(curl_global_init)              \
  X(curl_easy_init)                \
  X(curl_easy_setopt)              \
  X(curl_easy_getinfo)             \
  X(curl_easy_perform)             \
  X(curl_easy_cleanup)             \
  X(curl_easy_escape)              \
  X(curl_free)                     \
  X(curl_slist_append)             \
  X(curl_slist_free_all)

// libcurl, opened at the first connection: one pointer per function, typed
// as in curl.h.
struct curl_library {
  TORVELIN_CURL_FUNCTIONS(TORVELIN_LIBRARY_FIELD)  // one pointer per function
  bool ready = false;   // the library opened and curl_global_init succeeded
  std::string error;    // the loader's text when it did not open
  std::once_flag once;  // the one opening
};

// libcurl ready for transfers, or null when it is missing or cannot start
// (then no transfer is made: every request ends as answer::network).
const curl_library* curl_api() {
  static curl_library lib;
  std::call_once(lib.once, [] {
    TORVELIN_FILL_LIBRARY_TABLE(lib, "libcurl.so.4", TORVELIN_CURL_FUNCTIONS);
    lib.ready = lib.ready && lib.curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  });
  return lib.ready ? &lib : nullptr;
}

using steady = std::chrono::steady_clock;

constexpr size_t max_body_bytes = 1024 * 1024;
// Reconnections of one opened stream, whatever came in between.
constexpr int max_reconnections = 100;

// A request waiting for the worker.
struct pending_request {
  int id = 0;                               // the id given by submit
  std::string method;                       // "GET" or "POST"
  std::string path;                         // from the base address on
  std::map<std::string, std::string> form;  // POST fields
  bool no_timeout = false;                  // may stay open (a seek)
};

// One stream's thread and its stop flag.
struct stream_worker {
  std::thread thread;                       // the reading thread
  std::shared_ptr<std::atomic<bool>> stop;  // set to end the stream
};

// The client's state: settings, token, threads and the two queues.
struct client_state {
  client_settings settings;                 // where and how
  std::string token;                        // the Authorization bearer
  bool running = false;                     // start_client ran, stop_client not yet
  std::mutex lock;                          // guards everything below
  std::condition_variable changed;          // signals a queue or flag change
  std::deque<news> news_queue;              // news for the caller
  std::deque<pending_request> requests;     // requests for the worker
  int next_id = 1;                          // the next request id
  int running_request = 0;                  // the id of the request on the wire
  std::atomic<bool> cancel_running{false};  // cuts the request on the wire
  std::atomic<bool> stopping{false};        // stop_client: everything ends
  steady::time_point hold_until{};          // no transfer before this (429)
  std::thread request_thread;               // the request worker
  stream_worker events;                     // the event stream
  stream_worker game;                       // the game stream
};

client_state& client() {
  static client_state s;
  return s;
}

void push_news(news item) {
  client_state& c = client();
  {
    std::lock_guard<std::mutex> guard(c.lock);
    c.news_queue.push_back(std::move(item));
  }
  c.changed.notify_all();
}

// Waits up to ms, or until stop is set or the client stops; false when stopped.
bool pause_unless_stopped(int64_t ms, const std::atomic<bool>* stop) {
  client_state& c = client();
  std::unique_lock<std::mutex> guard(c.lock);
  c.changed.wait_for(guard, std::chrono::milliseconds(std::max<int64_t>(ms, 0)),
                     [&] { return c.stopping.load() || (stop != nullptr && stop->load()); });
  return !c.stopping.load() && (stop == nullptr || !stop->load());
}

// Waits for the end of a 429 hold; false when stopped meanwhile.
bool wait_for_hold(const std::atomic<bool>* stop) {
  client_state& c = client();
  steady::time_point until;
  {
    std::lock_guard<std::mutex> guard(c.lock);
    until = c.hold_until;
  }
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - steady::now());
  return left.count() <= 0 || pause_unless_stopped(left.count(), stop);
}

void hold_after_rate_limit() {
  client_state& c = client();
  std::lock_guard<std::mutex> guard(c.lock);
  c.hold_until = steady::now() + std::chrono::milliseconds(c.settings.rate_limit_wait_ms);
}

// What one transfer needs besides the easy handle.
struct transfer {
  const std::atomic<bool>* stop = nullptr;   // cuts the transfer when set
  std::string body;                          // the body read (requests)
  bool streaming = false;                    // lines go out as news
  stream_name stream = stream_name::events;  // the stream of the lines
  line_splitter splitter;                    // the stream's partial line
  CURL* curl = nullptr;                      // the transfer's handle
  bool connected = false;                    // a 2xx answer began
  bool lost = false;                         // the stream was told lost
  bool opened = false;                       // the stream was open before
};

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<transfer*>(user);
  const size_t n = size * count;
  if (!t->streaming) {
    if (t->body.size() + n > max_body_bytes) return 0;
    t->body.append(data, n);
    return n;
  }
  for (const std::string& line : split_lines(t->splitter, std::string_view(data, n))) {
    news item;
    item.kind = news_kind::event;
    item.stream = t->stream;
    if (parse_event(line, item.event)) push_news(std::move(item));
  }
  return n;
}

// At the end of the headers of a stream's 2xx answer: the stream is open
// (stream_open the first time, stream_back after a drop).
size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<transfer*>(user);
  const size_t n = size * count;
  const bool headers_end = n <= 2 && (n == 0 || data[0] == '\r' || data[0] == '\n');
  if (!t->streaming || !headers_end || t->connected) return n;
  long status = 0;
  curl_api()->curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
  if (status >= 200 && status < 300) {
    t->connected = true;
    if (t->lost || !t->opened) {
      news open;
      open.kind = t->lost ? news_kind::stream_back : news_kind::stream_open;
      open.stream = t->stream;
      push_news(std::move(open));
    }
    t->lost = false;
  }
  return n;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* t = static_cast<const transfer*>(user);
  const bool cut = client().stopping.load() || (t->stop != nullptr && t->stop->load());
  return cut ? 1 : 0;
}

std::string escaped(const curl_library& lib, CURL* curl, const std::string& text) {
  char* e = lib.curl_easy_escape(curl, text.c_str(), static_cast<int>(text.size()));
  std::string out = e != nullptr ? e : "";
  lib.curl_free(e);
  return out;
}

// Runs one transfer; returns the reply (status, body, error text).
reply run_transfer(const std::string& method, const std::string& path,
                   const std::map<std::string, std::string>& form, bool no_timeout, transfer& t) {
  client_state& c = client();
  reply r;
  const curl_library* lib = curl_api();
  if (lib == nullptr) return r;
  CURL* curl = lib->curl_easy_init();
  if (curl == nullptr) return r;
  const std::string url = c.settings.base_url + path;
  const std::string auth = "Authorization: Bearer " + c.token;
  curl_slist* headers = lib->curl_slist_append(nullptr, auth.c_str());
  headers = lib->curl_slist_append(headers, "Accept: application/json, application/x-ndjson");
  std::string fields;
  for (const auto& [key, value] : form) {
    if (!fields.empty()) fields += '&';
    fields += escaped(*lib, curl, key) + "=" + escaped(*lib, curl, value);
  }
  lib->curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  lib->curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  lib->curl_easy_setopt(curl, CURLOPT_USERAGENT, "Torvelin/" TORVELIN_VERSION);
  lib->curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  lib->curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  lib->curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  lib->curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  lib->curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                        static_cast<long>(c.settings.connect_timeout_ms));
  if (t.streaming) {
    lib->curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    lib->curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME,
                          static_cast<long>(c.settings.stream_idle_s));
  } else if (!no_timeout) {
    lib->curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS,
                          static_cast<long>(c.settings.request_timeout_ms));
  }
  if (method == "POST") {
    lib->curl_easy_setopt(curl, CURLOPT_POST, 1L);
    lib->curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, fields.c_str());
  }
  lib->curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  lib->curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  t.curl = curl;
  lib->curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
  lib->curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  lib->curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  lib->curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
  lib->curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  const CURLcode code = lib->curl_easy_perform(curl);
  lib->curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
  lib->curl_slist_free_all(headers);
  lib->curl_easy_cleanup(curl);
  r.body = std::move(t.body);
  if (code == CURLE_ABORTED_BY_CALLBACK) {
    r.result = answer::cancelled;
  } else if (r.status == 401) {
    r.result = answer::refused_token;
  } else if (r.status == 429) {
    r.result = answer::rate_limited;
    hold_after_rate_limit();
  } else if (r.status >= 400 && r.status < 500) {
    r.result = answer::refused;
  } else if (r.status >= 500) {
    r.result = answer::server_error;
  } else if (r.status >= 200 && r.status < 300 && (code == CURLE_OK || t.streaming)) {
    r.result = answer::ok;
  } else {
    r.result = r.status == 0 ? answer::network : answer::server_error;
  }
  // A refusal's reason, from its body; an answer that went through has none.
  if (r.result != answer::ok) {
    const nlohmann::json doc = nlohmann::json::parse(r.body, nullptr, false);
    if (!doc.is_discarded() && doc.is_object()) {
      const auto it = doc.find("error");
      if (it != doc.end() && it->is_string()) r.error_text = it->get<std::string>();
    }
  }
  return r;
}

void request_worker() {
  client_state& c = client();
  for (;;) {
    pending_request next;
    {
      std::unique_lock<std::mutex> guard(c.lock);
      c.changed.wait(guard, [&] { return c.stopping.load() || !c.requests.empty(); });
      if (c.stopping.load()) return;
      next = std::move(c.requests.front());
      c.requests.pop_front();
      c.running_request = next.id;
      c.cancel_running = false;
    }
    transfer t;
    t.stop = &c.cancel_running;
    reply r;
    if (wait_for_hold(&c.cancel_running)) {
      r = run_transfer(next.method, next.path, next.form, next.no_timeout, t);
    } else {
      r.result = answer::cancelled;
    }
    r.id = next.id;
    {
      std::lock_guard<std::mutex> guard(c.lock);
      c.running_request = 0;
    }
    news item;
    item.kind = news_kind::reply;
    item.answer_of_request = std::move(r);
    push_news(std::move(item));
  }
}

// Reads a stream until it is stopped or gives up, opening it again after a
// drop.
void stream_reader(stream_name name, std::string path, std::shared_ptr<std::atomic<bool>> stop) {
  client_state& c = client();
  bool lost = false;
  bool opened = false;
  int failures = 0;
  for (int round = 0; round <= max_reconnections; ++round) {
    if (!wait_for_hold(stop.get())) return;
    transfer t;
    t.stop = stop.get();
    t.streaming = true;
    t.stream = name;
    t.lost = lost;
    t.opened = opened;
    const reply r = run_transfer("GET", path, {}, true, t);
    if (stop->load() || c.stopping.load()) return;
    lost = t.lost;
    opened = opened || t.connected;
    if (r.result == answer::refused_token || (r.result == answer::refused && r.status != 408)) {
      news failed;
      failed.kind = news_kind::stream_failed;
      failed.stream = name;
      failed.answer_of_request = r;
      push_news(std::move(failed));
      return;
    }
    failures = t.connected ? 1 : failures + 1;
    if (!lost) {
      news item;
      item.kind = news_kind::stream_lost;
      item.stream = name;
      push_news(std::move(item));
      lost = true;
    }
    if (failures > c.settings.reconnect_tries) break;
    const int64_t backoff = std::min<int64_t>(static_cast<int64_t>(c.settings.reconnect_first_ms)
                                                  << std::min(failures - 1, 20),
                                              c.settings.reconnect_max_ms);
    if (!pause_unless_stopped(backoff, stop.get())) return;
  }
  news failed;
  failed.kind = news_kind::stream_failed;
  failed.stream = name;
  failed.answer_of_request.result = answer::network;
  push_news(std::move(failed));
}

void stop_stream(stream_worker& worker) {
  if (worker.stop) *worker.stop = true;
  client().changed.notify_all();
  if (worker.thread.joinable()) worker.thread.join();
  worker.stop.reset();
}

void start_stream(stream_worker& worker, stream_name name, const std::string& path) {
  stop_stream(worker);
  worker.stop = std::make_shared<std::atomic<bool>>(false);
  worker.thread = std::thread(stream_reader, name, path, worker.stop);
}

}  // namespace

void start_client(const client_settings& settings, const std::string& token) {
  stop_client();
  curl_api();  // libcurl opens and starts here, on the caller's thread
  client_state& c = client();
  c.settings = settings;
  while (!c.settings.base_url.empty() && c.settings.base_url.back() == '/')
    c.settings.base_url.pop_back();
  c.token = token;
  c.stopping = false;
  c.hold_until = steady::time_point{};
  c.running = true;
  c.request_thread = std::thread(request_worker);
}

void stop_client() {
  client_state& c = client();
  if (!c.running) return;
  c.stopping = true;
  c.changed.notify_all();
  stop_stream(c.events);
  stop_stream(c.game);
  if (c.request_thread.joinable()) c.request_thread.join();
  std::lock_guard<std::mutex> guard(c.lock);
  c.news_queue.clear();
  c.requests.clear();
  c.token.clear();
  c.running = false;
}

bool client_running() {
  return client().running;
}

int submit(const std::string& method, const std::string& path,
           const std::map<std::string, std::string>& form, bool no_timeout) {
  client_state& c = client();
  int id = 0;
  {
    std::lock_guard<std::mutex> guard(c.lock);
    id = c.next_id++;
    c.requests.push_back({id, method, path, form, no_timeout});
  }
  c.changed.notify_all();
  return id;
}

void cancel_request(int id) {
  client_state& c = client();
  {
    std::lock_guard<std::mutex> guard(c.lock);
    if (c.running_request == id) c.cancel_running = true;
    std::erase_if(c.requests, [id](const pending_request& r) { return r.id == id; });
  }
  c.changed.notify_all();
}

void open_event_stream() {
  start_stream(client().events, stream_name::events, "/api/stream/event");
}

void open_game_stream(const std::string& game_id) {
  start_stream(client().game, stream_name::game, "/api/board/game/stream/" + game_id);
}

void close_game_stream() {
  stop_stream(client().game);
}

bool next_news(news& out, int wait_ms) {
  client_state& c = client();
  std::unique_lock<std::mutex> guard(c.lock);
  if (c.news_queue.empty() && wait_ms > 0) {
    c.changed.wait_for(guard, std::chrono::milliseconds(wait_ms),
                       [&] { return !c.news_queue.empty(); });
  }
  if (c.news_queue.empty()) return false;
  out = std::move(c.news_queue.front());
  c.news_queue.pop_front();
  return true;
}

bool valid_path_word(const std::string& word) {
  if (word.empty() || word.size() > 30) return false;
  return std::all_of(word.begin(), word.end(), [](char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
           ch == '-' || ch == '_';
  });
}

}  // namespace online
