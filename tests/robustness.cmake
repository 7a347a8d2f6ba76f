# Bad input of every kind against the viewer, and memory under long stepping.
glyph_test(badinput_test ${CMAKE_CURRENT_LIST_DIR}/badinput_test.cpp)
target_link_libraries(badinput_test PRIVATE glyph_viewer)

# Saving against hostile targets, signals and limits, in the viewer and the
# command line.
glyph_test(badsave_test ${CMAKE_CURRENT_LIST_DIR}/badsave_test.cpp)
target_link_libraries(badsave_test PRIVATE glyph_viewer)
target_compile_definitions(badsave_test PRIVATE GLYPHOSCOPE_CLI="$<TARGET_FILE:glyphoscope-cli>")
add_dependencies(badsave_test glyphoscope-cli)

glyph_test(memory_test ${CMAKE_CURRENT_LIST_DIR}/memory_test.cpp)
target_link_libraries(memory_test PRIVATE glyph_viewer)

# The fast paths of the search and the renderer against plain reference code.
glyph_test(fastpath_test ${CMAKE_CURRENT_LIST_DIR}/fastpath_test.cpp)
target_link_libraries(fastpath_test PRIVATE glyph_render)
