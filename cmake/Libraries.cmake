# Each folder under src/ is one static library, or two where code without windows that a program
# without windows needs stands beside the folder's windows (ktn_headless_library); dependencies
# point downwards only.
#
# A library sees the headers of its own folder and of the libraries it links, and no others: the
# folder is reached through an include root of the library's own (build/include/<library>/, which
# holds one link named like the folder, e.g. build/include/ktn_db/db -> src/db), given PUBLIC so it
# passes to whatever links the library. Includes stay written from src/ ("db/Database.h"); one of a
# library not linked is not found. tests/layering.cmake checks the same against the link lists and
# names the missing link; it also tells a folder's two libraries apart, whose include roots both
# show the whole folder, by the files each is built from.
function(ktn_library name)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${_src})
  ktn_include_root(${name} PUBLIC)
  target_link_libraries(${name} PUBLIC ${ARGN})
  set_property(GLOBAL APPEND PROPERTY KTN_LIBRARIES ${name})
  set_property(DIRECTORY PROPERTY KTN_FOLDER_LIBRARY ${name})
  ktn_use_precompiled_headers(${name})
endfunction()

# A folder whose windows stand on code a program without windows needs too (the command line) is
# two libraries: after the folder's ktn_library, which keeps the windows and links `name`, this
# makes `name` of the folder's files that FILES names, or of all but those WINDOWS names (globs in
# the folder, each matching at least one file), linking LINKS. `name` is headless (its KTN_HEADLESS
# property): the layering test holds it to no widget and no printing, and it takes no precompiled
# header, which holds Qt's widgets. Every file keeps its path; which of the two libraries a header
# is in is read file by file (their SOURCES).
function(ktn_headless_library name)
  cmake_parse_arguments(PARSE_ARGV 1 _arg "" "" "FILES;WINDOWS;LINKS")
  get_property(_windows_library DIRECTORY PROPERTY KTN_FOLDER_LIBRARY)
  if(NOT _windows_library)
    message(FATAL_ERROR "${name}: the folder's ktn_library, which keeps its windows, comes first")
  endif()
  set(_named "")
  foreach(_pattern ${_arg_FILES} ${_arg_WINDOWS})
    file(GLOB _matched CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${_pattern})
    if(NOT _matched)
      message(FATAL_ERROR "${name}: no file of ${CMAKE_CURRENT_SOURCE_DIR} matches ${_pattern}")
    endif()
    list(APPEND _named ${_matched})
  endforeach()
  get_target_property(_all ${_windows_library} SOURCES)
  if(_arg_FILES)
    set(_src ${_named})
  else()
    set(_src ${_all})
    list(REMOVE_ITEM _src ${_named})
  endif()
  set(_windows ${_all})
  list(REMOVE_ITEM _windows ${_src})
  set_target_properties(${_windows_library} PROPERTIES SOURCES "${_windows}")
  add_library(${name} STATIC ${_src})
  ktn_include_root(${name} PUBLIC)
  target_link_libraries(${name} PUBLIC ${_arg_LINKS})
  set_target_properties(${name} PROPERTIES KTN_HEADLESS TRUE)
  set_property(GLOBAL APPEND PROPERTY KTN_LIBRARIES ${name})
endfunction()

# The include root through which `name` (built in the current folder under src/) sees its own
# headers, given to what links it when `scope` is PUBLIC.
function(ktn_include_root name scope)
  file(RELATIVE_PATH _folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set(_root ${PROJECT_BINARY_DIR}/include/${name})
  get_filename_component(_parent ${_root}/${_folder} DIRECTORY)
  file(MAKE_DIRECTORY ${_parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${_root}/${_folder} SYMBOLIC)
  target_include_directories(${name} ${scope} ${_root})
  set_target_properties(${name} PROPERTIES KTN_FOLDER ${_folder})
endfunction()

# A library whose windows the program installs: the windows library links it and calls `call`
# (declared in `header`) once at start, in the order the top CMakeLists.txt adds the libraries.
function(ktn_window_rows name header call)
  set_property(GLOBAL APPEND PROPERTY KTN_WINDOW_ROWS "${name}|${header}|${call}")
endfunction()

# The Qt modules (Qt6::...) that the outside targets `links` bring in, directly or through
# what they link in turn (Qt6::Widgets brings Qt6::Gui).
function(ktn_outside_reach links out)
  set(_todo ${links})
  set(_seen "")
  set(_qt "")
  while(_todo)
    list(POP_FRONT _todo _l)
    string(REGEX REPLACE "^\\$<LINK_ONLY:([^>]+)>$" "\\1" _l "${_l}")
    if(_l IN_LIST _seen OR NOT TARGET ${_l})
      continue()
    endif()
    list(APPEND _seen ${_l})
    if(_l MATCHES "^Qt6::")
      list(APPEND _qt ${_l})
    endif()
    get_target_property(_next ${_l} INTERFACE_LINK_LIBRARIES)
    if(_next)
      list(APPEND _todo ${_next})
    endif()
  endwhile()
  set(${out} "${_qt}" PARENT_SCOPE)
endfunction()

# For tests/layering.cmake: every target built from the sources here, with its files and the
# targets it links (its own libraries, and the Qt modules it brings in itself), written once the
# whole tree is configured.
function(ktn_write_layering_units file)
  set(_out "")
  set(_dirs ${PROJECT_SOURCE_DIR})
  while(_dirs)
    list(POP_FRONT _dirs _dir)
    get_property(_subs DIRECTORY ${_dir} PROPERTY SUBDIRECTORIES)
    list(APPEND _dirs ${_subs})
    get_property(_targets DIRECTORY ${_dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(_t ${_targets})
      get_target_property(_type ${_t} TYPE)
      if(NOT _type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
        continue()
      endif()
      get_target_property(_sources ${_t} SOURCES)
      get_target_property(_sdir ${_t} SOURCE_DIR)
      set(_files "")
      foreach(_s ${_sources})
        if(NOT IS_ABSOLUTE ${_s})
          set(_s ${_sdir}/${_s})
        endif()
        if(_s MATCHES "\\.(cpp|h)$" AND EXISTS ${_s})
          file(RELATIVE_PATH _r ${PROJECT_SOURCE_DIR} ${_s})
          if(NOT _r MATCHES "^\\.\\.")
            list(APPEND _files ${_r})
          endif()
        endif()
      endforeach()
      get_target_property(_links ${_t} LINK_LIBRARIES)
      set(_own "")
      set(_outside "")
      foreach(_l ${_links})
        if(TARGET ${_l} AND _l MATCHES "^ktn")
          list(APPEND _own ${_l})
        else()
          list(APPEND _outside ${_l})
        endif()
      endforeach()
      ktn_outside_reach("${_outside}" _qt)
      get_target_property(_folder ${_t} KTN_FOLDER)
      if(NOT _folder)
        set(_folder "")
      endif()
      get_target_property(_headless ${_t} KTN_HEADLESS)
      if(NOT _headless)
        set(_headless "")
      endif()
      string(APPEND _out "list(APPEND KTN_UNITS ${_t})\nset(KTN_FOLDER_${_t} \"${_folder}\")\n"
                         "set(KTN_FILES_${_t} \"${_files}\")\nset(KTN_LINKS_${_t} \"${_own}\")\n"
                         "set(KTN_QT_${_t} \"${_qt}\")\nset(KTN_HEADLESS_${_t} \"${_headless}\")\n")
    endforeach()
  endwhile()
  file(CONFIGURE OUTPUT ${file} CONTENT "${_out}" @ONLY)
endfunction()
