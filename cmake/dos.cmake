# The DOS program build-dos/OBCAPP.COM: the same core as every build, the DOS console device,
# the DOS file writer and the runtime of src/dosrt/, linked into one .COM image at offset 100h
# of its segment. Configured through the toolchain file cmake/dos-toolchain.cmake (preset dos),
# after src/CMakeLists.txt has read the rooms' lists of files.

# Every room's DOS files (their own CMakeLists.txt name them), in the order of the rooms.
obc_platform_sources(OBC_DOS_SOURCES DOS)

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
