# The program's layers, one static library each, whose headers are included
# as "folder/file.h". A layer's folder is on the include path of the layer
# itself and of what links it, and of nothing else: the build's
# include/<folder> holds one symbolic link, <folder>, to the source folder, so
# that each include path reaches one folder. A core file that includes
# "app/..." or "cli/..." does not compile, nor does a layer that reaches up.
#
#   glyph_layer(NAME SOURCES file.cpp... [LINKS library...])
#
# called from the layer's own folder. LINKS names the layers directly below
# (and outside libraries its headers need); what they link comes along.
function(glyph_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "SOURCES;LINKS")
  if(layer_UNPARSED_ARGUMENTS OR NOT layer_SOURCES)
    message(FATAL_ERROR "glyph_layer(${name} SOURCES file.cpp... [LINKS library...])")
  endif()
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(root ${PROJECT_BINARY_DIR}/include/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)

  set_property(GLOBAL APPEND PROPERTY GLYPH_LAYER_FOLDERS ${folder})

  add_library(${name} STATIC ${layer_SOURCES})
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${layer_LINKS})
endfunction()
