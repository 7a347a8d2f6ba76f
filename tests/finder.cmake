# Finding fonts by their look and GEM headers by their structure.
glyph_test(finder_test ${CMAKE_CURRENT_LIST_DIR}/finder_test.cpp ${CMAKE_CURRENT_LIST_DIR}/finder_gem_test.cpp)
target_link_libraries(finder_test PRIVATE glyph_finder glyph_export ZLIB::ZLIB)
target_compile_definitions(finder_test PRIVATE GLYPHOSCOPE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

glyph_test(find_cli_test ${CMAKE_CURRENT_LIST_DIR}/find_cli_test.cpp)
target_link_libraries(find_cli_test PRIVATE ZLIB::ZLIB)
target_compile_definitions(find_cli_test PRIVATE GLYPHOSCOPE_CLI="$<TARGET_FILE:glyphoscope-cli>"
  GLYPHOSCOPE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(find_cli_test glyphoscope-cli)
