# Fails unless the library LIBRARY exports each name of EXPORTED and none of HIDDEN (nm -D, demangled):
# the public headers' classes and routines are reached from programs, the library's insides are not.
# A name that ends with "(" stands for every overload of the routine.
#   cmake -DLIBRARY=FILE "-DEXPORTED=NAME;..." "-DHIDDEN=NAME;..." -P LibraryExports.cmake
execute_process(COMMAND nm -D -C --defined-only ${LIBRARY} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm -D ${LIBRARY} failed (${rc}): ${err}")
endif()
# One name a line, without address and type.
string(REGEX REPLACE "(^|\n)[0-9a-f]+ [A-Za-z] " "\\1" names "${out}")
set(names "\n${names}")

function(exports name result)
  if(name MATCHES "\\($")
    string(FIND "${names}" "\n${name}" at)
  else()
    string(FIND "${names}" "\n${name}\n" at)
  endif()
  if(at EQUAL -1)
    set(${result} FALSE PARENT_SCOPE)
  else()
    set(${result} TRUE PARENT_SCOPE)
  endif()
endfunction()

set(failures)
foreach(name IN LISTS EXPORTED)
  exports("${name}" found)
  if(NOT found)
    string(APPEND failures "  does not export ${name}\n")
  endif()
endforeach()
foreach(name IN LISTS HIDDEN)
  exports("${name}" found)
  if(found)
    string(APPEND failures "  exports ${name}, which is the library's own\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${LIBRARY}:\n${failures}")
endif()
