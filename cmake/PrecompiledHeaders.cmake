# Qt's and the standard library's headers most files include, compiled once and reused by every
# library (ktn_pch) and every test (ktn_pch_tests, which adds QTest): a file's own work is then
# mostly its own code. Reuse needs the same compiler flags as where the header was made; GCC
# checks it (-Winvalid-pch, an error under KTN_WERROR). KTN_PCH=OFF builds without them, which
# shows a file that forgot an include the precompiled header gave it.
option(KTN_PCH "Use precompiled headers for Qt and the standard library" ON)

# With ccache a precompiled header is cached only when the compiler's own macros and __TIME__ are
# left out of the hash.
set(_sloppiness pch_defines,time_macros)
if(DEFINED ENV{CCACHE_SLOPPINESS})
  set(_sloppiness "$ENV{CCACHE_SLOPPINESS},${_sloppiness}")
endif()
foreach(_lang C CXX)
  if(CMAKE_${_lang}_COMPILER_LAUNCHER MATCHES "ccache$" AND KTN_PCH)
    set(CMAKE_${_lang}_COMPILER_LAUNCHER env CCACHE_SLOPPINESS=${_sloppiness} ${CMAKE_${_lang}_COMPILER_LAUNCHER})
  endif()
endforeach()

set(KTN_PCH_HEADERS
    <algorithm> <array> <functional> <map> <memory> <optional> <span> <utility> <vector>
    <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QObject> <QPointer>
    <QRegularExpression> <QScopeGuard> <QString> <QStringList> <QTimer> <QUrl>
    <QAbstractButton> <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGridLayout>
    <QGroupBox> <QHBoxLayout> <QHeaderView> <QLabel> <QLineEdit> <QMenu> <QPlainTextEdit>
    <QPushButton> <QTableView> <QVBoxLayout> <QWidget>)

# The target the others reuse from, made in the folder that calls this (the tests' flags include
# their folder).
function(ktn_precompiled_headers name)
  if(NOT KTN_PCH)
    return()
  endif()
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp CONTENT "// The precompiled header's own compile.\n")
  add_library(${name} STATIC ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE ${ARGN})
  # Every user has it through platform's libsecret; it defines _REENTRANT, which must match.
  target_compile_options(${name} PRIVATE -pthread)
  target_precompile_headers(${name} PRIVATE ${KTN_PCH_HEADERS})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
endfunction()

# Reuses the precompiled header of the floor the target stands on: the tests' for what is built
# in tests/, the libraries' for the rest; platform, crypto, wire, db and core, the libraries
# without Qt's widgets, have none, nor have the folders' headless libraries (ktn_headless_library
# never asks for one).
function(ktn_use_precompiled_headers target)
  if(NOT KTN_PCH OR target MATCHES "^ktn_(platform|crypto|wire|db|core)$")
    return()
  endif()
  if(TARGET ktn_pch_tests AND CMAKE_CURRENT_SOURCE_DIR MATCHES "/tests$")
    target_precompile_headers(${target} REUSE_FROM ktn_pch_tests)
  else()
    target_precompile_headers(${target} REUSE_FROM ktn_pch)
  endif()
endfunction()

ktn_precompiled_headers(ktn_pch Qt6::Widgets)
