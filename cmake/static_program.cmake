# The terminal program is linked as a static position-independent executable: with no dynamic
# loader and no shared libstdc++ to map and relocate, it starts about as fast as a static C program
# and needs half the memory, while keeping address randomisation and a read-only relocation table.
# It calls nothing of the C library that loads modules at run time (no user or host look-ups, no
# iconv), so the static C library is whole. Sections that nothing calls are left out: the kernel
# maps a program's pages in blocks around each page touched, so a smaller program is a smaller
# resident one. Sanitizer and fuzzer builds, and everything else (tests, benchmarks), link as
# usual. Included by src/CMakeLists.txt before the rooms, so that every room's code is made
# position-independent there; src/CMakeLists.txt adds the link options to the program.
option(OBC_STATIC "Link obc-appgen as a static program" ON)
set(OBC_STATIC_PROGRAM OFF)
if(OBC_STATIC AND NOT OBC_SANITIZE AND NOT OBC_FUZZ AND NOT EMSCRIPTEN)
  set(OBC_STATIC_PROGRAM ON)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  # A section for each function: what the link leaves out or places by use (code_order.cmake).
  # Optimised for size: the program waits on people and terminals, never on its own code, and
  # the code a run enters is what is resident (at -O3 the code a run enters is some 200 kB, at
  # -Os about half that, and the whole program 180 kB smaller). Nothing asks a type at run time
  # (no dynamic_cast, no typeid): without run-time type information the C++ library's code for
  # classes of several bases is left out. Thrown types keep theirs, which catch needs.
  add_compile_options(-ffunction-sections -Os -fno-rtti)
endif()
