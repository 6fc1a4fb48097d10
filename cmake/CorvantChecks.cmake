# Checks of the whole tree, run by CTest: every installed library's exports
# against its list, the build options in every combination, and a host
# program built against an installed prefix.

# corvant_tree_checks(): called once the folders are added.
function(corvant_tree_checks)
  if(NOT CORVANT_TESTS)
    return()
  endif()
  set(checks ${PROJECT_SOURCE_DIR}/cmake/checks)

  # Export lists: one "<library>|<file>|<list>|<headers>" entry per installed
  # library.
  get_property(libraries GLOBAL PROPERTY CORVANT_SHIPPED_LIBRARIES)
  set(entries "")
  foreach(library IN LISTS libraries)
    get_property(list GLOBAL PROPERTY CORVANT_EXPORTS_OF_${library})
    get_property(headers GLOBAL PROPERTY CORVANT_HEADERS_OF_${library})
    string(APPEND entries "  \"${library}|$<TARGET_FILE:${library}>|${list}|${headers}\"\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/checks/exported_libraries.cmake
    CONTENT "set(CORVANT_EXPORT_CHECKS\n${entries})\n")
  add_test(NAME library_exports
    COMMAND ${CMAKE_COMMAND} -DLIBRARIES=${CMAKE_BINARY_DIR}/checks/exported_libraries.cmake -DNM=${CMAKE_NM}
            -DOUT=${CMAKE_BINARY_DIR}/checks/exports -P ${checks}/check_exports.cmake)

  # The options in their four combinations configure (CI builds them too,
  # see scripts/options.sh).
  add_test(NAME build_options_configure
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DWORK=${CMAKE_BINARY_DIR}/checks/options
            -DGENERATOR=${CMAKE_GENERATOR} -P ${checks}/configure_options.cmake)
  set_tests_properties(build_options_configure PROPERTIES TIMEOUT 280)

  # A host program against the installed libraries, with no environment.
  add_test(NAME install_consumer
    COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DWORK=${CMAKE_BINARY_DIR}/checks/consumer
            -DCONSUMER=${checks}/consumer -DGENERATOR=${CMAKE_GENERATOR} -DSANITIZE=${CORVANT_SANITIZE}
            -DCXX=${CMAKE_CXX_COMPILER} -P ${checks}/install_consumer.cmake)
  set_tests_properties(install_consumer PROPERTIES TIMEOUT 280)
endfunction()
