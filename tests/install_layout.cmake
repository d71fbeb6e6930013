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
             share/applications/karvelin.desktop share/icons/hicolor/scalable/apps/karvelin.svg
             share/mime/packages/karvelin.xml share/metainfo/${APPSTREAM_ID}.metainfo.xml
             share/man/man1/karvelin.1.gz share/man/man1/karvelin-cli.1.gz
             share/bash-completion/completions/karvelin-cli share/doc/karvelin/copyright
             share/doc/karvelin/changelog.gz)
  if(NOT EXISTS "${PREFIX}/${file}")
    list(APPEND failures "missing ${file}")
  endif()
endforeach()

# Without rsvg-convert the build makes no raster icons; then only the scalable one is there.
if(RASTER_ICONS)
  foreach(size 16 22 24 32 48 64 128 256)
    if(NOT EXISTS "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/karvelin.png")
      list(APPEND failures "missing the ${size}x${size} icon")
    endif()
  endforeach()
endif()

# The entry for everybody opens descriptors; the file type names the glob it is found by.
file(READ "${PREFIX}/share/applications/karvelin.desktop" entry)
if(NOT entry MATCHES "\nMimeType=application/x-karvelin;\n")
  list(APPEND failures "the desktop entry does not name application/x-karvelin")
endif()
file(READ "${PREFIX}/share/mime/packages/karvelin.xml" mime_package)
if(NOT mime_package MATCHES "<mime-type type=\"application/x-karvelin\">"
   OR NOT mime_package MATCHES "<glob pattern=\"\\*\\.kvl\"/>")
  list(APPEND failures "the file type does not map *.kvl to application/x-karvelin")
endif()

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
  set(skipped "desktop-file-validate is not installed")
endif()

file(REMOVE_RECURSE "${PREFIX}")
if(failures)
  list(JOIN failures "\n  " report)
  message(FATAL_ERROR "install layout:\n  ${report}")
endif()
if(skipped)
  message("skipped: ${skipped}")
endif()
