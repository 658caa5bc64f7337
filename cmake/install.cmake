# What `cmake --install` lays out besides the programs and the data root, and
# the Debian package made by `cpack -G DEB`:
#   share/applications/torvelin.desktop      the menu entry (Game;BoardGame;)
#   share/icons/hicolor/scalable/apps/torvelin.svg
#   share/man/man6/torvelin.6                the manual page, English
#   share/man/pt_BR/man6/torvelin.6          the manual page, Portuguese
#   share/doc/torvelin/guia.md               the player's guide
install(FILES ${PROJECT_SOURCE_DIR}/packaging/torvelin.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/torvelin.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/docs/man/torvelin.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/docs/man/pt_BR/torvelin.6
        DESTINATION ${CMAKE_INSTALL_MANDIR}/pt_BR/man6)
install(FILES ${PROJECT_SOURCE_DIR}/docs/guia.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package. Depends: the Debian 12 libraries the programs link or
# open at their first use (libcurl4, libbrlapi0.8, libspeechd2, libespeak-ng1,
# libsdl2-2.0-0, libsdl2-ttf-2.0-0, libfontconfig1: platform/shared_library), the
# font the window draws with, and espeak-ng, which makes the voice at build
# time and speaks when the built-in voice cannot start. MBROLA and its
# Brazilian voice (contrib, non-free) are recommended: the TTS voice needs
# them, the game does not. tests/e2e/install_test.cpp checks that every
# library the program links comes from a package named here.
set(CPACK_PACKAGE_NAME torvelin)
set(CPACK_PACKAGE_VENDOR "Torvelin")
set(CPACK_PACKAGE_CONTACT "Torvelin <torvelin@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "xadrez falado para pessoas cegas e com baixa visão")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "self-voicing chess game for blind and low-vision players\n Torvelin is a chess game against the computer, played from the keyboard\n and spoken in Brazilian Portuguese, with a large high-contrast screen.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6, libstdc++6, libgcc-s1, libsdl2-2.0-0, libsdl2-ttf-2.0-0, libfontconfig1, libfreetype6, libncursesw6, libtinfo6, libespeak-ng1, libspeechd2, libbrlapi0.8, libglib2.0-0, libcurl4, fonts-dejavu-core, espeak-ng")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "mbrola, mbrola-br4")
set(CPACK_GENERATOR DEB)
include(CPack)
