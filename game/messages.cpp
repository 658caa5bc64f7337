// Message catalogue and announcements (see messages.h). The texts are
// Windows-1252 bytes; characters beyond ASCII are written as \x escapes.
#include "game/messages.h"

#include <cstdio>

namespace game {

const message_entry messages[message_count] = {
    {"XDINIC", "Quadrivel - QUERNAL - "},
    {"XDAPTF9", "Aperte F9 para acionar o menu."},
    {"XDFIM", "Foi um prazer.  Compartilhe e disfrute!"},
    {"XDTOMA", "Toma "},
    {"XDCHKPRE", "0-1 {Pretas: checkmate}"},
    {"XDCHKBRA", "1-0 {Brancas: checkmate}"},
    {"XDEMPATE", "Jogo terminado em empate"},
    {"XDEMPATR", "Empate provocado por repeti\xE7\xE3o"},
    {"XDREGR50",
     "Empate pela regra dos cinq\xFC"
     "enta movimentos"},
    {"XDUSESET",
     "Use as setas para op\xE7\xF5"
     "es"},
    {"XDMENUT", "  T - Informar tempo de jogo"},
    {"XDMENUU", "  U - desfazer \xFAltima jogada"},
    {"XDMENUH", "  H - hist\xF3rico"},
    {"XDMENUC", "  C - configurar"},
    {"XDMENUN", "  N - novo jogo"},
    {"XDMENUG", "  G - grava jogo"},
    {"XDMENUR", "  R - recupera jogo"},
    {"XDMENUP", "  P - pausa jogadas do computador"},
    {"XDMENUJ", "  J - inicia jogadas do computador"},
    {"XDMENUD", "  D - cria arquivo para debug"},
    {"XDMNESC", "  ESC - termina o jogo"},
    {"XDILEGAL", "Movimento ilegal."},
    {"XDNOTCOO", "Use a nota\xE7\xE3o de coordenadas."},
    {"XDEXEMPL", "Exemplo: d2d4, ou numa promo\xE7\xE3o f7f8Q."},
    {"XDSEGUND", " segundos."},
    {"XDOK", "Ok"},
    {"XDTMPMAX", "Tempo m\xE1ximo da partida (minutos): "},
    {"XDNIVEL", "N\xEDvel da pesquisa (entre 5 e 32)"},
    {"XDTMPINA", "Vers\xE3o beta: temporiza\xE7\xE3o inativa"},
    {"XDCNFFIM", "Confirma fim? "},
    {"XDPAUSAD", "M\xE1quina de jogo pausada."},
    {"XDLIGAD", "M\xE1quina de jogo ligada."},
    {"XDOPINV", "Op\xE7\xE3o inv\xE1lida, aperte F9 para menu"},
    {"XDBRANCS", "Brancas"},
    {"XDPRETAS", "Pretas"},
    {"XDJOGAM", " jogam"},
    {"XDOPINF9", "Op\xE7\xE3o inv\xE1lida, aperte F9 para menu"},
    {"XDSEMJOG", "n\xE3o existem jogadas legais"},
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
    {"XDPEAO", "Pe\xE3o"},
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
    {"XDFENCOP", "Posi\xE7\xE3o FEN copiada para a \xE1rea de transfer\xEAncia."},
    {"XDADVERS", "Advers\xE1rio (cl\xE1ssico, iniciante, clube, forte, mestre): "},
    {"XDADVFAL", "O advers\xE1rio externo falhou; o motor interno continua a partida."},
    {"XDROQPEQ", "roque pequeno"},
    {"XDROQGRD", "roque grande"},
    {"XDPROMOV", "promove a "},
    {"XDDICA", "Lance: e2e4. Ajuda: F11."},
    {"XDSEMLAN", "Nenhum lance ainda."},
    {"XDQCASA", "Qual casa? "},
    {"XDQLINHA", "Qual fileira, coluna ou casa? "},
    {"XDCASINV", "casa inv\xE1lida"},
    {"XDVAZIA", "vazia"},
    {"XDVAZ1", "uma vazia"},
    {"XDVAZ2", "duas vazias"},
    {"XDVAZ3", "tr\xEAs vazias"},
    {"XDVAZ4", "quatro vazias"},
    {"XDVAZ5", "cinco vazias"},
    {"XDVAZ6", "seis vazias"},
    {"XDVAZ7", "sete vazias"},
    {"XDVAZ8", "oito vazias"},
    {"XDATACB", "atacada pelas Brancas: "},
    {"XDATACP", "atacada pelas Pretas: "},
    {"XDNINGUE", "ningu\xE9m"},
    {"XDSEMMOV", "sem lances legais"},
    {"XDLANCES", "lances: "},
    {"XDPEOES",
     "Pe\xF5"
     "es"},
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
    {"XDKF2", "F2: o \xFAltimo lance"},
    {"XDKSF2", "Shift+F2: os dez \xFAltimos lances"},
    {"XDKF3",
     "F3: minhas pe\xE7"
     "as"},
    {"XDKSF3",
     "Shift+F3: as pe\xE7"
     "as do advers\xE1rio"},
    {"XDKF4", "F4: material"},
    {"XDKSF4", "Shift+F4: rel\xF3gio"},
    {"XDKF5", "F5: quem ataca uma casa"},
    {"XDKF6",
     "F6: lances da pe\xE7"
     "a de uma casa"},
    {"XDKF7", "F7: ler fileira, coluna ou diagonais"},
    {"XDKF8", "F8: hora"},
    {"XDKCF8", "Ctrl+F8: data"},
    {"XDKF11", "F11: esta ajuda"},
    {"XDKSETAS",
     "Setas: cursor do tabuleiro; Enter escolhe a casa; Backspace desfaz; Esc fecha o cursor"},
    {"XDKDEL", "Delete: limpa a tela"},
    {"XDKESC", "Esc: termina o jogo"},
    {"XDAMBIG", "Qual lance: "},
    {"XDOU", " ou "},
    {"XDTELAPQ", "Terminal menor que 80x25: tela cortada."},
    {"XDLUPAON", "Lupa ligada"},
    {"XDLUPAOF", "Lupa desligada"},
    {"XDLUPANA", "A lupa s\xF3 existe na janela, n\xE3o no terminal"},
    {"XDKCF4", "Ctrl+F4 e um n\xFAmero de 1 a 5: velocidade da fala"},
    {"XDKCF12", "Ctrl+F12: enquanto o computador pensa, ele joga j\xE1"},
    {"XDNAOPEN", "O computador n\xE3o est\xE1 pensando agora."},
    {"XDAGORA", "Agora: "},
    {"XDMINLAN", " minutos por lance, n\xEDvel "},
    {"XDTMPLAN", "Tempo m\xE1ximo por lance (minutos): "},
    {"XDRESPIN",
     "Responda com o n\xFAmero do lance ou a casa de onde a pe\xE7"
     "a sai."},
    {"XDCRAVAD",
     "A pe\xE7"
     "a est\xE1 cravada."},
    {"XDREIXEQ", "O rei ficaria em xeque."},
    {"XDEMXEQ", "O rei est\xE1 em xeque e o lance n\xE3o o defende."},
    {"XDNENHUM",
     "Nenhuma pe\xE7"
     "a pode ir para "},
    {"XDSEMPEC",
     "N\xE3o h\xE1 pe\xE7"
     "a em "},
    {"XDNAOSUA",
     "Essa pe\xE7"
     "a n\xE3o \xE9 sua."},
    {"XDNAOVAI",
     "Essa pe\xE7"
     "a n\xE3o pode ir para "},
    {"XDSEMROQ", "O roque n\xE3o \xE9 poss\xEDvel agora."},
    {"XDCNFNOV", "Abandona a partida em curso? "},
    {"XDNOVAPA", "Nova partida? "},
    {"XDCONTIN", "A partida continua."},
    {"XDCOMPBR", "O computador joga com as brancas."},
    {"XDCOMPPR", "O computador joga com as pretas."},
    {"XDCOMPPA", "O computador est\xE1 em pausa; a letra J o faz jogar."},
    {"XDARQFAL", "Arquivo n\xE3o encontrado."},
    {"XDARQVAZ", "O arquivo est\xE1 vazio."},
    {"XDNAOPGN", "O arquivo n\xE3o est\xE1 no formato PGN."},
    {"XDXMATEB", "Xeque-mate. As brancas vencem."},
    {"XDXMATEP", "Xeque-mate. As pretas vencem."},
    {"XDAFOGAD", "Empate por afogamento."},
    {"XDENPASS", " en passant"},
    {"XDCURFEC", "Cursor fechado."},
    {"XDSEFOSB", "Se fosse a vez das Brancas: "},
    {"XDSEFOSP", "Se fosse a vez das Pretas: "},
    {"XDKSF11", "Shift+F11: escolhe a voz"},
    {"XDKCTRLF", "Ctrl+F: copia a posi\xE7\xE3o FEN"},
    {"XDVZPGM",
     "A voz portuguesa n\xE3o p\xF4"
     "de come\xE7"
     "ar: falta o programa mbrola. Usando a voz embutida."},
    {"XDVZDAD",
     "A voz portuguesa n\xE3o p\xF4"
     "de come\xE7"
     "ar: faltam os dados da voz. Usando a voz embutida."},
    {"XDVZFAL",
     "A voz portuguesa n\xE3o p\xF4"
     "de come\xE7"
     "ar: o programa mbrola falhou. Usando a voz embutida."},
    {"XDVZSPD",
     "O Speech Dispatcher n\xE3o p\xF4"
     "de come\xE7"
     "ar: nenhum speech-dispatcher est\xE1 rodando. Usando a voz embutida."},
    {"XDVZESP",
     "O eSpeak NG n\xE3o p\xF4"
     "de come\xE7"
     "ar: falta o espeak-ng ou a sua voz em portugu\xEAs. Usando a voz embutida."},
    {"XDADVAUS", "n\xE3o foi encontrado; o motor interno joga esta partida."},
    {"XDADVINI",
     "n\xE3o p\xF4"
     "de ser iniciado; o motor interno joga esta partida."},
    {"XDADVUCI", "n\xE3o respondeu como um programa de xadrez; o motor interno joga esta partida."},
    {"XDADVSIL", "n\xE3o respondeu a tempo; o motor interno joga esta partida."},
    {"XDADVPAR", "parou de funcionar; o motor interno joga esta partida."},
    {"XDADVSEM", "n\xE3o deu nenhum lance; o motor interno joga esta partida."},
    {"XDADVILE", "deu um lance ilegal; o motor interno joga esta partida."},
    {"XDADVESC", "Escolha o advers\xE1rio:"},
    {"XDADVNIV",
     "Advers\xE1rio (novato, iniciante, aprendiz, cl\xE1ssico, clube, forte, mestre; "
     "Shift+F12 lista): "},
    {"XDADVOK", "Advers\xE1rio escolhido."},
    {"XDADVNGR", "O advers\xE1rio muda agora, mas a escolha n\xE3o foi gravada."},
    {"XDKSF12", "Shift+F12: escolhe o advers\xE1rio"},
};

const char* const piece_message_keys[7] = {"XDPEAO", "XDCAVALO", "XDBISPO", "XDTORRE",
                                           "XDDAMA", "XDREI",    ""};

namespace {

void write_standard_output(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// The module's state: where announcements go.
struct catalogue_state {
  speech_hooks hooks;  // set by the game's start-up
};

catalogue_state& module() {
  static catalogue_state s{{write_standard_output, nullptr, nullptr, nullptr}};
  return s;
}

void write(std::string_view text) {
  if (module().hooks.write_text != nullptr) module().hooks.write_text(text);
}

// Writes the text followed by n line ends; nothing when n < 0.
void write_lines(std::string_view text, int n) {
  if (n < 0) return;
  std::string out(text);
  for (int i = 0; i < n; ++i) out += "\r\n";
  if (!out.empty()) write(out);
}

// Plays the key's recorded sound if there is one, else speaks the text.
void speak(std::string_view key, std::string_view text) {
  const speech_hooks& h = module().hooks;
  if (!key.empty() && h.sound_exists != nullptr && h.sound_exists(key)) {
    if (h.speak_sound != nullptr) h.speak_sound(key);
  } else if (!text.empty() && h.speak_text != nullptr) {
    h.speak_text(text);
  }
}

}  // namespace

std::string message_text(std::string_view key) {
  for (const message_entry& m : messages) {
    if (key == m.key) return m.text;
  }
  return std::string(key);
}

void set_speech_hooks(const speech_hooks& hooks) {
  module().hooks = hooks;
}

const speech_hooks& current_speech_hooks() {
  return module().hooks;
}

void say_message(std::string_view key) {
  speak(key, message_text(key));
}

void announce(std::string_view key, int n) {
  const std::string text = message_text(key);
  write_lines(text, n);
  speak(key, text);
}

void announce_text(std::string_view text, int n) {
  write_lines(text, n);
  speak("", text);
}

const char* spoken_result_key(std::string_view key) {
  for (const result_words& r : spoken_results) {
    if (key == r.shown) return r.spoken;
  }
  return nullptr;
}

void announce_result(std::string_view key, int n) {
  const char* spoken = spoken_result_key(key);
  if (spoken == nullptr) {
    announce(key, n);
    return;
  }
  write_lines(message_text(key), n);
  say_message(spoken);
}

void write_only(std::string_view text) {
  if (!text.empty()) write(text);
}

}  // namespace game
