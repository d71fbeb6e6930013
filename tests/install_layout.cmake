# Installs the build in BUILD_FOLDER into the fresh folder PREFIX and checks what lands where.
# Run as: cmake -DBUILD_FOLDER=... -DPREFIX=... -P install_layout.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_FOLDER}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(failures "")
foreach(file lib/karvelin/karvelin lib/karvelin/karvelin-cli lib/karvelin/deutsch.lng
             lib/karvelin/english.lng lib/karvelin/karvelin.hlp lib/karvelin/karvelin_en.hlp
             lib/karvelin/whatsnew.htm
             share/applications/karvelin.desktop share/icons/hicolor/scalable/apps/karvelin.svg)
  if(NOT EXISTS "${PREFIX}/${file}")
    list(APPEND failures "missing ${file}")
  endif()
endforeach()

# The links on the search path lead to the programs beside their files.
foreach(program karvelin karvelin-cli)
  set(link "${PREFIX}/bin/${program}")
  file(REAL_PATH "${link}" resolved)
  file(REAL_PATH "${PREFIX}/lib/karvelin/${program}" expected)
  if(NOT IS_SYMLINK "${link}" OR NOT resolved STREQUAL expected)
    list(APPEND failures "bin/${program} does not link to lib/karvelin/${program}")
  endif()
endforeach()

find_program(validator desktop-file-validate)
if(validator)
  execute_process(COMMAND "${validator}" "${PREFIX}/share/applications/karvelin.desktop"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0 OR NOT output STREQUAL "")
    list(APPEND failures "the installed desktop entry does not validate: ${output}")
  endif()
else()
  message(STATUS "desktop-file-validate is not installed: the desktop entry is not validated")
endif()

file(REMOVE_RECURSE "${PREFIX}")
if(failures)
  list(JOIN failures "\n  " report)
  message(FATAL_ERROR "install layout:\n  ${report}")
endif()
