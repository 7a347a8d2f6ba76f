# The PNG reader is shared by every test program that checks written sheets.
add_library(glyph_pngdecode STATIC ${CMAKE_CURRENT_LIST_DIR}/pngdecode.cpp)
target_include_directories(glyph_pngdecode PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(glyph_pngdecode PUBLIC ZLIB::ZLIB)

add_executable(export_test ${CMAKE_CURRENT_LIST_DIR}/export_test.cpp)
target_link_libraries(export_test PRIVATE glyph_export glyph_pngdecode GTest::gtest_main ZLIB::ZLIB)
gtest_discover_tests(export_test)
