# vcl_add_forms(TARGET form1.form form2.form ...)
# Compiles form files into TARGET as resources, registered under their file names
# ("Star.form"), so a form class finds its stored layout without touching the disk.
function(vcl_add_forms target)
  foreach(form ${ARGN})
    get_filename_component(abs ${form} ABSOLUTE)
    get_filename_component(base ${form} NAME)
    string(MAKE_C_IDENTIFIER ${base} id)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/forms/${id}.cpp)
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DIN=${abs} -DOUT=${out} -DNAME=${base} -DID=${id}
              -P ${PROJECT_SOURCE_DIR}/cmake/EmbedForm.cmake
      DEPENDS ${abs} ${PROJECT_SOURCE_DIR}/cmake/EmbedForm.cmake
      COMMENT "Embedding ${base}")
    target_sources(${target} PRIVATE ${out})
  endforeach()
endfunction()
