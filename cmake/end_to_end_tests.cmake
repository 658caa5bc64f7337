# The game's end-to-end tests run build/torvelin: build it with them. The test
# targets are made after this file is read, so the rule is deferred to the
# end of the top-level directory.
function(torvelin_game_test_dependencies)
  if(TARGET test_e2e AND TARGET torvelin)
    add_dependencies(test_e2e torvelin)
  endif()
endfunction()
cmake_language(DEFER CALL torvelin_game_test_dependencies)
