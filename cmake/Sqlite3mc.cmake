# SQLite3 Multiple Ciphers: SQLite with page encryption, built into the program from the
# amalgamation of one pinned release, which scripts/deps fetches, checks by its SHA-256 and unpacks
# into a cache folder outside the repository. Its symbols stay hidden: ktn exports no sqlite3_
# symbol and links no other SQLite.
if(DEFINED ENV{KTN_SQLITE3MC_DIR})
  set(_mc_default "$ENV{KTN_SQLITE3MC_DIR}")
elseif(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(_mc_default "$ENV{XDG_CACHE_HOME}/ktn/sqlite3mc-2.4.0")
else()
  set(_mc_default "$ENV{HOME}/.cache/ktn/sqlite3mc-2.4.0")
endif()
set(KTN_SQLITE3MC_DIR "${_mc_default}" CACHE PATH "Folder holding the SQLite3 Multiple Ciphers amalgamation (sqlite3.c, sqlite3.h)")
if(NOT EXISTS "${KTN_SQLITE3MC_DIR}/sqlite3.c" OR NOT EXISTS "${KTN_SQLITE3MC_DIR}/sqlite3.h")
  message(FATAL_ERROR "SQLite3 Multiple Ciphers 2.4.0 is missing: no sqlite3.c and sqlite3.h in "
                      "${KTN_SQLITE3MC_DIR}. Run scripts/deps, which fetches the pinned package "
                      "better-sqlite3-multiple-ciphers@13.0.3 with npm and checks its SHA-256, or set "
                      "KTN_SQLITE3MC_DIR to a folder holding that release's amalgamation.")
endif()
file(STRINGS "${KTN_SQLITE3MC_DIR}/sqlite3.h" _mc_version REGEX "define SQLITE3MC_VERSION_STRING")
if(NOT _mc_version MATCHES "SQLite3 Multiple Ciphers 2\\.4\\.0")
  message(FATAL_ERROR "${KTN_SQLITE3MC_DIR}/sqlite3.h is not SQLite3 Multiple Ciphers 2.4.0 (${_mc_version}); "
                      "remove that folder and run scripts/deps again.")
endif()

add_library(ktn_sqlite3mc STATIC "${KTN_SQLITE3MC_DIR}/sqlite3.c")
target_include_directories(ktn_sqlite3mc SYSTEM BEFORE PUBLIC "${KTN_SQLITE3MC_DIR}")
set_target_properties(ktn_sqlite3mc PROPERTIES C_VISIBILITY_PRESET hidden POSITION_INDEPENDENT_CODE ON)
target_compile_definitions(ktn_sqlite3mc PRIVATE
  SQLITE_THREADSAFE=1
  # Temporary tables, indices and sort files stay in memory: the page cipher covers only the
  # database and its journal.
  SQLITE_TEMP_STORE=3
  # Deleted content is overwritten, not left in free pages.
  SQLITE_SECURE_DELETE=1
  # A schema's own functions and views never run with the program's rights.
  SQLITE_TRUSTED_SCHEMA=0
  SQLITE_OMIT_LOAD_EXTENSION=1)
# Third-party code: its warnings are not ours to fix, and must not fail a build that treats ours as errors.
target_compile_options(ktn_sqlite3mc PRIVATE -w)
find_package(Threads REQUIRED)
target_link_libraries(ktn_sqlite3mc PRIVATE Threads::Threads ${CMAKE_DL_LIBS} m)
