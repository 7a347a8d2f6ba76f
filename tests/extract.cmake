# Font extraction (the writers, the extract and text commands) and the
# installation files.

# Reading the written fonts back.
add_library(glyph_extractsupport STATIC ${CMAKE_CURRENT_LIST_DIR}/extract_fontreaders.cpp)
target_link_libraries(glyph_extractsupport PUBLIC glyph_testsupport)

glyph_test(extract_test extract_test.cpp)
target_link_libraries(extract_test PRIVATE glyph_export glyph_extractsupport)
target_compile_definitions(extract_test PRIVATE GLYPHOSCOPE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

glyph_test(extract_cli_test extract_cli_test.cpp)
target_link_libraries(extract_cli_test PRIVATE glyph_cli glyph_extractsupport)
target_compile_definitions(extract_cli_test PRIVATE GLYPHOSCOPE_CLI="$<TARGET_FILE:glyphoscope-cli>")
add_dependencies(extract_cli_test glyphoscope-cli)

glyph_test(packaging_test packaging_test.cpp)
target_link_libraries(packaging_test PRIVATE glyph_cli glyph_extractsupport)
target_compile_definitions(packaging_test PRIVATE
  GLYPHOSCOPE_SOURCE_DIR="${PROJECT_SOURCE_DIR}" GLYPHOSCOPE_BINARY_DIR="${PROJECT_BINARY_DIR}"
  CMAKE_COMMAND="${CMAKE_COMMAND}" GLYPHOSCOPE_HAS_WINDOW=$<TARGET_EXISTS:glyphoscope>)
# Installs what the build made: the programs must be there first.
add_dependencies(packaging_test glyphoscope-cli glyphoscope-manpages)
if(TARGET glyphoscope)
  add_dependencies(packaging_test glyphoscope)
endif()
