# The terminal program's code laid out by use: the functions a run enters, in the order of their
# first entry (cmake/code_order.txt, written by `make ordering` from traced runs of the program:
# tools/code_order/), are placed together at the front of the code, the C library's among them,
# and what no run enters follows. The kernel maps a program's code in blocks of 16 pages around
# each page touched, so code that a run uses spread over the whole program brings nearly all of
# it in; packed together it brings in little more than itself. Each function is a section of its
# own (-ffunction-sections, set with the static link in cmake/static_program.cmake) so that the
# linker can place it alone.
#
# The GNU linker of Debian 12 cannot place the sections of given symbols, lld can (C library
# members included), so lld links the program where it is installed (the test, bench and package
# lists name it). Without it the program is linked as before by the default linker, its code in
# the order of its objects: the same program, only more of it resident.
set(OBC_CODE_ORDER ${PROJECT_SOURCE_DIR}/cmake/code_order.txt)
find_program(OBC_LLD ld.lld)

function(obc_lay_out_by_use target)
  if(NOT OBC_STATIC_PROGRAM)
    return()
  endif()
  if(NOT OBC_LLD)
    message(STATUS "ld.lld not found: ${target} is linked without its code laid out by use")
    return()
  endif()
  # Names the ordering has and the program no longer has are scripts/check-code-order's to
  # report, not the linker's. Functions of the same code are kept once (--icf=all, some 6 kB of
  # the C++ library's copies for each type): nothing in the program compares their addresses.
  target_link_options(${target} PRIVATE -fuse-ld=lld LINKER:--symbol-ordering-file=${OBC_CODE_ORDER}
                      LINKER:--no-warn-symbol-ordering LINKER:--icf=all)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${OBC_CODE_ORDER})
endfunction()
