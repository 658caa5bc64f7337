// Message catalogue and announcements (see messages.h). The texts are
// Windows-1252 bytes; characters beyond ASCII are written as \x escapes.
#include "game/messages.h"

#include <cstdio>

namespace game {

// The catalogue that message_text scans from the start and stops at the first equal key, so an
// entry's position decides which text wins if a key ever appears twice, and keys near the top are
// found sooner. Adjacent string literals are joined by the compiler, so a split entry is one text;
// splitting after a \x escape stops a following hex digit or letter from being read as part of
// that escape.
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
    {"XDMENUA", "  A - analisa a partida"},
    {"XDANSEM", "N\xE3o h\xE1 lances para analisar."},
    {"XDANUM", "A partida tem um s\xF3 lance: n\xE3o h\xE1 com o que comparar."},
    {"XDANFIM", "A partida j\xE1 terminou; analiso os lances jogados."},
    {"XDANINI", "Analisando a partida. Esc interrompe e guarda o que foi feito."},
    {"XDANLAN", "Lance "},
    {"XDANDE", " de "},
    {"XDANINT", "An\xE1lise interrompida; fica o que foi feito."},
    {"XDANFAL", "O programa de an\xE1lise falhou; o motor embutido continua."},
    {"XDPRECIS", "precis\xE3o "},
    {"XDIMPREC", "Imprecis\xE3o"},
    {"XDIMPRES",
     "Imprecis\xF5"
     "es"},
    {"XDERRO", "Erro"},
    {"XDERROS", "Erros"},
    {"XDGRAVE", "Erro grave"},
    {"XDGRAVES", "Erros graves"},
    {"XDANNERR", "nenhum erro"},
    {"XDANMOM", "Momentos decisivos: "},
    {"XDANAJU",
     "Revis\xE3o: setas direita e esquerda andam pelos lances, Home e End v\xE3o ao in\xED"
     "cio e ao fim, Page Down e Page Up aos erros, um n\xFAmero e Enter ao lance, A aprende "
     "com os erros, P guarda os seus erros nos problemas de xadrez, Esc volta ao jogo."},
    {"XDREVINI", "Posi\xE7\xE3o inicial."},
    {"XDANSEMA", "Lance sem an\xE1lise."},
    {"XDMELHOR", "Melhor: "},
    {"XDPERMIT", "Permitia: "},
    {"XDMELLAN", "O melhor lance."},
    {"XDANNUM", "N\xFAmero do lance: "},
    {"XDANLIM", "N\xE3o h\xE1 lance a\xED."},
    {"XDANTEC", "Tecla sem uso na revis\xE3o; F11 diz as teclas."},
    {"XDANVOLT", "Fim da revis\xE3o; de volta ao jogo."},
    {"XDMATE", "xeque-mate"},
    {"XDMATEEM", "mate em "},
    {"XDPARABR", " para as brancas"},
    {"XDPARAPR", " para as pretas"},
    {"XDANIGU", "igual"},
    {"XDBRMELH", "brancas melhor, mais "},
    {"XDPRMELH", "pretas melhor, mais "},
    {"XDMEIOPE", "meio pe\xE3o"},
    {"XDEMEIO", " e meio"},
    {"XDAPRSEM", "Nenhum erro seu para treinar."},
    {"XDAPRGUA", "Erros seus guardados nos problemas de xadrez: "},
    {"XDAPRGER", "Os erros n\xE3o foram guardados: "},
    {"XDAPRJA", "Seus erros j\xE1 estavam nos problemas de xadrez."},
    {"XDAPRINI",
     "Aprender com os erros: ache um lance melhor. H d\xE1 a pe\xE7"
     "a, R d\xE1 a resposta, Enter sem lance termina."},
    {"XDAPROC", "no lugar de "},
    {"XDAPRPED", "Seu lance: "},
    {"XDAPRDIC", "Dica: mova "},
    {"XDAPRACH", "Achou! "},
    {"XDAPRNAO", "N\xE3o \xE9 melhor. Tente de novo, H para dica, R para a resposta."},
    {"XDAPRFIM", "Lances melhores achados: "},
    {"XDMENUO", "  O - jogar online no lichess"},
    {"XDONTOK", "Cole ou digite o seu token do lichess e tecle Enter (Esc desiste): "},
    {"XDONTOKI", "Token inv\xE1lido: ele n\xE3o pode ter espa\xE7os nem acentos."},
    {"XDONTOKR", "O lichess recusou o token. Confira o token e tente de novo."},
    {"XDON429", "O lichess pediu uma pausa: espere um minuto antes de tentar de novo."},
    {"XDONSEMR", "Sem conex\xE3o com o lichess. O jogo local continua."},
    {"XDONERRO", "O lichess recusou o pedido: "},
    {"XDONLOCA", "De volta ao jogo local."},
    {"XDONCONT", "Conectado ao lichess como "},
    {"XDONSEEK", "  1 - procurar partida"},
    {"XDONDESJ", "  2 - desafiar um jogador"},
    {"XDONDESC", "  3 - desafiar o computador do lichess"},
    {"XDONRECB", "  4 - responder a um desafio recebido"},
    {"XDONVOLT", "  ESC - voltar ao jogo local"},
    {"XDONRITM", "Escolha o ritmo da partida, em minutos mais segundos por lance:"},
    {"XDONRATE", "Partida valendo rating? "},
    {"XDONNOME", "Nome do jogador a desafiar: "},
    {"XDONNOMI",
     "Nome inv\xE1lido: use s\xF3 letras, n\xFAmeros, h\xED"
     "fen ou sublinhado."},
    {"XDONNIVL", "N\xEDvel do computador do lichess, de 1 a 8: "},
    {"XDONNIVI", "N\xEDvel inv\xE1lido: digite um n\xFAmero de 1 a 8."},
    {"XDONPROC", "Procurando advers\xE1rio. Esc cancela."},
    {"XDONAGUA", "Desafio enviado. Aguardando a resposta; Esc cancela."},
    {"XDONCANC", "Procura cancelada."},
    {"XDONSEMD", "Nenhum desafio recebido."},
    {"XDONESCD", "Escolha o desafio:"},
    {"XDONDESF", "Desafio de "},
    {"XDONACEI", "Aceitar o desafio? "},
    {"XDONRECS", "Desafio recusado."},
    {"XDONINIC", "Partida online contra "},
    {"XDONCBRA", "Voc\xEA joga com as brancas."},
    {"XDONCPRE", "Voc\xEA joga com as pretas."},
    {"XDONLREC", "O lichess recusou o lance. "},
    {"XDONPOSI", "A posi\xE7\xE3o continua a mesma."},
    {"XDONATUA", "Posi\xE7\xE3o atualizada pelo lichess."},
    {"XDONGUAR", "Lance guardado: ele vai depois do lance do advers\xE1rio."},
    {"XDONQUED", "Conex\xE3o com o lichess perdida; reconectando."},
    {"XDONRECN", "Conex\xE3o restabelecida."},
    {"XDONFALH", "N\xE3o foi poss\xEDvel reconectar. A partida online foi interrompida."},
    {"XDONSEMC", "O lichess ainda n\xE3o informou os rel\xF3gios."},
    {"XDONRELO", "Seu rel\xF3gio: "},
    {"XDONRELA", "Advers\xE1rio: "},
    {"XDONREST", "Restam "},
    {"XDONSEGR", " segundos no seu rel\xF3gio."},
    {"XDONADVE", "O advers\xE1rio oferece empate. F9: E aceita, R recusa."},
    {"XDONEMPO", "Empate oferecido."},
    {"XDONEMPA", "Empate aceito."},
    {"XDONEMPR", "Empate recusado."},
    {"XDONCNFA", "Confirma abandonar a partida? "},
    {"XDONCNFB", "Confirma abortar a partida? "},
    {"XDONREIV", "Vit\xF3ria reivindicada."},
    {"XDONSAIU", "O advers\xE1rio saiu da partida."},
    {"XDONPODE", "Voc\xEA pode reivindicar a vit\xF3ria: F9, V."},
    {"XDONVOLA", "O advers\xE1rio voltou."},
    {"XDONCHAT", "Chat, "},
    {"XDONCHON", "Chat ligado."},
    {"XDONCHOF", "Chat desligado."},
    {"XDONMEMP", "  E - oferecer ou aceitar empate"},
    {"XDONMREC", "  R - recusar empate"},
    {"XDONMABA", "  A - abandonar a partida"},
    {"XDONMABO", "  B - abortar a partida"},
    {"XDONMVIT", "  V - reivindicar vit\xF3ria"},
    {"XDONMCHA", "  M - ligar ou desligar o chat"},
    {"XDONMVOL", "  ESC - voltar \xE0 partida"},
    {"XDONFIM", "Fim da partida: "},
    {"XDONMATE", "xeque-mate."},
    {"XDONABAN", "abandono."},
    {"XDONSAIT", "o advers\xE1rio abandonou a partida."},
    {"XDONTEMP", "tempo esgotado."},
    {"XDONEMPT", "empate."},
    {"XDONAFOG", "empate por afogamento."},
    {"XDONABOR", "partida abortada."},
    {"XDONTRAP",
     "trapa\xE7"
     "a detectada."},
    {"XDONOUTR", "partida encerrada."},
    {"XDONVENC", "Voc\xEA venceu."},
    {"XDONPERD", "Voc\xEA perdeu."},
    {"XDONGRAV", "A partida fica no tabuleiro: F9, G grava em PGN."},
    {"XDSUBSTI", "O arquivo existe. Substituir? "},
    {"XDMANTID", "O arquivo foi mantido."},
    {"XDADVIGN", "O arquivo .adv n\xE3o foi usado: "},
    {"XDLIVFAL", "Livro de aberturas ausente."},
    {"XDPRBENT", "Modo de problemas. Sua classifica\xE7\xE3o: "},
    {"XDPRBNOV", "Novo problema, dificuldade "},
    {"XDCORRET", "Correto"},
    {"XDPRBRES", "Problema resolvido."},
    {"XDPRBERR", "N\xE3o \xE9 esse lance"},
    {"XDPRBOFD", "Quer uma dica? Digite D e Enter."},
    {"XDPRBPEC", "Dica: mova "},
    {"XDPRBCAS", "Dica: a pe\xE7\x61 sai de "},
    {"XDPRBSOL", "Solu\xE7\xE3o: "},
    {"XDPRBSOB", "Sua classifica\xE7\xE3o sobe para "},
    {"XDPRBCAI", "Sua classifica\xE7\xE3o cai para "},
    {"XDPRBTEM", "Tema: "},
    {"XDPRBTM1", "mate em um lance"},
    {"XDPRBTM2", "mate em dois lances"},
    {"XDPRBTM3", "mate em tr\xEAs lances"},
    {"XDPRBTMM", "ganho de material"},
    {"XDPRBTMP", "promo\xE7\xE3o"},
    {"XDPRBTMF", "final"},
    {"XDPRBTMX", "um erro seu numa partida"},
    {"XDPRBFIL", "Filtro de tema: "},
    {"XDPRBTOD", "todos os temas"},
    {"XDPRBCLA", "Classifica\xE7\xE3o "},
    {"XDPRBRSV", ", resolvidos "},
    {"XDPRBSEQ", ", acertos seguidos "},
    {"XDPRBVAZ", "N\xE3o h\xE1 problemas: o arquivo de problemas est\xE1 vazio ou faltando."},
    {"XDPRBFIM", "N\xE3o h\xE1 mais problemas para oferecer com este filtro."},
    {"XDPRBLIN", " linhas com erro no arquivo de problemas foram ignoradas."},
    {"XDPRBCOR",
     "O arquivo de progresso dos problemas estava danificado: foi guardado \xE0 parte e um novo "
     "foi come\xE7\x61\x64o."},
    {"XDPRBGRV", "N\xE3o foi poss\xEDvel gravar o progresso dos problemas."},
    {"XDPRBAJU",
     "Problemas: digite ou escolha o lance. D dica, S solu\xE7\xE3o, P pr\xF3ximo, T tema e vez, F "
     "filtro de tema, C classifica\xE7\xE3o, Esc volta ao jogo."},
    {"XDPRBOPI", "Letra sem uso nos problemas. F11 diz as teclas."},
    {"XDPRBSAI", "Fim dos problemas. De volta \xE0 partida."},
    {"XDMENUE", "  E - problemas de xadrez"},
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
    {"XDBRLINH",
     "A linha braille no TALVEK.INI aceita S, N ou auto; fica auto. O valor recusado: "},
    {"XDKSF12", "Shift+F12: escolhe o advers\xE1rio"},
};

// Indexed by piece code, 0 for pawn to 5 for king, with 6 for the empty square. The empty key of
// slot 6 matches no catalogue key here, so message_text gives the empty text back. An announce of
// it then writes only the n line ends, and speak skips it because both the key and the text are
// empty.
const char* const piece_message_keys[7] = {"XDPEAO", "XDCAVALO", "XDBISPO", "XDTORRE",
                                           "XDDAMA", "XDREI",    ""};

namespace {

// The default write hook, used until set_speech_hooks replaces it. The bytes go out unchanged, so
// the caller supplies the CR LF pairs. The flush makes the text reach the screen before any speech
// that follows it starts.
void write_standard_output(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// The module's state: where announcements go.
struct catalogue_state {
  // Copied whole by set_speech_hooks and read on every write or speak. A null member turns its
  // part off without affecting the others.
  speech_hooks hooks;  // set by the game's start-up
};

// Returns the state from a function-local static, which is built on the first call. Calls from any
// file therefore see the default hooks even before start-up runs, and no order of static
// initialisation can matter. By default text goes to standard output and the three speech hooks
// are null, so nothing is spoken.
catalogue_state& module() {
  static catalogue_state s{{write_standard_output, nullptr, nullptr, nullptr}};
  return s;
}

// Dropping the text when write_text is null lets a caller silence the text output while keeping
// speech.
void write(std::string_view text) {
  if (module().hooks.write_text != nullptr) module().hooks.write_text(text);
}

// Writes the text followed by n line ends; nothing when n < 0.
void write_lines(std::string_view text, int n) {
  // A negative n means "write nothing at all", which is not the same as n = 0. With n = 0 the text
  // is written with no line end.
  if (n < 0) return;
  // The line ends are appended to one buffer so the hook gets a single call. For example,
  // write_lines("Ok", 2) sends "Ok\r\n\r\n" once.
  std::string out(text);
  for (int i = 0; i < n; ++i) out += "\r\n";
  // Nothing is written only when both the text and the line ends are empty. An empty text with n =
  // 1 still writes one "\r\n".
  if (!out.empty()) write(out);
}

// Plays the key's recorded sound if there is one, else speaks the text.
void speak(std::string_view key, std::string_view text) {
  // Reads the hooks at each call, so a set_speech_hooks made between two announcements takes
  // effect at the next one.
  const speech_hooks& h = module().hooks;
  // A recorded sound needs a non-empty key and a sound_exists hook that answers true. When the
  // sound exists but speak_sound is null, nothing is spoken, because the synthesizer branch is not
  // tried.
  if (!key.empty() && h.sound_exists != nullptr && h.sound_exists(key)) {
    if (h.speak_sound != nullptr) h.speak_sound(key);
  } else if (!text.empty() && h.speak_text != nullptr) {
    h.speak_text(text);
  }
}

}  // namespace

// Linear search over the whole table, comparing the key case-sensitively against each entry's key.
std::string message_text(std::string_view key) {
  for (const message_entry& m : messages) {
    if (key == m.key) return m.text;
  }
  // An unknown key comes back as its own text. For example, message_text("XDFOO") gives "XDFOO",
  // so it is both written and spoken as those letters unless a recording named after it exists.
  return std::string(key);
}

// Replaces all four hooks at once. To change one hook, copy current_speech_hooks(), alter that
// member and pass the copy back here.
void set_speech_hooks(const speech_hooks& hooks) {
  module().hooks = hooks;
}

// The reference points at the live module state, so it reflects any later set_speech_hooks without
// being fetched again.
const speech_hooks& current_speech_hooks() {
  return module().hooks;
}

// The text is still looked up so the synthesizer has something to say when no recording exists.
// For a key missing from the catalogue, the key's own characters are spoken.
void say_message(std::string_view key) {
  speak(key, message_text(key));
}

// The text is looked up once and used for both output and speech. Writing comes first so the words
// are on screen before speech begins. With n < 0 the message is only spoken.
void announce(std::string_view key, int n) {
  const std::string text = message_text(key);
  write_lines(text, n);
  speak(key, text);
}

// Passes the empty key to speak, so no recorded sound is searched for and any non-empty text
// always goes to speak_text. This suits squares and numbers that have no catalogue entry.
void announce_text(std::string_view text, int n) {
  write_lines(text, n);
  speak("", text);
}

// Scans the three pairs of spoken_results in order. For example, "XDCHKBRA" gives "XDXMATEB",
// while "XDEMPATR" is in no pair and gives null.
const char* spoken_result_key(std::string_view key) {
  for (const result_words& r : spoken_results) {
    if (key == r.shown) return r.spoken;
  }
  return nullptr;
}

// For a key with no spoken pair, this behaves exactly like announce.
void announce_result(std::string_view key, int n) {
  const char* spoken = spoken_result_key(key);
  if (spoken == nullptr) {
    announce(key, n);
    return;
  }
  // For a paired result, the shown key's text is written but the paired key is spoken. For
  // example, announce_result("XDCHKBRA", 1) writes the notation of XDCHKBRA with one CR LF, then
  // speaks XDXMATEB by its recording or its own text.
  write_lines(message_text(key), n);
  say_message(spoken);
}

// Writes with no line ends and never speaks. An empty text is skipped, so the write hook is not
// called for it.
void write_only(std::string_view text) {
  if (!text.empty()) write(text);
}

}  // namespace game
