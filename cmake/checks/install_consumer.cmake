# Installs the build into a fresh prefix, builds the consumer program there
# with find_package and with pkg-config, and runs both with no library path
# set: the installed libraries must find one another on their own.
# Usage: cmake -DBUILD=<build tree> -DWORK=<folder> -DCONSUMER=<consumer source>
#              -DGENERATOR=<generator> -DSANITIZE=<ON|OFF> -DCXX=<compiler> -P install_consumer.cmake
cmake_minimum_required(VERSION 3.25)
function(run what)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${what} failed:\n${output}")
  endif()
  message(STATUS "${what}: ${output}")
endfunction()

set(prefix ${WORK}/prefix)
file(REMOVE_RECURSE ${WORK})
run("install" ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix})

file(GLOB_RECURSE pc_files ${prefix}/*/pkgconfig/parseforest.pc)
list(GET pc_files 0 pc_file)
get_filename_component(pc_dir ${pc_file} DIRECTORY)

set(flags "")
if(SANITIZE)
  set(flags "-fsanitize=address,undefined")
endif()
run("configure the consumer"
  ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH PKG_CONFIG_PATH=${pc_dir}
  ${CMAKE_COMMAND} -S ${CONSUMER} -B ${WORK}/build -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
  -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_FLAGS=${flags} -DCMAKE_EXE_LINKER_FLAGS=${flags})
run("build the consumer" ${CMAKE_COMMAND} --build ${WORK}/build)
foreach(program consumer_package consumer_pkgconfig)
  run("run ${program}" ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${WORK}/build/${program})
endforeach()
