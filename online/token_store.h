// token_store: the player's lichess token, kept in the user's configuration
// folder as "lichess-token" ($XDG_CONFIG_HOME/talvek/lichess-token), readable
// and writable by the player alone (mode 0600). The token is a secret: this
// module never writes it anywhere else, and neither may its callers (no log,
// no screen, no speech).
#pragma once

#include <string>
#include <string_view>

namespace online {

// The token file's path.
std::string token_path();

// A token as typed or pasted: blanks and line ends around it removed. Empty
// when what is left is no token (empty, longer than 200 characters, or
// holding a blank or a control character).
std::string clean_token(std::string_view text);

// Writes the token (cleaned) with mode 0600, making the folder when it is
// missing; false with the reason (Portuguese, Windows-1252) when it cannot.
bool save_token(std::string_view token, std::string& why);

// The stored token, or empty when there is none (or it is no token).
std::string load_token();

// Removes the token file (a refused token is forgotten).
void forget_token();

// Reads a token from a file the player names (--lichess-token-file); empty
// with the reason (Portuguese, Windows-1252) when it cannot.
std::string read_token_file(const std::string& path, std::string& why);

}  // namespace online
