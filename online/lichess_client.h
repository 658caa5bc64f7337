// lichess_client: the lichess Board API over HTTP (libcurl, TLS verified for
// https addresses). Nothing here waits on the caller's thread: requests run
// one at a time, in order, on a worker thread of their own (the API allows
// one request at a time per token besides the streams); the event stream and
// the game stream each read on a thread of their own. What they bring back
// is news, queued and taken by the caller's loop with next_news.
//
// A stream that drops is opened again after a back-off that doubles from
// reconnect_first_ms up to reconnect_max_ms; the first drop is told once
// (stream_lost), the return too (stream_back); after reconnect_tries failed
// tries in a row the stream gives up (stream_failed). A 429 answer holds
// every later request and connection for rate_limit_wait_ms. Every wait is
// bounded and every transfer is cut when the client stops.
//
// The token goes only into the Authorization header of each transfer.
#pragma once

#include <map>
#include <string>

#include "online/ndjson.h"

namespace online {

// Where and how the client talks to lichess.
struct client_settings {
  std::string base_url = "https://lichess.org";  // no trailing "/"
  int rate_limit_wait_ms = 60000;                // hold after a 429 answer
  int reconnect_first_ms = 1000;                 // first back-off of a dropped stream
  int reconnect_max_ms = 30000;                  // longest back-off
  int reconnect_tries = 8;                       // failed tries in a row before giving up
  int request_timeout_ms = 20000;                // a request's whole time (a seek has none)
  int connect_timeout_ms = 10000;                // a connection's time
  int stream_idle_s = 30;                        // a stream silent this long has dropped
};

// How a request ended.
enum class answer {
  ok,             // 2xx
  refused_token,  // 401: the token was refused
  rate_limited,   // 429: wait before the next request
  refused,        // another 4xx: the request was refused (error_text says why)
  server_error,   // 5xx or an answer that is no HTTP
  network,        // no connection (no network, no server, a time-out)
  cancelled,      // cut by cancel_request or stop_client
};

// The answer to a request.
struct reply {
  int id = 0;                       // the id submit gave
  answer result = answer::network;  // how it ended
  long status = 0;                  // the HTTP status, 0 without one
  std::string body;                 // the answer's body (at most 1 MiB)
  std::string error_text;           // the "error" of a refusal's JSON answer, else empty
};

// The two streams.
enum class stream_name { events, game };

// What the client's threads bring back.
enum class news_kind {
  event,          // a line of a stream (event)
  reply,          // a request ended (answer)
  stream_open,    // a stream was opened: lichess answered and sends its lines
  stream_lost,    // a stream dropped and is being opened again (told once)
  stream_back,    // a lost stream is open again
  stream_failed,  // a stream gave up (answer: refused_token or network)
};

struct news {
  news_kind kind = news_kind::event;         // what happened
  stream_name stream = stream_name::events;  // the stream of event and stream_* news
  board_event event;                         // event
  reply answer_of_request;                   // reply; stream_failed: why
};

// Starts the client (stopping one that runs). No transfer starts yet.
void start_client(const client_settings& settings, const std::string& token);
// Stops the streams and requests, waits for the threads and drops the news.
void stop_client();
bool client_running();

// Queues a request: method "GET" or "POST", a path ("/api/account") and the
// form fields of a POST. Returns its id; its reply comes as news. With
// no_timeout the request may stay open (a seek), until cancel_request.
int submit(const std::string& method, const std::string& path,
           const std::map<std::string, std::string>& form = {}, bool no_timeout = false);
// Cuts the request that runs now (a seek), if it is the one of this id.
void cancel_request(int id);

// Opens the event stream (/api/stream/event).
void open_event_stream();
// Opens the stream of a game, closing the one that was open.
void open_game_stream(const std::string& game_id);
void close_game_stream();

// Takes the oldest news, waiting up to wait_ms (real time) for one; false
// when none came.
bool next_news(news& out, int wait_ms);

// A name or id as one segment of a path: letters, digits, "-" and "_" only,
// 1 to 30 of them; false otherwise.
bool valid_path_word(const std::string& word);

}  // namespace online
