# The engine writes and reads moves through the move notation of game/parse
# (search lines, opening book), and game/ calls the engine: the two static
# libraries refer to each other, which CMake resolves by repeating them on
# the link line.
target_link_libraries(torvelin_engine ${torvelin_engine_scope} torvelin_game)
