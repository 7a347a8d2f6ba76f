# The window, driven through real widgets and events on the offscreen platform.
if(TARGET glyph_app)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  add_executable(app_test ${CMAKE_CURRENT_LIST_DIR}/app_test.cpp)
  set_target_properties(app_test PROPERTIES AUTOMOC ON)
  target_link_libraries(app_test PRIVATE glyph_app glyph_testsupport glyph_pngdecode Qt6::Test)
  target_compile_definitions(app_test PRIVATE GLYPHOSCOPE_CLI="$<TARGET_FILE:glyphoscope-cli>")
  add_dependencies(app_test glyphoscope-cli)
  add_test(NAME app_test COMMAND app_test)
  # The same window at 150 % display scaling.
  add_test(NAME app_test_scaled COMMAND app_test displayScaling)
  set_tests_properties(app_test PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  set_tests_properties(app_test_scaled PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=1.5")
endif()
