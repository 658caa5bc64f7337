# Fuzz targets: tests/fuzz/fuzz_<kind>.cpp, one input kind each (see
# tests/fuzz/fuzz_target.h); seed inputs in tests/fuzz/corpus/<kind>/.
# With -DTORVELIN_FUZZ=ON (clang, as tools/fuzz.sh configures it) each target
# is a libFuzzer program in <build>/fuzz/. Otherwise, when tests are built, all
# targets join the program fuzz_replay, and every corpus is replayed through
# it as the test fuzz_replay_<kind>.
option(TORVELIN_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
file(GLOB fuzz_target_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/fuzz/fuzz_*.cpp)
set(fuzz_support_sources ${PROJECT_SOURCE_DIR}/tests/fuzz/target_support.cpp)

if(TORVELIN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TORVELIN_FUZZ needs clang (tools/fuzz.sh configures it)")
  endif()
  foreach(lib IN LISTS TORVELIN_ALL_LIBS)
    get_target_property(lib_type ${lib} TYPE)
    if(NOT lib_type STREQUAL "INTERFACE_LIBRARY")
      target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
  endforeach()
  foreach(src IN LISTS fuzz_target_sources)
    get_filename_component(target ${src} NAME_WE)
    add_executable(${target} EXCLUDE_FROM_ALL ${src} ${fuzz_support_sources})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_definitions(${target} PRIVATE TORVELIN_LIBFUZZER ${TORVELIN_DATA_ROOT_DEFINITIONS})
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${target} PRIVATE ${TORVELIN_ALL_LIBS})
    add_dependencies(${target} data_root)
  endforeach()
elseif(TORVELIN_TESTS)
  enable_testing()
  add_executable(fuzz_replay ${fuzz_target_sources} ${fuzz_support_sources}
                 ${PROJECT_SOURCE_DIR}/tests/fuzz/replay_main.cpp)
  set_target_properties(fuzz_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(fuzz_replay PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(fuzz_replay PRIVATE ${TORVELIN_DATA_ROOT_DEFINITIONS})
  target_link_libraries(fuzz_replay PRIVATE ${TORVELIN_ALL_LIBS})
  add_dependencies(fuzz_replay data_root)
  foreach(src IN LISTS fuzz_target_sources)
    get_filename_component(target ${src} NAME_WE)
    string(REGEX REPLACE "^fuzz_" "" kind ${target})
    add_test(NAME fuzz_replay_${kind}
             COMMAND fuzz_replay ${kind} ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${kind}
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(fuzz_replay_${kind} PROPERTIES TIMEOUT 300)
  endforeach()
endif()
