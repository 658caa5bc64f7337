# The diphone list of the installed MBROLA br4 voice. The committed
# data/tts/portug.dfn, probed from the Debian mbrola-br4 voice, is copied into
# the data root and then probed again from the installed voice (MBROLA
# answers in well under a second; gen_dfn gives up after 30 s and leaves the
# copy). The probe runs again only when the voice, the committed list or the
# prober changes. Without MBROLA the copy of data/ brings the committed list.
find_program(TORVELIN_MBROLA mbrola)
set(TORVELIN_MBROLA_VOICE /usr/share/mbrola/br4/br4 CACHE FILEPATH "MBROLA voice probed for the diphone list")
if(TORVELIN_MBROLA AND EXISTS ${TORVELIN_MBROLA_VOICE} AND TARGET gen_dfn)
  set_property(GLOBAL APPEND PROPERTY TORVELIN_GENERATED_DATA tts/portug.dfn)
  set(dfn ${TORVELIN_DATA_ROOT}/tts/portug.dfn)
  add_custom_command(
    OUTPUT ${dfn}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/data/tts/portug.dfn ${dfn}
    COMMAND gen_dfn ${TORVELIN_MBROLA} ${TORVELIN_MBROLA_VOICE} ${dfn}
    DEPENDS ${PROJECT_SOURCE_DIR}/data/tts/portug.dfn ${TORVELIN_MBROLA_VOICE}
            ${PROJECT_SOURCE_DIR}/tools/gen_dfn.cpp
    COMMENT "Probing ${TORVELIN_MBROLA_VOICE} for its diphones"
    VERBATIM)
  add_custom_target(tts_dfn DEPENDS ${dfn})
  add_dependencies(data_root tts_dfn)
endif()
