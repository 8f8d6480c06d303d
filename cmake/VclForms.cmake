# vcl_add_forms(TARGET form1.form form2.form ...)
# Compiles form files into TARGET as resources, registered under their file names
# ("Star.form"), so a form class finds its stored layout without touching the disk.

# The script lies beside this file, in the source tree as in an installed package.
set(VCL_EMBED_FORM_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedForm.cmake)

function(vcl_add_forms target)
  foreach(form ${ARGN})
    get_filename_component(abs ${form} ABSOLUTE)
    get_filename_component(base ${form} NAME)
    string(MAKE_C_IDENTIFIER ${base} id)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/forms/${id}.cpp)
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DIN=${abs} -DOUT=${out} -DNAME=${base} -DID=${id}
              -P ${VCL_EMBED_FORM_SCRIPT}
      DEPENDS ${abs} ${VCL_EMBED_FORM_SCRIPT}
      COMMENT "Embedding ${base}")
    target_sources(${target} PRIVATE ${out})
  endforeach()
endfunction()
