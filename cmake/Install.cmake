# `cmake --install` lays the program out as it runs from the build folder: the programs with
# their language files, help and news document in one folder, which they find beside their
# resolved executable, and a link to each on the search path. Beside them go the desktop's
# files for every user: desktop entry with the .kvl type, icons, file type, AppStream data,
# manual pages and completion.
set(KARVELIN_INSTALL_FOLDER lib/karvelin)
set(KARVELIN_APPSTREAM_ID example.karvelin.Karvelin)
set(KARVELIN_HOMEPAGE https://karvelin.example/)
# The web address where packaging/screenshots/ is published; the metainfo names its files.
set(KARVELIN_SCREENSHOTS https://karvelin.example/screenshots)
set(KARVELIN_PACKAGING ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS karvelin karvelin-cli RUNTIME DESTINATION ${KARVELIN_INSTALL_FOLDER})
install(FILES ${KARVELIN_BESIDE_PROGRAM} DESTINATION ${KARVELIN_INSTALL_FOLDER})

foreach(program karvelin karvelin-cli)
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${program}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(REMOVE \"\${link}\")
    file(CREATE_LINK \"../${KARVELIN_INSTALL_FOLDER}/${program}\" \"\${link}\" SYMBOLIC)
    message(STATUS \"Installing: \${link}\")")
endforeach()

# The entry the program writes for one user adds the file type itself; the one for everybody
# carries it from the start.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/src/app/desktop/karvelin.desktop)
file(READ ${CMAKE_SOURCE_DIR}/src/app/desktop/karvelin.desktop KARVELIN_DESKTOP_ENTRY)
file(WRITE ${KARVELIN_PACKAGING}/karvelin.desktop
     "${KARVELIN_DESKTOP_ENTRY}MimeType=application/x-karvelin;\n")
install(FILES ${KARVELIN_PACKAGING}/karvelin.desktop DESTINATION share/applications)
install(FILES packaging/karvelin-mime.xml DESTINATION share/mime/packages RENAME karvelin.xml)
configure_file(packaging/karvelin.metainfo.xml.in
               ${KARVELIN_PACKAGING}/${KARVELIN_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${KARVELIN_PACKAGING}/${KARVELIN_APPSTREAM_ID}.metainfo.xml
        DESTINATION share/metainfo)

install(FILES src/app/desktop/karvelin.svg DESTINATION share/icons/hicolor/scalable/apps)
set(KARVELIN_ICON_SIZES 16 22 24 32 48 64 128 256)
find_program(KARVELIN_RSVG_CONVERT rsvg-convert)
if(KARVELIN_RSVG_CONVERT)
  set(icons "")
  foreach(size IN LISTS KARVELIN_ICON_SIZES)
    set(icon ${KARVELIN_PACKAGING}/icons/${size}x${size}/karvelin.png)
    add_custom_command(OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${KARVELIN_PACKAGING}/icons/${size}x${size}
      COMMAND ${KARVELIN_RSVG_CONVERT} -w ${size} -h ${size} -o ${icon}
              ${CMAKE_SOURCE_DIR}/src/app/desktop/karvelin.svg
      DEPENDS ${CMAKE_SOURCE_DIR}/src/app/desktop/karvelin.svg VERBATIM)
    list(APPEND icons ${icon})
    install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(karvelin_icons ALL DEPENDS ${icons})
else()
  message(WARNING "rsvg-convert (librsvg2-bin) is missing: only the scalable icon is installed")
endif()

# Manual pages, gzipped as Debian wants them.
find_program(KARVELIN_GZIP gzip REQUIRED)
set(manual_pages "")
foreach(page karvelin karvelin-cli)
  configure_file(packaging/${page}.1.in ${KARVELIN_PACKAGING}/man/${page}.1 @ONLY)
  add_custom_command(OUTPUT ${KARVELIN_PACKAGING}/man/${page}.1.gz
    COMMAND ${KARVELIN_GZIP} -9nkf ${KARVELIN_PACKAGING}/man/${page}.1
    DEPENDS ${KARVELIN_PACKAGING}/man/${page}.1 VERBATIM)
  list(APPEND manual_pages ${KARVELIN_PACKAGING}/man/${page}.1.gz)
  install(FILES ${KARVELIN_PACKAGING}/man/${page}.1.gz DESTINATION share/man/man1)
endforeach()
configure_file(packaging/changelog.in ${KARVELIN_PACKAGING}/doc/changelog @ONLY)
add_custom_command(OUTPUT ${KARVELIN_PACKAGING}/doc/changelog.gz
  COMMAND ${KARVELIN_GZIP} -9nkf ${KARVELIN_PACKAGING}/doc/changelog
  DEPENDS ${KARVELIN_PACKAGING}/doc/changelog VERBATIM)
add_custom_target(karvelin_documents ALL
  DEPENDS ${manual_pages} ${KARVELIN_PACKAGING}/doc/changelog.gz)
install(FILES packaging/copyright ${KARVELIN_PACKAGING}/doc/changelog.gz
        DESTINATION share/doc/karvelin)

install(FILES packaging/karvelin-cli.bash-completion
        DESTINATION share/bash-completion/completions RENAME karvelin-cli)

if(KARVELIN_BUILD_TESTS)
  # Installs into a fresh folder and checks the layout; needs the built programs.
  if(KARVELIN_RSVG_CONVERT)
    set(raster_icons ON)
  else()
    set(raster_icons OFF)
  endif()
  add_test(NAME install_layout
           COMMAND ${CMAKE_COMMAND} -DBUILD_FOLDER=${CMAKE_BINARY_DIR}
                   -DPREFIX=${CMAKE_BINARY_DIR}/install-layout-test
                   -DAPPSTREAM_ID=${KARVELIN_APPSTREAM_ID} -DRASTER_ICONS=${raster_icons}
                   -P ${CMAKE_SOURCE_DIR}/tests/install_layout.cmake)
  karvelin_skips_when_missing(install_layout)

  # The desktop's own validators judge the files we install; a machine without them skips.
  function(karvelin_validation_test name tool)
    find_program(KARVELIN_TOOL_${name} ${tool})
    if(KARVELIN_TOOL_${name})
      add_test(NAME ${name} COMMAND ${KARVELIN_TOOL_${name}} ${ARGN})
    else()
      add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo "skipped: ${tool} is not installed")
      karvelin_skips_when_missing(${name})
    endif()
  endfunction()
  karvelin_validation_test(metainfo_validates appstreamcli validate --no-net --explain
                           ${KARVELIN_PACKAGING}/${KARVELIN_APPSTREAM_ID}.metainfo.xml)
  karvelin_validation_test(desktop_entry_validates desktop-file-validate
                           ${KARVELIN_PACKAGING}/karvelin.desktop
                           ${CMAKE_SOURCE_DIR}/src/app/desktop/karvelin.desktop)
  set_tests_properties(desktop_entry_validates PROPERTIES FAIL_REGULAR_EXPRESSION "error|warning")
  # Any warning of the formatter is a fault in the page.
  foreach(page karvelin karvelin-cli)
    karvelin_validation_test(manual_page_${page} groff -man -Tutf8 -ww -z
                             ${KARVELIN_PACKAGING}/man/${page}.1)
    set_tests_properties(manual_page_${page} PROPERTIES FAIL_REGULAR_EXPRESSION "warning|error")
  endforeach()
  # Builds the package itself in a scratch folder (seconds; lintian takes the most).
  add_test(NAME debian_package
           COMMAND ${CMAKE_COMMAND} -DBUILD_FOLDER=${CMAKE_BINARY_DIR}
                   -DOUTPUT=${CMAKE_BINARY_DIR}/debian-package-test
                   -DAPPSTREAM_ID=${KARVELIN_APPSTREAM_ID} -DVERSION=${PROJECT_VERSION}
                   -P ${CMAKE_SOURCE_DIR}/tests/debian_package.cmake)
  karvelin_skips_when_missing(debian_package)
  add_test(NAME bash_completion
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/bash_completion_test.sh
                   ${CMAKE_SOURCE_DIR}/packaging/karvelin-cli.bash-completion)
endif()
