// The whole front end with the shipped Brazilian data: every message of the
// game's catalogue, the six pieces and the 64 squares (as the board cursor
// says them: the letter's name and the digit's name) must come out as the
// reviewed phonemes of golden/catalogue.txt. The golden file is read by a
// person; regenerate it with TORVELIN_UPDATE_GOLDEN=1 and review the diff.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/tts/tts_test_util.h"
#include "tts/uttsExcessoes.h"
#include "tts/uttsInic.h"
#include "tts/uttsPortug.h"
#include "tts/uttsPreproc.h"
#include "tts/uttsProsodia.h"

using namespace tts_test;

namespace {

// The texts of the game's message catalogue, the pieces and colours.
const char* const kMessages[] = {
    "Quadrivel - QUERNAL - ",
    "Aperte F9 para acionar o menu.",
    "Foi um prazer.  Compartilhe e disfrute!",
    "Toma ",
    "0-1 {Pretas: checkmate}",
    "1-0 {Brancas: checkmate}",
    "Jogo terminado em empate",
    "Empate provocado por repetição",
    "Empate pela regra dos cinqüenta movimentos",
    "Use as setas para opções",
    "  T - Informar tempo de jogo",
    "  U - desfazer última jogada",
    "  H - histórico",
    "  C - configurar",
    "  N - novo jogo",
    "  G - grava jogo",
    "  R - recupera jogo",
    "  P - pausa jogadas do computador",
    "  J - inicia jogadas do computador",
    "  D - cria arquivo para debug",
    "  ESC - termina o jogo",
    "Movimento ilegal.",
    "Use a notação de coordenadas.",
    "Exemplo: d2d4, ou numa promoção f7f8Q.",
    " segundos.",
    "Ok",
    "Tempo máximo da partida (minutos): ",
    "Nível da pesquisa (entre 5 e 32)",
    "Versão beta: temporização inativa",
    "Confirma fim? ",
    "Máquina de jogo pausada.",
    "Máquina de jogo ligada.",
    "Opção inválida, aperte F9 para menu",
    "Brancas",
    "Pretas",
    " jogam",
    "não existem jogadas legais",
    "Meu jogo: ",
    "Cheque",
    "Desistiu...",
    "Qual o nome do arquivo .svx? ",
    "Erro ao gravar",
    "Erro ao ler",
    "Deseja gravar para futuro estudo? ",
    "Qual o nome do arquivo .xad? ",
    "Criando arquivo para debug",
    "Debug finalizado",
    "Use as setas para ler",
    "Peão",
    "Cavalo",
    "Bispo",
    "Torre",
    "Dama",
    "Rei",
    "Branca",
    "Negra",
    "Branco",
    "Negro",
};

// The words of the front end's phoneme list, stress marks kept: phonemes of
// a word joined by blanks, words by " | ".
std::string front_end(const std::string& text) {
  auto list =
      tts::words_to_phonemes(tts::assign_patterns(tts::tokenize(tts::normalise_text(text)), true));
  std::string out, word;
  for (const std::string& l : list) {
    if (!l.empty() && l[0] == ';') continue;
    if (l.empty() || l == "__") {
      if (!word.empty()) out += (out.empty() ? "" : " | ") + word;
      word.clear();
      continue;
    }
    word += (word.empty() ? "" : " ") + u8(l);
  }
  if (!word.empty()) out += (out.empty() ? "" : " | ") + word;
  return out;
}

std::vector<std::string> texts() {
  std::vector<std::string> all(std::begin(kMessages), std::end(kMessages));
  for (char file = 'a'; file <= 'h'; ++file) {
    for (char rank = '1'; rank <= '8'; ++rank) {
      all.push_back(u8(tts::symbol_name(file)) + " " + u8(tts::symbol_name(rank)));
    }
  }
  return all;
}

TEST(Catalogue, MessagesPiecesAndSquaresSoundBrazilian) {
  ASSERT_TRUE(tts::rules_load(data_path("portug.nrl")));
  ASSERT_TRUE(tts::exceptions_load(data_path("portug.exc")));
  ASSERT_TRUE(tts::abbreviations_load(data_path("portug.abr")));
  ASSERT_TRUE(tts::prosody_load(data_path("portug.pro")));
  std::string golden = source_path("golden/catalogue.txt");
  if (std::getenv("TORVELIN_UPDATE_GOLDEN")) {
    std::ofstream out(golden);
    out << "# Phonemes of the game's messages, pieces and squares (br4 names; \">\" marks\n"
           "# the stressed phoneme, \"|\" separates words). Reviewed by reading.\n";
    for (const std::string& t : texts())
      out << "\"" << t << "\" => \"" << front_end(cp(t)) << "\"\n";
  }
  auto cases = read_golden("catalogue.txt");
  ASSERT_EQ(cases.size(), texts().size());
  for (const golden_case& c : cases) {
    EXPECT_EQ(front_end(cp(c.input)), c.expected) << "catalogue.txt line " << c.line;
  }
}

}  // namespace
