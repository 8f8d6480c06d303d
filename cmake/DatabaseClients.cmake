# Fails unless each file of WITHOUT loads no database client (SQLite, libpq) nor what libpq brings with
# it (OpenSSL, Kerberos), and each file of WITH does: the loader's own list (ldd) of every library the
# file needs, directly or through another.
#   cmake "-DWITHOUT=FILE;..." "-DWITH=FILE;..." -P DatabaseClients.cmake
set(clients "libsqlite3|libpq|libssl|libcrypto|libkrb5|libgssapi_krb5|libk5crypto")

function(clients_of file result)
  execute_process(COMMAND ldd ${file} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "ldd ${file} failed (${rc}): ${err}")
  endif()
  string(REGEX MATCHALL "(${clients})[^ \t\n]*" found "${out}")
  list(REMOVE_DUPLICATES found)
  set(${result} "${found}" PARENT_SCOPE)
endfunction()

set(failures)
foreach(file IN LISTS WITHOUT)
  clients_of(${file} found)
  if(found)
    list(JOIN found ", " found)
    string(APPEND failures "${file} loads ${found}\n")
  endif()
endforeach()
foreach(file IN LISTS WITH)
  clients_of(${file} found)
  if(NOT found)
    string(APPEND failures "${file} loads no database client, but it is the one that should\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
