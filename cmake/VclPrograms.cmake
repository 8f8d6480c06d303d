# vcl_install_program(TARGET)
# Installs the program TARGET into the prefix's bin folder, finding the libraries in the prefix's library
# folder ($ORIGIN/../lib). The program is installed as a file, not as a target: for an installed target
# CMake pads the run path of the build tree's program with empty entries, to make room for the installed
# one, and the loader reads an empty entry as the current folder. The build tree's run path is made long
# enough to take the installed one without them.
function(vcl_install_program target)
  set(installed "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
  set_property(TARGET ${target} APPEND PROPERTY BUILD_RPATH "$ORIGIN/../vcl" "$ORIGIN/../component_package")
  install(PROGRAMS $<TARGET_FILE:${target}> DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(CODE "file(RPATH_SET FILE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${target}\"
                          NEW_RPATH \"${installed}\")")
endfunction()
