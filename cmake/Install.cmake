# Installation of the library, header, pkg-config file and CMake package:
#   lib/libtarvel.so, lib/libquillon.so      the library and its sibling library
#   bin/tarvel                               the command-line host
#   include/tarvel/*.h                       the header a host includes
#   lib/pkgconfig/tarvel.pc                  pkg-config --cflags --libs tarvel
#   lib/cmake/tarvel/                        find_package(tarvel) -> tarvel::tarvel
# Every path is relative to the prefix given at install time
# (cmake --install BUILD --prefix DIR), so the installed tree can move.
include(CMakePackageConfigHelpers)

set(TARVEL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/tarvel)
set(TARVEL_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The installed programs and libraries find libquillon.so next to themselves.
file(RELATIVE_PATH tarvel_bin_to_lib /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
set_target_properties(tarvel quillon PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(tarvel_tool PROPERTIES INSTALL_RPATH "$ORIGIN/${tarvel_bin_to_lib}")

install(TARGETS tarvel quillon EXPORT tarvelTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS tarvel_tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/include/tarvel
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} FILES_MATCHING PATTERN "*.h")

# The optional user-interface module that the library loads at run time.
if(TARGET tarvel_gtk)
  install(TARGETS tarvel_gtk LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()

# pkg-config: the prefix is found from the .pc file's own folder.
file(RELATIVE_PATH TARVEL_PC_TO_PREFIX /${TARVEL_PKGCONFIG_DIR} /)
string(REGEX REPLACE "/$" "" TARVEL_PC_TO_PREFIX "${TARVEL_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/tarvel.pc.in ${CMAKE_BINARY_DIR}/tarvel.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/tarvel.pc DESTINATION ${TARVEL_PKGCONFIG_DIR})

# CMake package.
install(EXPORT tarvelTargets NAMESPACE tarvel:: DESTINATION ${TARVEL_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/tarvelConfig.cmake.in
  ${CMAKE_BINARY_DIR}/tarvelConfig.cmake INSTALL_DESTINATION ${TARVEL_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/tarvelConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/tarvelConfig.cmake ${CMAKE_BINARY_DIR}/tarvelConfigVersion.cmake
  DESTINATION ${TARVEL_CMAKE_DIR})
