# Display backends present in this tree: platform/cmdline chooses among them.
if(EXISTS ${PROJECT_SOURCE_DIR}/platform/display_window.cpp AND TARGET PkgConfig::SDL2)
  target_compile_definitions(torvelin_platform PUBLIC TORVELIN_HAVE_DISPLAY_WINDOW)
endif()
if(EXISTS ${PROJECT_SOURCE_DIR}/platform/display_terminal.cpp AND TARGET PkgConfig::NCURSESW)
  target_compile_definitions(torvelin_platform PUBLIC TORVELIN_HAVE_DISPLAY_TERMINAL)
endif()
