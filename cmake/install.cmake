# What `cmake --install` puts under the prefix, and the Debian package that
# carries the same tree. The programs and the modules have their own
# install rules beside their targets (apps/*.cmake, launcher/rux.cmake);
# here are the rest: the built hypertexts, the manual pages and the
# licences, then CPack.
include(GNUInstallDirs)
set(NAVO_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/${PROJECT_NAME})
set(NAVO_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${PROJECT_NAME})

# The hypertexts as the build made them (code page 437, CR LF, indexed by
# our own indexer).
foreach(base NAVO KEYCARDS)
  install(FILES ${CMAKE_BINARY_DIR}/hypertexts/${base}.TXT ${CMAKE_BINARY_DIR}/hypertexts/${base}.IND
          DESTINATION ${NAVO_SHARE_DIR})
endforeach()

# One manual page per program, as written in man/, and in Italian from man/it/.
file(GLOB NAVO_MAN_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/man/*.1)
install(FILES ${NAVO_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
file(GLOB NAVO_MAN_PAGES_IT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/man/it/*.1)
install(FILES ${NAVO_MAN_PAGES_IT} DESTINATION ${CMAKE_INSTALL_MANDIR}/it/man1)

# Ours, and the font's: the bitmap fonts are converted from freely licensed
# fonts, whose terms travel with every copy.
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${NAVO_DOC_DIR})
foreach(f OFL-1.1.txt misc-fixed-COPYING.txt)
  install(FILES ${CMAKE_SOURCE_DIR}/platform/fonts/${f} DESTINATION ${NAVO_DOC_DIR})
endforeach()
# The same in the form Debian tools read, under the name they look for.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${NAVO_DOC_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/platform/fonts/PROVENANCE.md DESTINATION ${NAVO_DOC_DIR}
        RENAME FONTS.md)

# ------------------------------------------------------------ Debian package
# cpack -G DEB in the build folder: navo-toolkit_<version>_<arch>.deb,
# installing under /usr (so the launcher finds /usr/lib/navo-toolkit from
# /usr/bin). Only the install rules above and beside the targets go in: the
# tests and benchmarks have none.
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The NAVO toolkit developers")
set(CPACK_PACKAGE_CONTACT "The NAVO toolkit developers <navo-toolkit@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "card hypertext viewers and GW-BASIC graphics lessons")
# Lines of at most 80 columns, as dpkg shows them.
set(CPACK_PACKAGE_DESCRIPTION
    "A Linux edition of six MS-DOS programs with Italian screens: navo, a viewer\n\
of card hypertexts; keycards, a GW-BASIC statement reference with keyword\n\
search; indexer, which builds the index a viewer needs; drawdemo, a lesson\n\
on the DRAW graphics language; grafind, which lists the graphics modes of\n\
the display adapter; and launcher, which runs program modules. They draw\n\
in the terminal or in a window of their own.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)  # the debugging information stays in the build
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_manpages.cmake)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# Listed by hand, as dpkg-shlibdeps gives them for the built programs on
# Debian 12 (it would need dpkg-dev on every build machine). Check them
# again when a program links a new library.
set(NAVO_DEB_DEPENDS "libc6 (>= 2.34)" "libgcc-s1 (>= 3.0)" "libstdc++6 (>= 11)")
if(TARGET navo_window)  # the window plug-in, the only user of both
  list(APPEND NAVO_DEB_DEPENDS "libpng16-16 (>= 1.6.2-1)" "libsdl2-2.0-0 (>= 2.0.18)")
endif()
list(JOIN NAVO_DEB_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "man-db")
include(CPack)
