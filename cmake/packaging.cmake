# Install rules and the Debian package. Included at the end of the top-level
# CMakeLists.txt, after every subdirectory, so that the program's target is
# defined. All destinations are relative, so CMAKE_INSTALL_PREFIX and DESTDIR
# apply to each of them.
include(GNUInstallDirs)

install(TARGETS z7menu RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/doc/z7menu.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
file(GLOB Z7_EXAMPLE_MENUS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.CFG)
install(FILES ${Z7_EXAMPLE_MENUS} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME z7menu)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "z7menu developers")
set(CPACK_PACKAGE_CONTACT "z7menu developers <z7menu@users.example>")

# The licence (COPYING, the MIT licence) as Debian's machine-readable
# copyright file, where Debian's tools and users look for it: COPYING's
# copyright line, and its licence text with each line indented by one blank
# and an empty line as " .", as the format asks.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/COPYING)
file(READ ${PROJECT_SOURCE_DIR}/COPYING Z7_COPYING)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" Z7_COPYRIGHT_LINE "${Z7_COPYING}")
set(Z7_COPYRIGHT ${CMAKE_MATCH_1})
string(FIND "${Z7_COPYING}" "Permission is hereby granted" Z7_LICENCE_START)
if(NOT Z7_COPYRIGHT OR Z7_LICENCE_START EQUAL -1)
    message(FATAL_ERROR "COPYING holds no copyright line or no MIT licence text")
endif()
string(SUBSTRING "${Z7_COPYING}" ${Z7_LICENCE_START} -1 Z7_LICENCE_TEXT)
string(STRIP "${Z7_LICENCE_TEXT}" Z7_LICENCE_TEXT)
string(REPLACE "\n\n" "\n.\n" Z7_LICENCE_TEXT "${Z7_LICENCE_TEXT}")
string(REPLACE "\n" "\n " Z7_LICENCE_TEXT " ${Z7_LICENCE_TEXT}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/copyright.in ${PROJECT_BINARY_DIR}/copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mouse-aware menu shell for PC text screens")
set(CPACK_PACKAGE_DESCRIPTION
    "z7menu shows the entries of a menu file, line pairs of a description and a
command, as a framed, scrolling pick list on an 80 x 25 text page. The
highlight moves with the keys or the mouse; Enter or a double click runs the
entry's command through the shell, and a key brings the menu back, read
afresh from the file. It runs in any terminal through an emulated PC text
screen, in colour or monochrome.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (dpkg-dev) derives Depends from the shared libraries that
# the binary actually links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A statically linked z7menu needs no shared library, but its terminfo reads
# the terminal descriptions of the system's terminfo database.
get_target_property(Z7_PROGRAM_LINK_OPTIONS z7menu LINK_OPTIONS)
if("-static" IN_LIST Z7_PROGRAM_LINK_OPTIONS)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "ncurses-base")
endif()
include(CPack)

if(BUILD_TESTING)
    set(Z7_PACKAGE_TESTS ${PROJECT_SOURCE_DIR}/tests/package)
    add_test(NAME man_page COMMAND ${Z7_PACKAGE_TESTS}/check_man.sh
                                   ${PROJECT_SOURCE_DIR}/doc/z7menu.1 ${PROJECT_VERSION})
    add_test(NAME install_tree COMMAND ${Z7_PACKAGE_TESTS}/check_install.sh ${PROJECT_BINARY_DIR}
                                       ${PROJECT_SOURCE_DIR})
    # cmake --install and cpack both run the install scripts of this tree.
    set_tests_properties(install_tree PROPERTIES RESOURCE_LOCK z7_install)
    add_test(NAME debian_package COMMAND ${Z7_PACKAGE_TESTS}/check_deb.sh ${PROJECT_BINARY_DIR}
                                         ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION})
    set_tests_properties(debian_package PROPERTIES RESOURCE_LOCK z7_install TIMEOUT 240)
endif()

# The picture tool of the README's screens.
if(BUILD_TESTING)
    find_package(Python3 COMPONENTS Interpreter)
    if(Python3_FOUND)
        add_test(NAME screenshot_svg
                 COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/screenshot/test_svg.py)
    endif()
endif()
