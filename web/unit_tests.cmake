# The core's unit tests that do not depend on the platform, built with emscripten and run under
# node. Death tests, real file-system faults and terminals stay with the native build.

include(${PROJECT_SOURCE_DIR}/cmake/googletest_sources.cmake)

set(tests ${PROJECT_SOURCE_DIR}/tests)
# The helpers that need no terminal, no pseudo-terminal and no X. The code page oracle is a
# table here: emscripten's C library has no IBM437 converter.
add_library(obc_web_test_support STATIC ${tests}/support/scripted_device.cpp
            ${tests}/support/picture.cpp ${tests}/web/support/ibm437_table.cpp)
target_include_directories(obc_web_test_support PUBLIC ${tests})
target_link_libraries(obc_web_test_support PUBLIC obc_console gtest)

# Each area's tests, less those that need the platform itself.
set(node_areas appfile console run screens vga web)
set(native_only
  ${tests}/appfile/file_faults_test.cpp  # a full disk, read-only mounts, locks, limits
  ${tests}/appfile/replace_cases_test.cpp  # other users, ACLs, refused system calls, mounts
  ${tests}/appfile/error_messages_test.cpp  # names errors with glibc's strerrorname_np
  ${tests}/run/line_drawing_run_test.cpp  # the terminal's renderer, which the page is built without
  ${tests}/run/key_viewer_test.cpp  # --keys, which the page has not
)
# Single tests that need the platform: a pipe whose reader is gone (emscripten's pipes do not
# refuse writes then).
set(native_only_run RunTest.ASavedFileThatCannotBeReportedIsSaidOnStandardError)

include(${tests}/test_lists.cmake)
foreach(area ${node_areas})
  list(TRANSFORM OBC_TESTS_${area} PREPEND ${tests}/${area}/ OUTPUT_VARIABLE area_tests)
  list(REMOVE_ITEM area_tests ${native_only})
  if(NOT area_tests)
    continue()
  endif()
  add_executable(${area}_tests_node ${area_tests})
  target_link_libraries(${area}_tests_node PRIVATE obc_${area} obc_web_test_support gtest_main)
  target_link_options(${area}_tests_node PRIVATE -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH)
  set(filter)
  if(native_only_${area})
    list(JOIN native_only_${area} ":" skipped)
    set(filter --gtest_filter=-${skipped})
  endif()
  add_test(NAME ${area}_under_node
           COMMAND ${OBC_NODE} $<TARGET_FILE:${area}_tests_node> ${filter})
  set_tests_properties(${area}_under_node PROPERTIES TIMEOUT 300)
endforeach()
