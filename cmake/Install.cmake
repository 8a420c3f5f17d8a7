include(CMakePackageConfigHelpers)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/zkvora)

install(DIRECTORY include/zkvora TYPE INCLUDE)
install(TARGETS zkvora EXPORT zkvora INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# An application links only the module, which finds these beside itself.
install(TARGETS zkplatform zksim zkmrwsvc)

install(EXPORT zkvora NAMESPACE zkvora:: FILE zkvoraConfig.cmake DESTINATION ${package_dir})
write_basic_package_version_file(zkvoraConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zkvoraConfigVersion.cmake DESTINATION ${package_dir})

# Relative to the file itself, so that it holds for any prefix given at install time.
file(RELATIVE_PATH include_from_lib ${CMAKE_INSTALL_FULL_LIBDIR} ${CMAKE_INSTALL_FULL_INCLUDEDIR})
configure_file(cmake/zkvora.pc.in zkvora.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zkvora.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
