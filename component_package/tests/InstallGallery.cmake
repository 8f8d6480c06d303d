# Installs the build into a fresh prefix, builds examples/gallery and examples/orders against it as
# outside programs would (find_package(LumoVol1), with the component vcldb for orders), and runs them
# headless.
#   cmake -DBUILD=DIR -DSOURCE=DIR -DWORK=DIR [-DFLAGS=...] -P InstallGallery.cmake
file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}")
  endif()
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix})
foreach(file include/vcl/Forms.h include/vcl/Packages.h include/LumoVol1/LumoGauge.h include/LumoVol1/LumoVol1.h
             include/vcl/DBTables.h lib/libvcl.so lib/libvcl.so.1 lib/libvcldb.so lib/libvcldb.so.1
             lib/libLumoVol1.so lib/libLumoVol1.so.1 lib/libLumoVol1.so.1.0.0.1
             lib/cmake/LumoVol1/LumoVol1Config.cmake lib/cmake/LumoVol1/LumoVol1ConfigVersion.cmake
             lib/cmake/LumoVol1/LumoVol1vcldbTargets.cmake lib/cmake/LumoVol1/VclResources.cmake
             bin/workbench bin/formview bin/lumofind bin/vclrc)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "the install lacks ${file}")
  endif()
endforeach()

run(${CMAKE_COMMAND} -S ${SOURCE}/examples/gallery -B ${WORK}/build -G Ninja -DCMAKE_BUILD_TYPE=Debug
    -DCMAKE_PREFIX_PATH=${prefix} "-DCMAKE_CXX_FLAGS=${FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK}/build)
run(${CMAKE_COMMAND} -S ${SOURCE}/examples/orders -B ${WORK}/orders-build -G Ninja -DCMAKE_BUILD_TYPE=Debug
    -DCMAKE_PREFIX_PATH=${prefix} "-DCMAKE_CXX_FLAGS=${FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK}/orders-build)
run(${CMAKE_COMMAND} -DWITHOUT=${WORK}/build/gallery -DWITH=${WORK}/orders-build/orders
    -P ${SOURCE}/cmake/DatabaseClients.cmake)
run(${WORK}/build/gallery --close)
# The gallery's own resources, compiled by the installed vclrc.
execute_process(COMMAND ${WORK}/build/gallery --resources RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "2 TGALLERYMARK [0-9]+ bytes, 24 x 24\n10 DESCRIPTION ")
  message(FATAL_ERROR "gallery --resources (${rc}) printed:\n${out}${err}")
endif()
run(${WORK}/build/gallery --png ${WORK}/gallery.png)
if(NOT EXISTS ${WORK}/gallery.png)
  message(FATAL_ERROR "gallery --png wrote no picture")
endif()

file(MAKE_DIRECTORY ${WORK}/orders-data)
execute_process(COMMAND ${WORK}/orders-build/orders ${WORK}/orders-data RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "gauge shipped\nmarquee open\nfinder shipped\n2 of 3 shipped: 66")
  message(FATAL_ERROR "orders (${rc}) printed:\n${out}${err}")
endif()

# A package that asks for a component the install does not have is not found, and says why.
file(WRITE ${WORK}/missing/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)\nproject(missing LANGUAGES CXX)\n"
           "find_package(LumoVol1 REQUIRED COMPONENTS vcldb nosuch)\n")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK}/missing -B ${WORK}/missing-build -DCMAKE_PREFIX_PATH=${prefix}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0 OR NOT out MATCHES "LumoVol1 has no component nosuch")
  message(FATAL_ERROR "a missing component was not refused (${rc}):\n${out}")
endif()

# The installed programs start from the prefix, finding the installed libraries.
foreach(program formview lumofind workbench)
  execute_process(COMMAND readelf -d ${prefix}/bin/${program} OUTPUT_VARIABLE out)
  if(NOT out MATCHES "\\[\\$ORIGIN/\\.\\./lib\\]")
    message(FATAL_ERROR "${program} is not installed to find its libraries beside it:\n${out}")
  endif()
endforeach()
run(${prefix}/bin/formview --colors)
run(${prefix}/bin/formview ${SOURCE}/component_package/samples/gauges.form --png ${WORK}/formview.png)
run(${prefix}/bin/lumofind --help)
run(${prefix}/bin/workbench --help)
