# GoogleTest from its sources (Debian's googletest package), built with the cross compiler of a
# build whose tests run elsewhere (the web page's under node, the Windows program's under wine).
# Looked for under the host's prefixes (PREFIX/src/googletest), outside the toolchain's root,
# which holds no host prefix.
find_path(OBC_GOOGLETEST_SOURCE_DIR NAMES googletest/include/gtest/gtest.h
          PATHS /usr/local /usr PATH_SUFFIXES src/googletest NO_CMAKE_FIND_ROOT_PATH
          DOC "The sources of GoogleTest, built with the cross compiler")
if(NOT OBC_GOOGLETEST_SOURCE_DIR)
  message(FATAL_ERROR "The sources of GoogleTest are not found: install the googletest package "
                      "or set OBC_GOOGLETEST_SOURCE_DIR")
endif()
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${OBC_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(target gtest gtest_main)
  target_compile_options(${target} PRIVATE -w)
endforeach()
