# Removes every file listed in an install manifest, then the manifest. The manifest names the
# files without the staging root, so the same DESTDIR must be given as to the install. A file
# already gone is said, not an error; a file that cannot be removed is, and so is a manifest none
# of whose files is there (most likely the DESTDIR differs): it is then kept for another try.
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} not found (run the install first)")
endif()
file(STRINGS "${MANIFEST}" installed)
set(removed 0)
foreach(listed IN LISTS installed)
  set(file "$ENV{DESTDIR}${listed}")
  if(IS_SYMLINK "${file}" OR EXISTS "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
    if(IS_SYMLINK "${file}" OR EXISTS "${file}")
      message(FATAL_ERROR "Could not remove ${file}")
    endif()
    math(EXPR removed "${removed} + 1")
    # The program's own folders (its documentation) go too once empty; shared ones stay.
    get_filename_component(folder "${file}" DIRECTORY)
    get_filename_component(folderName "${folder}" NAME)
    file(GLOB left "${folder}/*")
    if(folderName STREQUAL "obc-appgen" AND NOT left)
      file(REMOVE_RECURSE "${folder}")
    endif()
  else()
    message(STATUS "Already gone: ${file}")
  endif()
endforeach()
if(removed EQUAL 0 AND installed)
  message(FATAL_ERROR "None of the installed files is under '$ENV{DESTDIR}/': "
                      "give the DESTDIR of the install")
endif()
file(REMOVE "${MANIFEST}")
