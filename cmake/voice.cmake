# The built-in voice, made at build time by tools/gen_voice.cpp: the unit
# database of the diphone synthesizer in <data root>/som/difones (with the
# rules and exceptions it loads from there) and the recorded sounds of
# <data root>/som/letras. Its outputs are the database files and a stamp
# that stands for the sounds; its inputs are its source, the synthesizer's,
# the unit and sound lists and the MBROLA voice it speaks with. It re-runs
# only when one of them changes or an output is missing (not when the
# libraries it links are rebuilt); without MBROLA or espeak-ng it warns and
# leaves the voice out (and tries again at the next build).
set(TORVELIN_VOICE_LETTERS ${TORVELIN_DATA_ROOT}/som/letras)
set(TORVELIN_VOICE_DIPHONES ${TORVELIN_DATA_ROOT}/som/difones)
set(TORVELIN_VOICE_DATABASE difbr)
set(TORVELIN_VOICE_STAMP ${CMAKE_BINARY_DIR}/voice/voice.stamp)

set(voice_inputs)
if(EXISTS ${TORVELIN_MBROLA_VOICE})
  set(voice_inputs ${TORVELIN_MBROLA_VOICE})
endif()
add_custom_command(
  OUTPUT ${TORVELIN_VOICE_STAMP} ${TORVELIN_VOICE_DIPHONES}/${TORVELIN_VOICE_DATABASE}.IND
         ${TORVELIN_VOICE_DIPHONES}/${TORVELIN_VOICE_DATABASE}.DIF
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/voice
  COMMAND gen_voice
          --units ${PROJECT_SOURCE_DIR}/data/units.txt
          --sounds ${PROJECT_SOURCE_DIR}/data/sounds.txt
          --letters ${TORVELIN_VOICE_LETTERS}
          --diphones ${TORVELIN_VOICE_DIPHONES}
          --database ${TORVELIN_VOICE_DATABASE}
          --stamp ${TORVELIN_VOICE_STAMP}
          --jobs 2
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/gen_voice.cpp ${PROJECT_SOURCE_DIR}/speech/diphone_synth.cpp
          ${PROJECT_SOURCE_DIR}/data/units.txt ${PROJECT_SOURCE_DIR}/data/sounds.txt
          ${voice_inputs}
  COMMENT "Making the built-in voice and the recorded sounds"
  VERBATIM)

add_custom_command(
  OUTPUT ${TORVELIN_VOICE_DIPHONES}/regras.rgr ${TORVELIN_VOICE_DIPHONES}/portug.exc
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TORVELIN_VOICE_DIPHONES}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/data/regras.rgr
          ${PROJECT_SOURCE_DIR}/data/portug.exc ${TORVELIN_VOICE_DIPHONES}/
  DEPENDS ${PROJECT_SOURCE_DIR}/data/regras.rgr ${PROJECT_SOURCE_DIR}/data/portug.exc
  COMMENT "Copying the built-in rules beside the unit database"
  VERBATIM)

add_custom_target(voice
  DEPENDS ${TORVELIN_VOICE_STAMP} ${TORVELIN_VOICE_DIPHONES}/${TORVELIN_VOICE_DATABASE}.IND
          ${TORVELIN_VOICE_DIPHONES}/${TORVELIN_VOICE_DATABASE}.DIF ${TORVELIN_VOICE_DIPHONES}/regras.rgr
          ${TORVELIN_VOICE_DIPHONES}/portug.exc)
add_dependencies(data_root voice)

# The generator reads the synthesizers' wave files with libsndfile and
# resamples them with libsamplerate.
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(SAMPLERATE REQUIRED IMPORTED_TARGET samplerate)
target_link_libraries(gen_voice PRIVATE PkgConfig::SNDFILE PkgConfig::SAMPLERATE)
