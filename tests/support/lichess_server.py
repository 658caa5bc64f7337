#!/usr/bin/env python3
"""A lichess stand-in for the tests: the Board API endpoints the game uses,
on 127.0.0.1 only, with a scripted opponent.

    lichess_server.py SCENARIO.json PORT_FILE LOG_FILE

It listens on a free port of 127.0.0.1, writes the port to PORT_FILE and
one line per request to LOG_FILE ("METHOD PATH STATUS", never a header),
and stops by itself after the scenario's "lifetime_s" (default 120).

The scenario (JSON) says:
  token           the one token accepted (any other: 401)
  username        the player's name
  opponent        the opponent's name
  color           the player's side, "white" or "black"
  line            the game's moves in UCI, both sides in order: the player's
                  must come as written (another gets 400), the opponent's
                  are played after reply_delay_ms
  end             {"status", "winner"} sent once the line is played
  reply_delay_ms  the opponent's time for a move (default 100)
  slow_plies      {"ply": ms}: a longer time for the opponent's move at a ply
  drop_after_ply  the game stream is closed once the game reaches this many
                  plies (by the player's move); the reply is played while the
                  player is away (0: never)
  rate_limited    paths whose first request gets 429
  clock           [initial ms, increment ms] (default 600000, 0)
  challenge_from  a player whose challenge is sent on the event stream
  lifetime_s      seconds before the server stops by itself
"""

import json
import queue
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

STARTED = {"created", "started"}


class Game:
    """The one game of the scenario."""

    def __init__(self, scenario):
        self.scenario = scenario
        self.id = "partida1"
        self.moves = []
        self.status = "started"
        self.winner = None
        self.dropped = False
        self.lock = threading.RLock()
        self.streams = []
        self.wtime, self.btime = scenario.get("clock", [600000, 0])[0], scenario.get("clock", [600000, 0])[0]
        self.inc = scenario.get("clock", [600000, 0])[1]
        self.started = False

    def player_color(self):
        return self.scenario.get("color", "white")

    def player_to_move(self):
        white_to_move = len(self.moves) % 2 == 0
        return white_to_move == (self.player_color() == "white")

    def state(self):
        s = {"type": "gameState", "moves": " ".join(self.moves), "wtime": self.wtime,
             "btime": self.btime, "winc": self.inc, "binc": self.inc, "status": self.status}
        if self.winner:
            s["winner"] = self.winner
        return s

    def full(self):
        me = {"id": self.scenario["username"].lower(), "name": self.scenario["username"], "rating": 1500}
        them = {"id": self.scenario["opponent"].lower(), "name": self.scenario["opponent"], "rating": 1500}
        white, black = (me, them) if self.player_color() == "white" else (them, me)
        return {"type": "gameFull", "id": self.id, "rated": False, "variant": {"key": "standard"},
                "clock": {"initial": self.wtime, "increment": self.inc}, "speed": "rapid",
                "white": white, "black": black, "initialFen": "startpos", "state": self.state()}

    def send(self, line):
        for q in list(self.streams):
            q.put(line)

    def finish_if_played(self):
        if len(self.moves) >= len(self.scenario["line"]) and self.status in STARTED:
            end = self.scenario.get("end", {"status": "draw"})
            self.status = end["status"]
            self.winner = end.get("winner")
            self.send(self.state())
            self.close_streams()
            return True
        return False

    def close_streams(self):
        for q in list(self.streams):
            q.put(None)

    def play_opponent(self):
        """Plays the opponent's scripted moves while it is the opponent's turn."""
        with self.lock:
            if self.status not in STARTED or self.player_to_move():
                return
            if self.finish_if_played():
                return
            ply = len(self.moves)
        delay = self.scenario.get("slow_plies", {}).get(str(ply), self.scenario.get("reply_delay_ms", 100))
        time.sleep(delay / 1000.0)
        with self.lock:
            if self.status not in STARTED or len(self.moves) != ply:
                return
            self.moves.append(self.scenario["line"][ply])
            if self.player_color() == "white":
                self.btime -= delay
            else:
                self.wtime -= delay
            self.send(self.state())
            self.finish_if_played()

    def start(self, server):
        with self.lock:
            if self.started:
                return
            self.started = True
        server.send_event({"type": "gameStart", "game": {
            "gameId": self.id, "fullId": self.id + "abcd", "color": self.player_color(),
            "fen": "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
            "isMyTurn": self.player_color() == "white", "lastMove": "",
            "opponent": {"id": self.scenario["opponent"].lower(), "username": self.scenario["opponent"],
                         "rating": 1500},
            "rated": False, "speed": "rapid", "secondsLeft": self.wtime // 1000}})
        threading.Thread(target=self.play_opponent, daemon=True).start()

    def player_move(self, uci):
        with self.lock:
            if self.status not in STARTED or not self.player_to_move():
                return 400, {"error": "Not your turn, or game already over"}
            ply = len(self.moves)
            if ply >= len(self.scenario["line"]) or self.scenario["line"][ply] != uci:
                return 400, {"error": "Illegal move: " + uci}
            self.moves.append(uci)
            drop = self.scenario.get("drop_after_ply", 0)
            if drop and len(self.moves) == drop and not self.dropped:
                self.dropped = True
                self.close_streams()
            else:
                self.send(self.state())
            if not self.finish_if_played():
                threading.Thread(target=self.play_opponent, daemon=True).start()
            return 200, {"ok": True}

    def end_by(self, status, winner):
        with self.lock:
            if self.status not in STARTED:
                return 400, {"error": "The game is over"}
            self.status = status
            self.winner = winner
            self.send(self.state())
            self.close_streams()
            return 200, {"ok": True}


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, scenario, log_path):
        super().__init__(("127.0.0.1", 0), Handler)
        self.scenario = scenario
        self.game = Game(scenario)
        self.log_path = log_path
        self.log_lock = threading.Lock()
        self.event_streams = []
        self.limited = set(scenario.get("rate_limited", []))

    def log(self, line):
        with self.log_lock:
            with open(self.log_path, "a", encoding="utf-8") as f:
                f.write("%.3f %s\n" % (time.monotonic(), line))

    def send_event(self, event):
        for q in list(self.event_streams):
            q.put(event)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def answer(self, status, body):
        self.server.log("%s %s %d" % (self.command, self.path, status))
        data = (json.dumps(body) + "\n").encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def authorised(self):
        if self.headers.get("Authorization", "") != "Bearer " + self.server.scenario["token"]:
            self.answer(401, {"error": "No such token"})
            return False
        if self.path in self.server.limited:
            self.server.limited.discard(self.path)
            self.answer(429, {"error": "Too many requests. Try again later."})
            return False
        return True

    def stream(self, q, first):
        self.server.log("%s %s 200" % (self.command, self.path))
        self.send_response(200)
        self.send_header("Content-Type", "application/x-ndjson")
        self.end_headers()
        try:
            for line in first:
                self.wfile.write((json.dumps(line) + "\n").encode())
            self.wfile.flush()
            while True:
                try:
                    item = q.get(timeout=2)
                except queue.Empty:
                    self.wfile.write(b"\n")
                    self.wfile.flush()
                    continue
                if item is None:
                    return
                self.wfile.write((json.dumps(item) + "\n").encode())
                self.wfile.flush()
        except (BrokenPipeError, ConnectionResetError):
            return

    def form(self):
        length = int(self.headers.get("Content-Length", "0") or 0)
        return self.rfile.read(length).decode() if length else ""

    def do_GET(self):
        if not self.authorised():
            return
        s = self.server
        game = s.game
        if self.path == "/api/account":
            self.answer(200, {"id": s.scenario["username"].lower(), "username": s.scenario["username"]})
        elif self.path == "/api/stream/event":
            q = queue.Queue()
            s.event_streams.append(q)
            first = []
            if s.scenario.get("challenge_from"):
                first.append({"type": "challenge", "challenge": {
                    "id": "desafio1", "status": "created",
                    "challenger": {"id": s.scenario["challenge_from"].lower(), "name": s.scenario["challenge_from"]},
                    "destUser": {"id": s.scenario["username"].lower(), "name": s.scenario["username"]},
                    "rated": False, "color": "random",
                    "timeControl": {"type": "clock", "limit": 600, "increment": 5, "show": "10+5"}}})
            try:
                self.stream(q, first)
            finally:
                s.event_streams.remove(q)
        elif self.path == "/api/board/game/stream/" + game.id:
            q = queue.Queue()
            with game.lock:
                game.streams.append(q)
                first = [game.full()]
                over = game.status not in STARTED
            if over:
                q.put(None)
            try:
                self.stream(q, first)
            finally:
                game.streams.remove(q)
            threading.Thread(target=game.play_opponent, daemon=True).start()
        else:
            self.answer(404, {"error": "Not found"})

    def do_POST(self):
        self.form()
        if not self.authorised():
            return
        s = self.server
        game = s.game
        prefix = "/api/board/game/" + game.id + "/"
        me = s.scenario.get("color", "white")
        them = "black" if me == "white" else "white"
        if self.path == "/api/board/seek":
            game.start(s)
            self.answer(200, {})
        elif self.path == "/api/challenge/ai":
            game.start(s)
            self.answer(201, {"id": game.id, "variant": {"key": "standard"}, "status": {"name": "started"}})
        elif self.path == "/api/challenge/desafio1/accept":
            game.start(s)
            self.answer(200, {"ok": True})
        elif self.path == "/api/challenge/desafio1/decline":
            self.answer(200, {"ok": True})
        elif self.path.startswith("/api/challenge/"):
            name = self.path[len("/api/challenge/"):]
            if name.lower() != s.scenario["opponent"].lower():
                self.answer(404, {"error": "No such user"})
                return
            self.answer(200, {"id": "desafio2", "status": "created"})
            game.start(s)
        elif self.path.startswith(prefix + "move/"):
            self.answer(*game.player_move(self.path[len(prefix + "move/"):]))
        elif self.path == prefix + "resign":
            self.answer(*game.end_by("resign", them))
        elif self.path == prefix + "abort":
            self.answer(*game.end_by("aborted", None))
        elif self.path == prefix + "draw/yes":
            self.answer(*game.end_by("draw", None))
        elif self.path == prefix + "draw/no":
            self.answer(200, {"ok": True})
        elif self.path == prefix + "claim-victory":
            self.answer(400, {"error": "The opponent is still here"})
        else:
            self.answer(404, {"error": "Not found"})


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        scenario = json.load(f)
    server = Server(scenario, sys.argv[3])
    with open(sys.argv[2] + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    import os
    os.replace(sys.argv[2] + ".tmp", sys.argv[2])
    threading.Timer(scenario.get("lifetime_s", 120), server.shutdown).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
