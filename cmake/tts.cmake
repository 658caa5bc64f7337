# The diphone list of the installed MBROLA br4 voice, probed at every build
# (MBROLA answers in well under a second; gen_dfn gives up after 30 s). The
# committed data/tts/portug.dfn, probed from the Debian mbrola-br4 voice, is
# copied into the data root first and stays there when MBROLA is missing.
find_program(TORVELIN_MBROLA mbrola)
set(TORVELIN_MBROLA_VOICE /usr/share/mbrola/br4/br4 CACHE FILEPATH "MBROLA voice probed for the diphone list")
if(TORVELIN_MBROLA AND EXISTS ${TORVELIN_MBROLA_VOICE} AND TARGET gen_dfn)
  add_custom_target(tts_dfn ALL
    COMMAND $<TARGET_FILE:gen_dfn> ${TORVELIN_MBROLA} ${TORVELIN_MBROLA_VOICE}
            ${TORVELIN_DATA_ROOT}/tts/portug.dfn
    COMMENT "Probing ${TORVELIN_MBROLA_VOICE} for its diphones"
    VERBATIM)
  add_dependencies(tts_dfn data_root gen_dfn)
endif()
