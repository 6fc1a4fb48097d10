# Helpers shared by every folder: shared libraries with an export macro,
# install rules with a CMake package and a pkg-config file, test support,
# tests, benchmarks.
include(GenerateExportHeader)
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(CORVANT_PC_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/corvant-lib.pc.in)
set(CORVANT_CONFIG_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/corvant-lib-config.cmake.in)
set(CORVANT_HIDDEN_RUNTIME_MAP ${CMAKE_CURRENT_LIST_DIR}/hidden-runtime.map)
# The pkg-config files name the prefix from their own folder, so that an
# installed tree can be moved.
file(RELATIVE_PATH CORVANT_PC_PREFIX_FROM_PC /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)

# corvant_library(<name> [SOURCES <file>...] [OBJECTS_OF <library>]
#                 [LINKS <target>...] [PRIVATE_LINKS <target>...]
#                 [STATIC_RUNTIME] [NO_INSTALL])
# Builds lib<name>.so with the folder's include/ as its public headers and
# <name>/<name>_export.h giving <NAME>_EXPORT. The sources (by default the
# folder's src/*.cpp) compile once, as the object library <name>_objects,
# which tests link to reach the library's internal functions (it carries
# include/, src/ and the links). OBJECTS_OF <library> builds the library
# from another one's objects and headers instead. STATIC_RUNTIME links the
# C++ run-time library in and keeps its names out of the exports. Every
# installed library's exports are checked against <name>.exports beside
# the folder's CMakeLists.txt (see CorvantChecks.cmake).
function(corvant_library name)
  cmake_parse_arguments(ARG "NO_INSTALL;STATIC_RUNTIME" "OBJECTS_OF" "SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
  if(ARG_OBJECTS_OF)
    set(objects ${ARG_OBJECTS_OF}_objects)
    get_target_property(headers ${objects} CORVANT_HEADERS)
    get_target_property(generated ${objects} CORVANT_GENERATED_HEADERS)
  else()
    set(objects ${name}_objects)
    set(headers ${CMAKE_CURRENT_SOURCE_DIR}/include)
    set(generated ${CMAKE_BINARY_DIR}/generated/${name}/include)
    if(NOT TARGET ${objects})
      corvant_objects(${name} "${ARG_SOURCES}" "${ARG_LINKS};${ARG_PRIVATE_LINKS}")
    endif()
  endif()

  add_library(${name} SHARED $<TARGET_OBJECTS:${objects}>)
  if(NOT ARG_OBJECTS_OF)
    string(TOUPPER ${name} upper)
    generate_export_header(${name}
      BASE_NAME ${name}
      EXPORT_MACRO_NAME ${upper}_EXPORT
      EXPORT_FILE_NAME ${generated}/${name}/${name}_export.h)
  endif()
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${headers}>
    $<BUILD_INTERFACE:${generated}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  # Outside libraries of the interface (such as PkgConfig:: targets) serve
  # the tree's own programs; the installed package names only corvant ones.
  set(links "")
  foreach(link IN LISTS ARG_LINKS)
    if(TARGET ${link})
      get_target_property(imported ${link} IMPORTED)
      if(imported)
        target_link_libraries(${name} PRIVATE ${link})
        set(link $<BUILD_INTERFACE:${link}>)
      endif()
    endif()
    list(APPEND links ${link})
  endforeach()
  target_link_libraries(${name} PUBLIC ${links} PRIVATE ${ARG_PRIVATE_LINKS})
  target_link_options(${name} PRIVATE -Wl,--no-undefined -Wl,--version-script=${CORVANT_HIDDEN_RUNTIME_MAP})
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${CORVANT_HIDDEN_RUNTIME_MAP})
  if(ARG_STATIC_RUNTIME)
    target_link_options(${name} PRIVATE -static-libstdc++ -static-libgcc -Wl,--exclude-libs,ALL)
  endif()
  # Installed next to each other, the libraries find one another without
  # any environment.
  set_target_properties(${name} PROPERTIES
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
    INSTALL_RPATH "$ORIGIN;${CMAKE_INSTALL_FULL_LIBDIR}")
  if(NOT ARG_NO_INSTALL)
    corvant_install_library(${name} ${headers} ${generated})
    set_property(GLOBAL APPEND PROPERTY CORVANT_SHIPPED_LIBRARIES ${name})
    set_property(GLOBAL PROPERTY CORVANT_EXPORTS_OF_${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.exports)
    # The headers that declare its names: its include/, else that of the
    # nearest folder above (platform/win's parts share one).
    set(declaring ${headers})
    set(folder ${CMAKE_CURRENT_SOURCE_DIR})
    while(NOT EXISTS ${declaring} AND NOT folder STREQUAL PROJECT_SOURCE_DIR)
      get_filename_component(folder ${folder} DIRECTORY)
      set(declaring ${folder}/include)
    endwhile()
    set_property(GLOBAL PROPERTY CORVANT_HEADERS_OF_${name} ${declaring})
  endif()
endfunction()

# Settings given to lib<name> after its declaration (include folders,
# definitions, options, links) are for compiling its sources: at the end of
# the folder they are passed on to the objects, which are what compiles.
function(corvant_forward_compile_settings name objects)
  foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FEATURES)
    get_target_property(given ${name} ${property})
    if(given)
      set_property(TARGET ${objects} APPEND PROPERTY ${property} ${given})
    endif()
  endforeach()
  get_target_property(links ${name} LINK_LIBRARIES)
  get_target_property(known ${objects} LINK_LIBRARIES)
  if(NOT links)
    return()
  endif()
  foreach(link IN LISTS links)
    if(NOT link IN_LIST known)
      target_link_libraries(${objects} PRIVATE ${link})
    endif()
  endforeach()
endfunction()

# The object library <name>_objects of corvant_library: `sources` (by
# default the folder's src/*.cpp), compiled with the library's headers and
# `links` (internal headers may use its private links too).
function(corvant_objects name sources links)
  set(objects ${name}_objects)
  set(headers ${CMAKE_CURRENT_SOURCE_DIR}/include)
  set(generated ${CMAKE_BINARY_DIR}/generated/${name}/include)
  # Sources given as an object list (the older form) mean the folder's.
  list(FILTER sources EXCLUDE REGEX "^\\$<TARGET_OBJECTS:")
  if(NOT sources)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  endif()
  add_library(${objects} OBJECT ${sources})
  target_include_directories(${objects} PUBLIC ${headers} ${generated})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_include_directories(${objects} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
  endif()
  target_compile_definitions(${objects} PRIVATE ${name}_EXPORTS)
  target_link_libraries(${objects} PUBLIC ${links})
  set_target_properties(${objects} PROPERTIES CORVANT_HEADERS ${headers} CORVANT_GENERATED_HEADERS ${generated})
  cmake_language(EVAL CODE "cmake_language(DEFER CALL corvant_forward_compile_settings [[${name}]] [[${objects}]])")
endfunction()

# The older form, kept for folders that declare the objects first:
# corvant_library_objects(<name> LINKS ...) then corvant_library(<name> ...),
# which uses those objects.
function(corvant_library_objects name)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  corvant_objects(${name} "" "${ARG_LINKS}")
endfunction()

function(corvant_install_library name headers generated)
  install(TARGETS ${name} EXPORT ${name}-targets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(EXISTS ${headers})
    install(DIRECTORY ${headers}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  endif()
  install(DIRECTORY ${generated}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(EXPORT ${name}-targets NAMESPACE corvant:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/${name})
  # The package files name the libraries it links, which may be declared
  # in a later folder.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL corvant_install_package_files [[${name}]])")
endfunction()

# The CMake package file and the pkg-config file of an installed library.
function(corvant_install_package_files name)
  set(CORVANT_LIB_NAME ${name})
  # Dependencies of the package are the other corvant libraries it links
  # (CMake's exported targets name the private ones too); pkg-config tells
  # those of the interface from the private ones.
  get_target_property(public ${name} INTERFACE_LINK_LIBRARIES)
  get_target_property(all ${name} LINK_LIBRARIES)
  if(NOT all)
    set(all "")
  endif()
  set(CORVANT_LIB_DEPS "")
  set(CORVANT_PC_REQUIRES "")
  set(CORVANT_PC_REQUIRES_PRIVATE "")
  foreach(dep IN LISTS all)
    if(TARGET ${dep})
      get_target_property(kind ${dep} TYPE)
      get_target_property(imported ${dep} IMPORTED)
      if(kind STREQUAL "SHARED_LIBRARY" AND NOT imported)
        string(APPEND CORVANT_LIB_DEPS "include(\${CMAKE_CURRENT_LIST_DIR}/../${dep}/${dep}-config.cmake)\n")
        if(dep IN_LIST public)
          string(APPEND CORVANT_PC_REQUIRES " ${dep}")
        else()
          string(APPEND CORVANT_PC_REQUIRES_PRIVATE " ${dep}")
        endif()
      endif()
    endif()
  endforeach()
  configure_package_config_file(${CORVANT_CONFIG_TEMPLATE}
    ${CMAKE_BINARY_DIR}/generated/${name}/${name}-config.cmake
    INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/${name})
  configure_file(${CORVANT_PC_TEMPLATE} ${CMAKE_BINARY_DIR}/generated/${name}/${name}.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/generated/${name}/${name}-config.cmake
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/${name})
  install(FILES ${CMAKE_BINARY_DIR}/generated/${name}/${name}.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()

# corvant_test_support(<name> [SOURCES <file>...] [LINKS <target>...]):
# helpers that tests of several folders share, with the folder's include/
# as their headers; a static library, or headers only without sources.
# Built with the tests only.
function(corvant_test_support name)
  if(NOT CORVANT_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_link_libraries(${name} INTERFACE ${ARG_LINKS})
  endif()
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
