# Fails unless each file of WITHOUT loads no database client (SQLite, libpq) nor what libpq brings with
# it (OpenSSL, Kerberos), and each file of WITH does.
#   cmake "-DWITHOUT=FILE;..." "-DWITH=FILE;..." -P DatabaseClients.cmake
set(LIBRARIES "libsqlite3|libpq|libssl|libcrypto|libkrb5|libgssapi_krb5|libk5crypto")
set(WHAT "database client")
include(${CMAKE_CURRENT_LIST_DIR}/LoadedLibraries.cmake)
