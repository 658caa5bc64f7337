// The chess texts both voices are checked on: every square a1-h8, every move
// of the fool's mate, promotions to each piece (Portuguese and English
// letters) and moves inside game phrases.
#pragma once

#include <string>
#include <vector>

namespace chess_texts {

inline std::vector<std::string> all() {
  std::vector<std::string> texts;
  for (char file = 'a'; file <= 'h'; ++file)
    for (char rank = '1'; rank <= '8'; ++rank) texts.push_back({file, rank});
  for (const char* t : {"f2f3", "e7e5", "g2g4", "d8h4", "e7e8d", "a2a1t", "b7b8c", "h2h1b", "f7f8Q",
                        "e2-e4", "Peão e2 e4", "Meu lance: e7e5"})
    texts.push_back(t);
  return texts;
}

}  // namespace chess_texts
