# Installation into the usual places of a Linux system, and the Debian
# package: cmake --install, cpack -G DEB.
include(GNUInstallDirs)

set(GLYPHOSCOPE_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(glyphoscope_docdir ${CMAKE_INSTALL_DATADIR}/doc/glyphoscope)

install(TARGETS glyphoscope-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The menu entry and its icon only come with the window they start.
if(TARGET glyphoscope)
  install(TARGETS glyphoscope RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${GLYPHOSCOPE_PACKAGING_DIR}/glyphoscope.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${GLYPHOSCOPE_PACKAGING_DIR}/glyphoscope.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

# glyphoscope-cli's page lists the font formats from the program's own
# table: a small program fills them into the page's template.
add_executable(glyphoscope-manpage ${GLYPHOSCOPE_PACKAGING_DIR}/manpage.cpp)
target_link_libraries(glyphoscope-manpage PRIVATE glyph_sheetformat)
set(GLYPHOSCOPE_CLI_MAN_PAGE ${CMAKE_CURRENT_BINARY_DIR}/packaging/glyphoscope-cli.1)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/packaging)
add_custom_command(OUTPUT ${GLYPHOSCOPE_CLI_MAN_PAGE}
                   COMMAND glyphoscope-manpage ${GLYPHOSCOPE_PACKAGING_DIR}/glyphoscope-cli.1.in
                           ${GLYPHOSCOPE_CLI_MAN_PAGE}
                   DEPENDS glyphoscope-manpage ${GLYPHOSCOPE_PACKAGING_DIR}/glyphoscope-cli.1.in
                   COMMENT "Building the manual page glyphoscope-cli.1")

# Debian keeps manual pages compressed.
find_program(GZIP_PROGRAM gzip)
add_custom_target(glyphoscope-manpages ALL)
function(glyphoscope_install_man_page page)
  get_filename_component(name ${page} NAME)
  if(GZIP_PROGRAM)
    set(compressed ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
    add_custom_command(OUTPUT ${compressed}
                       COMMAND ${GZIP_PROGRAM} -9 -n -c ${page} > ${compressed}
                       DEPENDS ${page}
                       COMMENT "Compressing the manual page ${name}")
    set(page ${compressed})
  endif()
  add_custom_target(glyphoscope-manpage-${name} DEPENDS ${page})
  add_dependencies(glyphoscope-manpages glyphoscope-manpage-${name})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
glyphoscope_install_man_page(${GLYPHOSCOPE_CLI_MAN_PAGE})
if(TARGET glyphoscope)
  glyphoscope_install_man_page(${GLYPHOSCOPE_PACKAGING_DIR}/glyphoscope.1)
endif()

# Who holds the copyright of what the package ships, in Debian's format.
install(FILES ${GLYPHOSCOPE_PACKAGING_DIR}/copyright DESTINATION ${glyphoscope_docdir})

# The Unicode Consortium's table goes along with the program built from it,
# under its notice.
install(FILES ${PROJECT_SOURCE_DIR}/charsets/data/ATARIST.TXT ${PROJECT_SOURCE_DIR}/charsets/data/ATARIST-NOTICE.txt
        DESTINATION ${glyphoscope_docdir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glyphoscope)
set(CPACK_PACKAGE_VENDOR "Glyphoscope developers")
set(CPACK_PACKAGE_CONTACT "Glyphoscope developers <dev@glyphoscope.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find and view the system fonts inside Atari TOS images")
set(CPACK_PACKAGE_DESCRIPTION
    "Glyphoscope finds the monochrome system fonts inside Atari TOS ROM and memory\n\
images (6x6, 8x8, 8x16 and the 16x32 font of TOS 3.xx) and shows their 256\n\
glyphs as a sheet that can be stepped, zoomed and saved as PNG. glyphoscope-cli\n\
does the same without a window and extracts a font as PSF for the Linux\n\
console, as BDF for X11 and font editors, or as a GEM font for the Atari.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # Depends from the libraries the programs link (dpkg-shlibdeps)
if(TARGET glyphoscope)
  # Loaded at run time, so no library dependency names it: without a platform
  # plug-in the window cannot open.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
endif()
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "kbd, xfonts-utils")
include(CPack)
