# `cmake --install` lays the program out as it runs from the build folder: the programs with
# their language files, help and news document in one folder, which they find beside their
# resolved executable, and a link to each on the search path.
set(KARVELIN_INSTALL_FOLDER lib/karvelin)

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

install(FILES src/app/karvelin.desktop DESTINATION share/applications)
install(FILES src/app/karvelin.svg DESTINATION share/icons/hicolor/scalable/apps)

if(KARVELIN_BUILD_TESTS)
  # Installs into a fresh folder and checks the layout; needs the built programs.
  add_test(NAME install_layout
           COMMAND ${CMAKE_COMMAND} -DBUILD_FOLDER=${CMAKE_BINARY_DIR}
                   -DPREFIX=${CMAKE_BINARY_DIR}/install-layout-test
                   -P ${CMAKE_SOURCE_DIR}/tests/install_layout.cmake)
endif()
