# vcl_add_resources(TARGET SCRIPT SYMBOL [DEPENDS file ...])
# Compiles the resource script SCRIPT with vclrc into TARGET: its resource table lands in the
# "vcl_resources" section as the array SYMBOL (with SYMBOLSize), which the module registers when loaded.
# In this build vclrc is the tool built here; a build against the installed package uses LumoVol1::vclrc.
function(vcl_add_resources target script symbol)
  cmake_parse_arguments(R "" "" "DEPENDS" ${ARGN})
  if(TARGET vclrc)
    set(vclrc vclrc)
  else()
    set(vclrc LumoVol1::vclrc)
  endif()
  get_filename_component(abs ${script} ABSOLUTE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/resources/${target}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/resources
    COMMAND ${vclrc} ${abs} ${out} ${symbol}
    DEPENDS ${vclrc} ${abs} ${R_DEPENDS}
    COMMENT "Compiling resources ${script}")
  target_sources(${target} PRIVATE ${out})
endfunction()
