# Configures the tree with CORVANT_TESTS and CORVANT_BENCHMARKS in their
# four combinations; fails on the first that does not configure.
# Usage: cmake -DSOURCE=<tree> -DWORK=<folder> -DGENERATOR=<generator> -P configure_options.cmake
cmake_minimum_required(VERSION 3.25)
foreach(tests ON OFF)
  foreach(benchmarks ON OFF)
    set(build ${WORK}/tests-${tests}-benchmarks-${benchmarks})
    file(REMOVE_RECURSE ${build})
    execute_process(
      COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${build} -G ${GENERATOR} -DCORVANT_TESTS=${tests}
              -DCORVANT_BENCHMARKS=${benchmarks}
      OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "CORVANT_TESTS=${tests} CORVANT_BENCHMARKS=${benchmarks} does not configure:\n${output}")
    endif()
    file(REMOVE_RECURSE ${build})
    message(STATUS "CORVANT_TESTS=${tests} CORVANT_BENCHMARKS=${benchmarks} configures")
  endforeach()
endforeach()
