# Installs the build into a fresh prefix, builds examples/gallery against it as an outside program
# would (find_package(LumoVol1)), and runs it headless.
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
             lib/libvcl.so lib/libLumoVol1.so lib/libLumoVol1.so.1 lib/libLumoVol1.so.1.0.0.1
             lib/cmake/LumoVol1/LumoVol1Config.cmake lib/cmake/LumoVol1/LumoVol1ConfigVersion.cmake)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "the install lacks ${file}")
  endif()
endforeach()

run(${CMAKE_COMMAND} -S ${SOURCE}/examples/gallery -B ${WORK}/build -G Ninja -DCMAKE_BUILD_TYPE=Debug
    -DCMAKE_PREFIX_PATH=${prefix} "-DCMAKE_CXX_FLAGS=${FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK}/build)
run(${WORK}/build/gallery --close)
run(${WORK}/build/gallery --png ${WORK}/gallery.png)
if(NOT EXISTS ${WORK}/gallery.png)
  message(FATAL_ERROR "gallery --png wrote no picture")
endif()
