# Builds the Debian package of the build in BUILD_FOLDER into OUTPUT and checks what it holds
# and what it asks of the system, and has lintian judge it. Without lintian the other checks
# still run, and a package they find sound is reported skipped, not passed.
# Run as: cmake -DBUILD_FOLDER=... -DOUTPUT=... -DAPPSTREAM_ID=... -P debian_package.cmake
find_program(dpkg_deb dpkg-deb)
find_program(dpkg_shlibdeps dpkg-shlibdeps)
if(NOT dpkg_deb OR NOT dpkg_shlibdeps)
  message("skipped: dpkg-deb or dpkg-shlibdeps is not installed")
  return()
endif()

file(REMOVE_RECURSE "${OUTPUT}")
execute_process(COMMAND cpack -G DEB -B "${OUTPUT}" WORKING_DIRECTORY "${BUILD_FOLDER}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(GLOB packages "${OUTPUT}/karvelin_*.deb")
list(LENGTH packages count)
if(NOT result EQUAL 0 OR NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made no package: ${output}")
endif()

set(failures "")
execute_process(COMMAND "${dpkg_deb}" --contents "${packages}" OUTPUT_VARIABLE contents)
foreach(file ./usr/bin/karvelin ./usr/bin/karvelin-cli ./usr/lib/karvelin/karvelin
             ./usr/lib/karvelin/karvelin-cli ./usr/lib/karvelin/deutsch.lng
             ./usr/lib/karvelin/english.lng ./usr/lib/karvelin/karvelin.hlp
             ./usr/lib/karvelin/karvelin_en.hlp
             ./usr/share/applications/karvelin.desktop ./usr/share/mime/packages/karvelin.xml
             ./usr/share/metainfo/${APPSTREAM_ID}.metainfo.xml
             ./usr/share/icons/hicolor/scalable/apps/karvelin.svg
             ./usr/share/man/man1/karvelin-cli.1.gz
             ./usr/share/bash-completion/completions/karvelin-cli
             ./usr/share/doc/karvelin/copyright)
  string(REPLACE "." "\\." pattern "${file}")
  if(NOT contents MATCHES " ${pattern}( -> [^\n]*)?\n")
    list(APPEND failures "the package lacks ${file}")
  endif()
endforeach()
if(contents MATCHES " \\./usr/local/" OR contents MATCHES "_test\n")
  list(APPEND failures "the package holds files that are not the program's")
endif()

# The databases are refreshed by dpkg's triggers; nothing of ours runs at install or removal.
execute_process(COMMAND "${dpkg_deb}" --field "${packages}" Package Version Depends
                OUTPUT_VARIABLE fields)
if(NOT fields MATCHES "Package: karvelin\n" OR NOT fields MATCHES "Version: ${VERSION}\n")
  list(APPEND failures "name or version wrong:\n${fields}")
endif()
if(NOT fields MATCHES "libqt6widgets6" OR NOT fields MATCHES "qt6-qpa-plugins")
  list(APPEND failures "the dependencies miss Qt:\n${fields}")
endif()
file(MAKE_DIRECTORY "${OUTPUT}/control")
execute_process(COMMAND "${dpkg_deb}" --control "${packages}" "${OUTPUT}/control")
foreach(script preinst postinst prerm postrm)
  if(EXISTS "${OUTPUT}/control/${script}")
    list(APPEND failures "the package has a ${script} script")
  endif()
endforeach()

find_program(lintian lintian)
if(lintian)
  execute_process(COMMAND "${lintian}" --fail-on error,warning "${packages}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    list(APPEND failures "lintian finds errors or warnings:\n${output}")
  endif()
else()
  set(skipped "lintian is not installed")
endif()

file(REMOVE_RECURSE "${OUTPUT}")
if(failures)
  list(JOIN failures "\n  " report)
  message(FATAL_ERROR "Debian package:\n  ${report}")
endif()
if(skipped)
  message("skipped: ${skipped}")
endif()
