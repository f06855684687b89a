# The Windows program build-windows/obc-appgen.exe: the same core as every build, the Windows
# console device, the Windows file writer and standard streams, linked statically into one .exe
# that needs only the system's own DLLs. Configured through the toolchain file
# cmake/windows-toolchain.cmake (preset windows); its tests run under wine (tests/windows/).

set(OBC_WINDOWS_CORE_SOURCES
    src/process/shown_text.cpp
    src/process/windows_streams.cpp
    src/console/console.cpp
    src/console/cp437.cpp
    src/console/event_queue.cpp
    src/console/keys.cpp
    src/console/line_editor.cpp
    src/console/pc_keys.cpp
    src/console/picture_view.cpp
    src/console/screen.cpp
    src/console/windows/console_colours.cpp
    src/console/windows/console_hold.cpp
    src/console/windows/console_keys.cpp
    src/console/windows/palette_sink.cpp
    src/console/windows/windows_device.cpp
    src/screens/closing_screen.cpp
    src/screens/infoform.cpp
    src/screens/infoform_data.cpp
    src/screens/palette_fade.cpp
    src/screens/title_screen.cpp
    src/screens/type_selector.cpp
    src/appfile/app_file.cpp
    src/appfile/layouts.cpp
    src/appfile/name_rules.cpp
    src/appfile/report_line.cpp
    src/appfile/stop_with_error.cpp
    src/appfile/dos/dos_errors.cpp
    src/appfile/windows/windows_errors.cpp
    src/appfile/windows/windows_file_path.cpp
    src/appfile/windows/windows_file_writer.cpp
    src/run/command_line.cpp
    src/run/run_driver.cpp)
list(TRANSFORM OBC_WINDOWS_CORE_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/)

# Small: the program is one download. No windows.h extras, and Windows 7's calls at most.
add_compile_options(-Os -ffunction-sections -fdata-sections)
add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601 UNICODE _UNICODE)

add_library(obc_windows_core STATIC ${OBC_WINDOWS_CORE_SOURCES})
target_include_directories(obc_windows_core PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(obc_windows_core PRIVATE OBC_VERSION="${PROJECT_VERSION}")

add_executable(obc-appgen ${PROJECT_SOURCE_DIR}/src/windows_main.cpp)
target_link_libraries(obc-appgen PRIVATE obc_windows_core)
# wmain takes the command line as UTF-16; everything of the C++ runtime is inside the .exe.
target_link_options(obc-appgen PRIVATE -municode -static -s LINKER:--gc-sections)
set_target_properties(obc-appgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

if(OBC_TESTS)
  enable_testing()
  include(${PROJECT_SOURCE_DIR}/tests/windows/windows_tests.cmake)
endif()
