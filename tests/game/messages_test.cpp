// Message catalogue: the table byte for byte, lookup rules, the piece keys,
// and what announce and say_message write and speak (through a recorder).
#include "game/messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/game/speech_recorder.h"

using game_test::record_speech;
using game_test::recorder;

namespace {

// Converts readable UTF-8 text (characters up to U+00FF only) to the
// single-byte Windows-1252 form the catalogue holds.
std::string cp1252(const char* utf8) {
  std::string out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p != 0; ++p) {
    if (*p < 0x80) {
      out += static_cast<char>(*p);
    } else {
      EXPECT_TRUE(*p == 0xC2 || *p == 0xC3) << "character beyond U+00FF in " << utf8;
      out += static_cast<char>(((*p & 0x1F) << 6) | (p[1] & 0x3F));
      ++p;
    }
  }
  return out;
}

struct expected_message {
  const char* key;
  const char* text;  // UTF-8
};

// The catalogue as the player reads it, in lookup order.
const expected_message expected_catalogue[] = {
    {"XDINIC", "Quadrivel - QUERNAL - "},
    {"XDAPTF9", "Aperte F9 para acionar o menu."},
    {"XDFIM", "Foi um prazer.  Compartilhe e disfrute!"},
    {"XDTOMA", "Toma "},
    {"XDCHKPRE", "0-1 {Pretas: checkmate}"},
    {"XDCHKBRA", "1-0 {Brancas: checkmate}"},
    {"XDEMPATE", "Jogo terminado em empate"},
    {"XDEMPATR", "Empate provocado por repetição"},
    {"XDREGR50", "Empate pela regra dos cinqüenta movimentos"},
    {"XDUSESET", "Use as setas para opções"},
    {"XDMENUT", "  T - Informar tempo de jogo"},
    {"XDMENUU", "  U - desfazer última jogada"},
    {"XDMENUH", "  H - histórico"},
    {"XDMENUC", "  C - configurar"},
    {"XDMENUN", "  N - novo jogo"},
    {"XDMENUG", "  G - grava jogo"},
    {"XDMENUR", "  R - recupera jogo"},
    {"XDMENUP", "  P - pausa jogadas do computador"},
    {"XDMENUJ", "  J - inicia jogadas do computador"},
    {"XDMENUD", "  D - cria arquivo para debug"},
    {"XDMNESC", "  ESC - termina o jogo"},
    {"XDILEGAL", "Movimento ilegal."},
    {"XDNOTCOO", "Use a notação de coordenadas."},
    {"XDEXEMPL", "Exemplo: d2d4, ou numa promoção f7f8Q."},
    {"XDSEGUND", " segundos."},
    {"XDOK", "Ok"},
    {"XDTMPMAX", "Tempo máximo da partida (minutos): "},
    {"XDNIVEL", "Nível da pesquisa (entre 5 e 32)"},
    {"XDTMPINA", "Versão beta: temporização inativa"},
    {"XDCNFFIM", "Confirma fim? "},
    {"XDPAUSAD", "Máquina de jogo pausada."},
    {"XDLIGAD", "Máquina de jogo ligada."},
    {"XDOPINV", "Opção inválida, aperte F9 para menu"},
    {"XDBRANCS", "Brancas"},
    {"XDPRETAS", "Pretas"},
    {"XDJOGAM", " jogam"},
    {"XDOPINF9", "Opção inválida, aperte F9 para menu"},
    {"XDSEMJOG", "não existem jogadas legais"},
    {"XDMEUJOG", "Meu jogo: "},
    {"XDCHEQUE", "Cheque"},
    {"XDDESIST", "Desistiu..."},
    {"XDNOMSVX", "Qual o nome do arquivo .svx? "},
    {"XDERRGRV", "Erro ao gravar"},
    {"XDERRLEI", "Erro ao ler"},
    {"XDDESGRV", "Deseja gravar para futuro estudo? "},
    {"XDNOMXAD", "Qual o nome do arquivo .xad? "},
    {"XDCRIDBG", "Criando arquivo para debug"},
    {"XDDBGFIM", "Debug finalizado"},
    {"XDPEAO", "Peão"},
    {"XDCAVALO", "Cavalo"},
    {"XDBISPO", "Bispo"},
    {"XDDAMA", "Dama"},
    {"XDREI", "Rei"},
    {"XDBRANCA", "Branca"},
    {"XDNEGRA", "Negra"},
    {"XDBRANCO", "Branco"},
    {"XDNEGRO", "Negro"},
    {"XDTORRE", "Torre"},
    {"XDUSELER", "Use as setas para ler"},
    {"XDLIMITE", "Limite de lances atingido: empate."},
    {"XDVALINV", "Valor fora dos limites; mantido."},
    {"XDGRAVOK", "Jogo gravado: "},
    {"XDRESTOK", "Jogo restaurado: "},
    {"XDPGNLAN", "Parou no lance "},
    {"XDPGNLIN", "Arquivo PGN com erro na linha "},
    {"XDFENCOP", "Posição FEN copiada para a área de transferência."},
    {"XDADVERS", "Adversário (clássico, iniciante, clube, forte, mestre): "},
    {"XDADVFAL", "O adversário externo falhou; o motor interno continua a partida."},
    {"XDROQPEQ", "roque pequeno"},
    {"XDROQGRD", "roque grande"},
    {"XDPROMOV", "promove a "},
    {"XDDICA", "Lance: e2e4. Ajuda: F11."},
    {"XDSEMLAN", "Nenhum lance ainda."},
    {"XDQCASA", "Qual casa? "},
    {"XDQLINHA", "Qual fileira, coluna ou casa? "},
    {"XDCASINV", "casa inválida"},
    {"XDVAZIA", "vazia"},
    {"XDVAZ1", "uma vazia"},
    {"XDVAZ2", "duas vazias"},
    {"XDVAZ3", "três vazias"},
    {"XDVAZ4", "quatro vazias"},
    {"XDVAZ5", "cinco vazias"},
    {"XDVAZ6", "seis vazias"},
    {"XDVAZ7", "sete vazias"},
    {"XDVAZ8", "oito vazias"},
    {"XDATACB", "atacada pelas Brancas: "},
    {"XDATACP", "atacada pelas Pretas: "},
    {"XDNINGUE", "ninguém"},
    {"XDSEMMOV", "sem lances legais"},
    {"XDLANCES", "lances: "},
    {"XDPEOES", "Peões"},
    {"XDCAVALS", "Cavalos"},
    {"XDBISPOS", "Bispos"},
    {"XDTORRES", "Torres"},
    {"XDDAMAS", "Damas"},
    {"XDEM", " em "},
    {"XDE", " e "},
    {"XDPONTOS", " pontos"},
    {"XDIGUAL", "material igual"},
    {"XDFAVORB", "vantagem das Brancas: "},
    {"XDFAVORP", "vantagem das Pretas: "},
    {"XDUSARAM", " usaram "},
    {"XDMINUTS", " minutos e "},
    {"XDSEGS", " segundos"},
    {"XDAJUDA", "Ajuda: use as setas para ler"},
    {"XDKLANCE", "Lance: e2e4, e2-e4 ou Cf3; uma letra: comando do menu"},
    {"XDKF1", "F1 ou F9: menu do jogo"},
    {"XDKF2", "F2: o último lance"},
    {"XDKSF2", "Shift+F2: os dez últimos lances"},
    {"XDKF3", "F3: minhas peças"},
    {"XDKSF3", "Shift+F3: as peças do adversário"},
    {"XDKF4", "F4: material"},
    {"XDKSF4", "Shift+F4: relógio"},
    {"XDKF5", "F5: quem ataca uma casa"},
    {"XDKF6", "F6: lances da peça de uma casa"},
    {"XDKF7", "F7: ler fileira, coluna ou diagonais"},
    {"XDKF8", "F8: hora"},
    {"XDKCF8", "Ctrl+F8: data"},
    {"XDKF11", "F11: esta ajuda"},
    {"XDKSETAS", "Setas: cursor do tabuleiro; Enter escolhe a casa; Backspace desfaz; Esc desiste"},
    {"XDKDEL", "Delete: limpa a tela"},
    {"XDKESC", "Esc: termina o jogo"},
    {"XDAMBIG", "Qual lance: "},
    {"XDOU", " ou "},
    {"XDTELAPQ", "Terminal menor que 80x25: tela cortada."},
};

TEST(Catalogue, TableByteForByte) {
  ASSERT_EQ(std::size(expected_catalogue), static_cast<size_t>(game::message_count));
  for (int i = 0; i < game::message_count; ++i) {
    const expected_message& m = expected_catalogue[i];
    EXPECT_STREQ(game::messages[i].key, m.key) << "entry " << i;
    EXPECT_EQ(std::string(game::messages[i].text), cp1252(m.text)) << m.key;
    EXPECT_EQ(game::message_text(m.key), cp1252(m.text)) << m.key;
  }
  // The accented letters are single Windows-1252 bytes.
  EXPECT_EQ(game::message_text("XDPEAO"), "Pe\xE3o");
  EXPECT_EQ(game::message_text("XDREGR50"),
            "Empate pela regra dos cinq\xFC"
            "enta movimentos");
  EXPECT_EQ(game::message_text("XDUSESET"),
            "Use as setas para op\xE7\xF5"
            "es");
}

TEST(Catalogue, KeysAreDistinct) {
  for (int i = 0; i < game::message_count; ++i) {
    for (int j = i + 1; j < game::message_count; ++j) {
      EXPECT_STRNE(game::messages[i].key, game::messages[j].key);
    }
  }
  EXPECT_EQ(game::message_text("XDOPINV"), game::message_text("XDOPINF9"));
}

TEST(Catalogue, LookupRules) {
  struct lookup_case {
    std::string key;
    std::string text;
  };
  const lookup_case cases[] = {
      {"XDCHEQUE", "Cheque"},
      {"xdcheque", "xdcheque"},    // keys match case included
      {"XDCHEQUE ", "XDCHEQUE "},  // and whole
      {"XDCHEQ", "XDCHEQ"},
      {"Pe\xE3o", "Pe\xE3o"},  // a piece word passed on as a key
      {"", ""},                // the empty square
      {"XDTORRE", "Torre"},
      {std::string("XDOK\0X", 6), std::string("XDOK\0X", 6)},
  };
  for (const lookup_case& c : cases) EXPECT_EQ(game::message_text(c.key), c.text) << c.key;
}

TEST(Catalogue, PieceKeys) {
  const char* const expected[7] = {"XDPEAO", "XDCAVALO", "XDBISPO", "XDTORRE",
                                   "XDDAMA", "XDREI",    ""};
  for (int piece = 0; piece < 7; ++piece) {
    EXPECT_STREQ(game::piece_message_keys[piece], expected[piece]);
    EXPECT_LE(std::strlen(game::piece_message_keys[piece]), 8u);
  }
  EXPECT_EQ(game::message_text(game::piece_message_keys[3]), "Torre");
  EXPECT_EQ(game::message_text(game::piece_message_keys[6]), "");
}

using events = std::vector<std::string>;

TEST(Announce, WritesThenSpeaks) {
  struct announce_case {
    const char* what;
    std::string key;
    int n;
    std::set<std::string> sounds;  // recorded sounds present
    events heard;
  };
  const announce_case cases[] = {
      {"no line end: the move text follows on the same line",
       "XDMEUJOG",
       0,
       {},
       {"write:Meu jogo: ", "exists:XDMEUJOG", "text:Meu jogo: "}},
      {"a recorded sound replaces the synthesized text",
       "XDCHEQUE",
       1,
       {"XDCHEQUE"},
       {"write:Cheque\r\n", "exists:XDCHEQUE", "sound:XDCHEQUE"}},
      {"two line ends", "XDOK", 2, {}, {"write:Ok\r\n\r\n", "exists:XDOK", "text:Ok"}},
      {"n < 0 speaks without writing", "XDOK", -1, {}, {"exists:XDOK", "text:Ok"}},
      {"the empty key writes and speaks nothing", "", 0, {""}, {}},
      {"the empty key still ends the line", "", 1, {}, {"write:\r\n"}},
      {"an unknown key is written and spoken as itself",
       "XDNADA",
       1,
       {},
       {"write:XDNADA\r\n", "exists:XDNADA", "text:XDNADA"}},
      {"a piece word is looked up as a sound under its own name",
       "Pe\xE3o",
       0,
       {"Pe\xE3o"},
       {"write:Pe\xE3o", "exists:Pe\xE3o", "sound:Pe\xE3o"}},
      {"a sound for another key is not used",
       "XDTOMA",
       0,
       {"XDCHEQUE"},
       {"write:Toma ", "exists:XDTOMA", "text:Toma "}},
  };
  for (const announce_case& c : cases) {
    record_speech(c.sounds);
    game::announce(c.key, c.n);
    EXPECT_EQ(recorder().events, c.heard) << c.what;
  }
}

TEST(Announce, SayMessageWritesNothing) {
  record_speech({"XDREI"});
  game::say_message("XDREI");
  game::say_message("XDBRANCA");
  game::say_message("");
  game::say_message("a1");
  EXPECT_EQ(recorder().events, (events{"exists:XDREI", "sound:XDREI", "exists:XDBRANCA",
                                       "text:Branca", "exists:a1", "text:a1"}));
}

TEST(Announce, MissingHooksAreSkipped) {
  const game::speech_hooks saved = game::current_speech_hooks();
  record_speech();
  game::set_speech_hooks({game_test::record_write, nullptr, nullptr, game_test::record_text});
  game::announce("XDCHEQUE", 1);
  game::say_message("XDREI");
  game::set_speech_hooks({nullptr, nullptr, nullptr, nullptr});
  game::announce("XDCHEQUE", 1);
  EXPECT_EQ(recorder().events, (events{"write:Cheque\r\n", "text:Cheque", "text:Rei"}));
  game::set_speech_hooks(saved);
}

}  // namespace
