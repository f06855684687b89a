# `make package`: a Debian package built by CPack from the install rules, installed under /usr.
# Its dependencies are computed from the binaries by dpkg-shlibdeps (package dpkg-dev); CPack
# writes the archive with root as owner of every file, so no fakeroot is needed.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME obc-appgen)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "obc-appgen developers <obc-appgen@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "oBSiDiAN Couriers application generator")
# The long description; CPack puts the summary in front of it and indents it as the control file
# wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A full-screen console program that takes an applicant to the oBSiDiAN
Couriers through a fading title screen, a one-line selector of the position
applied for (distribution site, coder or courier), a one-screen fill-in form
and a closing screen, and leaves one plain text application file in the
current directory, named after the applicant's initials.
.
It draws an 80 by 30 picture in the 16 colours of a PC console, centred in any
terminal of at least that size, and gives the terminal back exactly as it
found it however the program ends.")
if(TARGET obc-appgen-window)
  # The window draws its glyphs from a console font of this package.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS console-data)
  string(APPEND CPACK_DEBIAN_PACKAGE_DESCRIPTION "
.
With --window it shows the console in a desktop window of its own, as a 640
by 480 picture of 8 by 16 glyphs from a PC console font.")
endif()

# What Debian wants of every package: the copyright and the changelog, the latter compressed.
install(FILES ${PROJECT_SOURCE_DIR}/data/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(OBC_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_command(
  OUTPUT ${OBC_CHANGELOG_GZ}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
  COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/data/changelog > ${OBC_CHANGELOG_GZ}
  DEPENDS ${PROJECT_SOURCE_DIR}/data/changelog
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(obc-changelog ALL DEPENDS ${OBC_CHANGELOG_GZ})
install(FILES ${OBC_CHANGELOG_GZ} DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Only in the package: the static program is no library that lacks its dependencies.
install(FILES ${PROJECT_SOURCE_DIR}/data/lintian-overrides
        DESTINATION share/lintian/overrides RENAME obc-appgen EXCLUDE_FROM_ALL COMPONENT debian)
# One package of everything: the files of every install rule and the override.
set(CPACK_COMPONENTS_ALL Unspecified debian)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)

include(CPack)
