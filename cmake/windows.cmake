# The Windows program build-windows/obc-appgen.exe: the same core as every build, the Windows
# console device, the Windows file writer and standard streams, linked statically into one .exe
# that needs only the system's own DLLs. Configured through the toolchain file
# cmake/windows-toolchain.cmake (preset windows), after src/CMakeLists.txt has read the rooms'
# lists of files; its tests run under wine (tests/windows/).

# Every room's Windows files (their own CMakeLists.txt name them), in the order of the rooms; the
# entry point apart, so that the tests link the rest.
obc_platform_sources(OBC_WINDOWS_SOURCES WINDOWS)
set(OBC_WINDOWS_MAIN ${PROJECT_SOURCE_DIR}/src/windows_main.cpp)
set(OBC_WINDOWS_CORE_SOURCES ${OBC_WINDOWS_SOURCES})
list(REMOVE_ITEM OBC_WINDOWS_CORE_SOURCES ${OBC_WINDOWS_MAIN})

# Small: the program is one download. No windows.h extras, and Windows 7's calls at most.
add_compile_options(-Os -ffunction-sections -fdata-sections)
add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601 UNICODE _UNICODE)

# The door's rooms, which only a board's caller meets, smaller still (GCC's -Oz).
set(OBC_WINDOWS_DOOR_SOURCES ${OBC_WINDOWS_CORE_SOURCES})
list(FILTER OBC_WINDOWS_DOOR_SOURCES INCLUDE REGEX "/src/(door|console/terminal)/|windows_door_run")
set_source_files_properties(${OBC_WINDOWS_DOOR_SOURCES} PROPERTIES COMPILE_OPTIONS -Oz)

add_library(obc_windows_core STATIC ${OBC_WINDOWS_CORE_SOURCES})
target_include_directories(obc_windows_core PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(obc_windows_core PRIVATE OBC_VERSION="${PROJECT_VERSION}")
# Winsock, for a board's caller: the system's ws2_32.dll.
target_link_libraries(obc_windows_core PUBLIC ws2_32)

add_executable(obc-appgen ${OBC_WINDOWS_MAIN})
target_link_libraries(obc-appgen PRIVATE obc_windows_core)
# wmain takes the command line as UTF-16; everything of the C++ runtime is inside the .exe.
target_link_options(obc-appgen PRIVATE -municode -static -s LINKER:--gc-sections)
set_target_properties(obc-appgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The floor of the start-up figure (bench/windows_probe.py): an empty console program.
if(OBC_BENCH)
  enable_language(C)
  add_executable(windows_floor ${PROJECT_SOURCE_DIR}/bench/windows_floor.c)
  target_link_options(windows_floor PRIVATE -static -s)
  set_target_properties(windows_floor PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endif()

if(OBC_TESTS)
  enable_testing()
  include(${PROJECT_SOURCE_DIR}/tests/windows/windows_tests.cmake)
endif()
