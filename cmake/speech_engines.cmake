# The installed-engine bridges of speech/ compile their library calls only
# when the library was found (the bridge otherwise answers that it cannot start).
if(TARGET PkgConfig::ESPEAK_NG)
  target_compile_definitions(torvelin_speech PRIVATE TORVELIN_HAVE_ESPEAK)
endif()
if(TARGET PkgConfig::SPEECHD)
  target_compile_definitions(torvelin_speech PRIVATE TORVELIN_HAVE_SPEECHD)
endif()
