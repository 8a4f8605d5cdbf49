# Debian's wxSQLite3 is built without encryption. We link SQLCipher's static
# library into every executable: the wrapper's sqlite3_* calls then resolve to
# SQLCipher (the executable exports them ahead of the system libsqlite3).
find_path(SQLCIPHER_INCLUDE_DIR sqlcipher/sqlite3.h)
find_library(SQLCIPHER_STATIC_LIBRARY NAMES libsqlcipher.a)
if(NOT SQLCIPHER_INCLUDE_DIR OR NOT SQLCIPHER_STATIC_LIBRARY)
  message(FATAL_ERROR
    "SQLCipher was not found: Tarnwick needs its header <sqlcipher/sqlite3.h> and "
    "its static library libsqlcipher.a (Debian: apt-get install libsqlcipher-dev).")
endif()
add_library(SQLCipher::SQLCipher INTERFACE IMPORTED)
set_target_properties(SQLCipher::SQLCipher PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${SQLCIPHER_INCLUDE_DIR}"
  INTERFACE_COMPILE_DEFINITIONS "SQLITE_HAS_CODEC"
  INTERFACE_LINK_LIBRARIES
    "-Wl,--whole-archive;${SQLCIPHER_STATIC_LIBRARY};-Wl,--no-whole-archive;OpenSSL::Crypto;-rdynamic;dl;pthread")
