# `cpack -G DEB` in the build folder (or scripts/package.sh) makes the Debian package of what
# cmake/Install.cmake installs, under /usr. dpkg's triggers of shared-mime-info and
# desktop-file-utils refresh the file-type and desktop databases, so the package needs no
# maintainer scripts of its own.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME karvelin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Karvelin)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_CONTACT "Karvelin <info@karvelin.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "split files into parts and join them again")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KARVELIN_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Karvelin cuts a file into numbered parts (name.001 to name.999), by a size in
bytes, by a medium such as a floppy disk or a CD-ROM, or by a number of parts,
and writes a small descriptor (name.KVL) and, if wanted, a DOS batch file that
rejoins them. It spans removable disks, asking for the next one, and joins the
parts back byte for byte, checking every part.
.
The package holds the window program karvelin and the terminal program
karvelin-cli. A double click on a .kvl file joins its parts.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded as plug-ins, so the library scan does not see them: the window system, and the
# icon and Qt's own German texts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "libqt6svg6, qt6-translations-l10n, shared-mime-info, desktop-file-utils, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
