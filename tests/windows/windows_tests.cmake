# The Windows program's tests, under wine: the core's unit tests that need no POSIX system and
# the Windows rooms' own, built with mingw-w64 and run as Windows programs; then the program
# itself in a pseudo-terminal (run-tests). Every wine call goes through under-wine, in a prefix
# of this build's own; the last test ends that prefix's wine server.

include(${PROJECT_SOURCE_DIR}/cmake/googletest_sources.cmake)
# The win32 thread model has no std::mutex, of which GoogleTest makes its Notification: it gets
# one of atomics instead.
target_compile_options(gtest PUBLIC
                       -include ${PROJECT_SOURCE_DIR}/tests/windows/support/gtest_notification.hpp)

set(tests ${PROJECT_SOURCE_DIR}/tests)
set(wine ${tests}/windows/under-wine)
set(prefix ${CMAKE_BINARY_DIR}/wineprefix)

# The scripted device and the picture helpers; the code page oracle is the web build's table.
add_library(obc_windows_test_support STATIC ${tests}/support/scripted_device.cpp
            ${tests}/support/picture.cpp ${tests}/web/support/ibm437_table.cpp)
target_include_directories(obc_windows_test_support PUBLIC ${tests})
target_link_libraries(obc_windows_test_support PUBLIC obc_windows_core gtest)

include(${tests}/test_lists.cmake)
set(wine_areas appfile console run screens windows)
set(posix_only
  ${tests}/appfile/file_faults_test.cpp  # a full disk, read-only mounts, locks, limits
  ${tests}/appfile/replace_cases_test.cpp  # other users, ACLs, refused system calls, mounts
  ${tests}/appfile/error_messages_test.cpp  # errno values named with glibc's strerrorname_np
  ${tests}/appfile/file_name_test.cpp  # the POSIX form of the name (no drives, '/')
  ${tests}/appfile/layouts_test.cpp  # its fixture runs child processes (fork, waitpid)
  ${tests}/appfile/stop_with_error_test.cpp  # the report read back through POSIX pipes
  ${tests}/run/run_driver_test.cpp  # scratch folders, pipes and signals of POSIX
  ${tests}/run/small_terminal_run_test.cpp  # the same
  ${tests}/run/line_drawing_run_test.cpp  # the same
)

add_test(NAME wine_prefix COMMAND ${wine} ${prefix} --prepare)
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
add_test(NAME wine_stop COMMAND ${wine} ${prefix} --stop)
set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)

foreach(area ${wine_areas})
  list(TRANSFORM OBC_TESTS_${area} PREPEND ${tests}/${area}/ OUTPUT_VARIABLE area_tests)
  list(REMOVE_ITEM area_tests ${posix_only})
  if(NOT area_tests)
    continue()
  endif()
  add_executable(${area}_tests_wine ${area_tests})
  target_link_libraries(${area}_tests_wine PRIVATE obc_windows_test_support gtest_main)
  target_link_options(${area}_tests_wine PRIVATE -static)
  if(area STREQUAL windows)
    # The door's test starts the program as a board starts it.
    target_compile_definitions(${area}_tests_wine PRIVATE
                               OBC_WINDOWS_PROGRAM="$<TARGET_FILE:obc-appgen>")
    add_dependencies(${area}_tests_wine obc-appgen)
  endif()
  add_test(NAME ${area}_under_wine COMMAND ${wine} ${prefix} $<TARGET_FILE:${area}_tests_wine>)
  set_tests_properties(${area}_under_wine PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 300)
endforeach()

# The program as an applicant uses it, in a pseudo-terminal, its screen read back through pyte.
add_test(NAME program_under_wine
         COMMAND ${tests}/windows/run-tests ${wine} ${prefix} $<TARGET_FILE:obc-appgen>)
set_tests_properties(program_under_wine PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 600)
