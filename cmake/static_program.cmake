# The terminal program is linked as a static position-independent executable: with no dynamic
# loader and no shared libstdc++ to map and relocate, it starts about as fast as a static C program
# and needs half the memory, while keeping address randomisation and a read-only relocation table.
# It calls nothing of the C library that loads modules at run time (no user or host look-ups, no
# iconv), so the static C library is whole. Sections that nothing calls are left out: the kernel
# maps a program's pages in blocks around each page touched, so a smaller program is a smaller
# resident one. Sanitizer and fuzzer builds, and everything else (tests, benchmarks), link as
# usual.
option(OBC_STATIC "Link obc-appgen as a static program" ON)
if(OBC_STATIC AND NOT OBC_SANITIZE AND NOT OBC_FUZZ)
  set_target_properties(obc_core obc-appgen PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_link_options(obc-appgen PRIVATE -static-pie LINKER:-z,relro,-z,now LINKER:--gc-sections)
endif()
