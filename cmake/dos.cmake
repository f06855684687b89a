# The DOS program build-dos/OBCAPP.COM: the same core as every build, the DOS console device,
# the DOS file writer and the runtime of src/dosrt/, linked into one .COM image at offset 100h
# of its segment. Configured through the toolchain file cmake/dos-toolchain.cmake (preset dos).

set(OBC_DOS_SOURCES
    src/dos_main.cpp
    src/dosrt/start.cpp
    src/dosrt/memory.cpp
    src/dosrt/fatal_end.cpp
    src/dosrt/interrupt_vectors.cpp
    src/dosrt/library_support.cpp
    src/process/dos_streams.cpp
    src/process/shown_text.cpp
    src/console/console.cpp
    src/console/screen.cpp
    src/console/line_editor.cpp
    src/console/cp437.cpp
    src/console/keys.cpp
    src/console/dos/bios_keys.cpp
    src/console/dos/vga_display.cpp
    src/console/dos/dos_device.cpp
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
    src/appfile/dos/dos_file_path.cpp
    src/appfile/dos/dos_file_writer.cpp
    src/run/run_driver.cpp)

set(OBC_DOS_LINKER_SCRIPT ${PROJECT_SOURCE_DIR}/dos/obcapp.ld)

add_executable(obcapp ${OBC_DOS_SOURCES})
target_include_directories(obcapp PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(obcapp PRIVATE NDEBUG OBC_VERSION="${PROJECT_VERSION}")
# Real mode, one 64 kB segment, no exceptions and no run-time type information; every function
# and object in a section of its own, so that the link keeps only what is reached. The runtime's
# own loops must not be turned back into calls of memset and memcpy.
target_compile_options(obcapp PRIVATE -m16 -march=i386 -Os -ffreestanding -fno-exceptions
                       -fno-rtti -fno-pic -fno-pie -fno-asynchronous-unwind-tables
                       -fno-unwind-tables -fno-stack-protector -fno-threadsafe-statics
                       -ffunction-sections -fdata-sections -fno-tree-loop-distribute-patterns -malign-data=abi -mregparm=3)
# No build ID: the image has no room for notes (the linker script drops them). A warning of the
# link fails it.
target_link_options(obcapp PRIVATE -m16 -nostdlib -no-pie -Wl,--gc-sections -Wl,--build-id=none
                    -Wl,--fatal-warnings -Wl,-T,${OBC_DOS_LINKER_SCRIPT}
                    -Wl,-Map,${CMAKE_BINARY_DIR}/OBCAPP.map)
set_target_properties(obcapp PROPERTIES OUTPUT_NAME OBCAPP SUFFIX .elf
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
                      LINK_DEPENDS ${OBC_DOS_LINKER_SCRIPT})
add_custom_command(TARGET obcapp POST_BUILD
                   COMMAND objcopy -O binary ${CMAKE_BINARY_DIR}/OBCAPP.elf
                           ${CMAKE_BINARY_DIR}/OBCAPP.COM
                   COMMENT "OBCAPP.COM"
                   VERBATIM)
