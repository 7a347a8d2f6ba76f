# Fails for a file that includes by a path climbing out of a folder ("../"):
# that way round the include paths that keep the layers apart.
#   cmake -DSOURCE_DIR=... -DFOLDERS="base;font;..." -P climbing.cmake
set(found "")
foreach(folder IN LISTS FOLDERS)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
    foreach(line IN LISTS lines)
      string(APPEND found "\n  ${file}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "Included by a path out of its folder:${found}")
endif()
