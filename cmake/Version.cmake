# The version is written once, in project(VERSION); the program, the batch file and the package
# take it from the header generated here.
set(KARVELIN_GENERATED_INCLUDE ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/cmake/version_number.h.in
               ${KARVELIN_GENERATED_INCLUDE}/karvelin/version_number.h @ONLY)
target_include_directories(karvelin_core PUBLIC ${KARVELIN_GENERATED_INCLUDE})

# The day of the release above, for the manual pages and the AppStream release entry.
set(KARVELIN_RELEASE_DATE 2026-12-24)
