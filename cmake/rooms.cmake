# Which files make up each room on each platform, written once, in the room's own CMakeLists.txt:
#
#   obc_room(ROOM [ALL files...] [NATIVE files...] [PAGE files...] [DOS files...]
#            [WINDOWS files...])
#
# ALL are built on every platform; NATIVE in the programs of this machine (and the core's tests
# under node), PAGE in the web page, DOS in the DOS program, WINDOWS in the Windows program. A
# room's files on a platform are its ALL files and that platform's own, as absolute paths; a room
# the platform does not build lists none there.
#
# obc_room sets ROOM_SOURCES in the room's scope to its files for the library built from it here
# (NATIVE; WINDOWS where CMake builds for Windows), and records every platform's list:
# obc_room_sources(VAR ROOM PLATFORM) reads one room's, obc_platform_sources(VAR PLATFORM) every
# room's in the order the rooms were declared (bottom up), for a build that makes one image of
# them (cmake/dos.cmake).
set(OBC_PLATFORMS NATIVE PAGE DOS WINDOWS)

function(obc_room room)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "ALL;${OBC_PLATFORMS}")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "obc_room(${room}): ${arg_UNPARSED_ARGUMENTS} under no platform")
  endif()
  get_property(rooms GLOBAL PROPERTY OBC_ROOMS)
  if(room IN_LIST rooms)
    message(FATAL_ERROR "obc_room(${room}): the room is declared twice")
  endif()
  set_property(GLOBAL APPEND PROPERTY OBC_ROOMS ${room})
  foreach(platform ${OBC_PLATFORMS})
    set(files)
    foreach(file ${arg_ALL} ${arg_${platform}})
      cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
      if(NOT EXISTS ${file})
        message(FATAL_ERROR "obc_room(${room}): ${file} does not exist")
      endif()
      list(APPEND files ${file})
    endforeach()
    set_property(GLOBAL PROPERTY OBC_ROOM_${room}_${platform} ${files})
  endforeach()
  if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    obc_room_sources(sources ${room} WINDOWS)
  else()
    obc_room_sources(sources ${room} NATIVE)
  endif()
  set(${room}_SOURCES ${sources} PARENT_SCOPE)
endfunction()

function(obc_room_sources var room platform)
  get_property(rooms GLOBAL PROPERTY OBC_ROOMS)
  if(NOT room IN_LIST rooms OR NOT platform IN_LIST OBC_PLATFORMS)
    message(FATAL_ERROR "obc_room_sources: no room ${room}, or no platform ${platform}")
  endif()
  get_property(files GLOBAL PROPERTY OBC_ROOM_${room}_${platform})
  set(${var} ${files} PARENT_SCOPE)
endfunction()

function(obc_platform_sources var platform)
  get_property(rooms GLOBAL PROPERTY OBC_ROOMS)
  set(all)
  foreach(room ${rooms})
    get_property(files GLOBAL PROPERTY OBC_ROOM_${room}_${platform})
    list(APPEND all ${files})
  endforeach()
  set(${var} ${all} PARENT_SCOPE)
endfunction()
