# Helpers shared by every folder: shared libraries with an export macro,
# install rules with a CMake package and a pkg-config file, tests, benchmarks.
include(GenerateExportHeader)
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(CORVANT_PC_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/corvant-lib.pc.in)
set(CORVANT_CONFIG_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/corvant-lib-config.cmake.in)

# corvant_library(<name> SOURCES ... [LINKS ...] [PRIVATE_LINKS ...] [NO_INSTALL])
# Builds lib<name>.so from the folder's src/ with include/ as its public
# headers and <name>/<name>_export.h giving <NAME>_EXPORT.
function(corvant_library name)
  cmake_parse_arguments(ARG "NO_INSTALL" "" "SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  string(TOUPPER ${name} upper)
  generate_export_header(${name}
    BASE_NAME ${name}
    EXPORT_MACRO_NAME ${upper}_EXPORT
    EXPORT_FILE_NAME ${CMAKE_BINARY_DIR}/generated/${name}/include/${name}/${name}_export.h)
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
    $<BUILD_INTERFACE:${CMAKE_BINARY_DIR}/generated/${name}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  if(ARG_LINKS)
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  endif()
  if(ARG_PRIVATE_LINKS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_LINKS})
  endif()
  target_link_options(${name} PRIVATE -Wl,--no-undefined)
  set_target_properties(${name} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  if(NOT ARG_NO_INSTALL)
    corvant_install_library(${name})
  endif()
endfunction()

# corvant_library_objects(<name> LINKS ...)
# Compiles the folder's src/*.cpp once as the object library <name>_objects,
# for lib<name>.so and for tests that reach the library's internal functions.
function(corvant_library_objects name)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  add_library(${name}_objects OBJECT ${sources})
  target_include_directories(${name}_objects PUBLIC
    ${CMAKE_CURRENT_SOURCE_DIR}/include ${CMAKE_BINARY_DIR}/generated/${name}/include
    PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name}_objects PUBLIC ${ARG_LINKS})
  target_compile_definitions(${name}_objects PRIVATE ${name}_EXPORTS)
endfunction()

function(corvant_install_library name)
  install(TARGETS ${name} EXPORT ${name}-targets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
    install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  endif()
  install(DIRECTORY ${CMAKE_BINARY_DIR}/generated/${name}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(EXPORT ${name}-targets NAMESPACE corvant:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/${name})
  set(CORVANT_LIB_NAME ${name})
  # Dependencies of the package are the other corvant libraries it links.
  get_target_property(deps ${name} INTERFACE_LINK_LIBRARIES)
  set(CORVANT_LIB_DEPS "")
  set(CORVANT_PC_REQUIRES "")
  if(deps)
    foreach(dep IN LISTS deps)
      if(TARGET ${dep})
        get_target_property(kind ${dep} TYPE)
        get_target_property(imported ${dep} IMPORTED)
        if(kind STREQUAL "SHARED_LIBRARY" AND NOT imported)
          string(APPEND CORVANT_LIB_DEPS "include(\${CMAKE_CURRENT_LIST_DIR}/../${dep}/${dep}-config.cmake)\n")
          string(APPEND CORVANT_PC_REQUIRES " ${dep}")
        endif()
      endif()
    endforeach()
  endif()
  configure_package_config_file(${CORVANT_CONFIG_TEMPLATE}
    ${CMAKE_BINARY_DIR}/generated/${name}/${name}-config.cmake
    INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/${name})
  configure_file(${CORVANT_PC_TEMPLATE} ${CMAKE_BINARY_DIR}/generated/${name}/${name}.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/generated/${name}/${name}-config.cmake
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/${name})
  install(FILES ${CMAKE_BINARY_DIR}/generated/${name}/${name}.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()

# corvant_test(<name> SOURCES ... LINKS ...): one GoogleTest program,
# every test discovered by CTest so that each runs in its own process.
function(corvant_test name)
  if(NOT CORVANT_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "WORKING_DIRECTORY" "SOURCES;LINKS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} wintesting_main)
  if(NOT ARG_WORKING_DIRECTORY)
    set(ARG_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "CORVANT_HOME=${CMAKE_CURRENT_BINARY_DIR}/home-${name};CORVANT_TESTING=1" ${ARG_PROPERTIES})
endfunction()

# corvant_benchmark(<name> SOURCES ... LINKS ...): a Google Benchmark program,
# built but never run by CTest.
function(corvant_benchmark name)
  if(NOT CORVANT_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} benchmark::benchmark)
endfunction()
