# What `cmake --install` puts where: the program, its manual page (compressed, as Debian wants
# it) and, where the window program is built, that program beside the terminal one and a desktop
# entry that starts it. DESTDIR stages it all under another root.
include(GNUInstallDirs)

install(TARGETS obc-appgen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# gzip -n leaves the name and time out of the header, so that the same page gives the same bytes.
set(OBC_MAN_PAGE ${PROJECT_SOURCE_DIR}/man/obc-appgen.1)
set(OBC_MAN_PAGE_GZ ${CMAKE_BINARY_DIR}/man/obc-appgen.1.gz)
add_custom_command(
  OUTPUT ${OBC_MAN_PAGE_GZ}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
  COMMAND gzip -9n -c ${OBC_MAN_PAGE} > ${OBC_MAN_PAGE_GZ}
  DEPENDS ${OBC_MAN_PAGE}
  COMMENT "Compressing the manual page"
  VERBATIM)
add_custom_target(obc-man-page ALL DEPENDS ${OBC_MAN_PAGE_GZ})
install(FILES ${OBC_MAN_PAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(TARGET obc-appgen-window)
  install(TARGETS obc-appgen-window RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/data/obc-appgen.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # The window program is described on the same page, which its name leads to as well.
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man)
  file(CREATE_LINK obc-appgen.1.gz ${CMAKE_BINARY_DIR}/man/obc-appgen-window.1.gz SYMBOLIC)
  install(FILES ${CMAKE_BINARY_DIR}/man/obc-appgen-window.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# make uninstall: removes every file that the last install put in place, as listed by CMake in
# install_manifest.txt (DESTDIR included, if the install was staged).
add_custom_target(
  uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt -P
          ${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake
  COMMENT "Removing the installed files")
