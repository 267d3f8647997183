# Resource scripts: compiled by kest-rc at build time into a C++ source that
# defines the module's resource table.
#
#   kest_resources(target script.rc [INCLUDES dir...] [DEFINES NAME[=value]...])
#       adds the table of `script.rc` to `target` (a program, library or plug-in).
#       When the script has a VERSIONINFO, its block is also written next to the
#       module as "<module file>.ver", which GetFileVersionInfo reads for modules
#       that are not loaded.
#   kest_resource_module(name script.rc [INCLUDES ...] [DEFINES ...] [OUTPUT_NAME n])
#       builds a resource-only module "<n or name>.so" in the program directory
#       (a language file such as KELDen.so), holding nothing but the table.
#
# Files the script includes or names (headers, bitmaps, icons) are tracked
# through a dependency file, so touching one recompiles the script.

set(KEST_RESOURCE_INCLUDE_DIR ${CMAKE_CURRENT_LIST_DIR}/../platform/win32/res/include)

function(_kest_rc_command target script outvar verfile)
  cmake_parse_arguments(R "" "OUTPUT_NAME" "INCLUDES;DEFINES" ${ARGN})
  get_filename_component(_script ${script} ABSOLUTE)
  get_filename_component(_stem ${script} NAME_WE)
  set(_out ${CMAKE_CURRENT_BINARY_DIR}/kest_rc/${target}_${_stem}.cpp)
  set(_args)
  foreach(_d ${R_INCLUDES})
    get_filename_component(_abs ${_d} ABSOLUTE)
    list(APPEND _args -I ${_abs})
  endforeach()
  foreach(_d ${R_DEFINES})
    list(APPEND _args -D ${_d})
  endforeach()
  add_custom_command(
    OUTPUT ${_out}
    COMMAND kest-rc ${_args} --depfile ${_out}.d --ver ${verfile} -o ${_out} ${_script}
    DEPENDS kest-rc ${_script}
    DEPFILE ${_out}.d
    COMMENT "Compiling resources ${script}"
    VERBATIM)
  set(${outvar} ${_out} PARENT_SCOPE)
endfunction()

function(kest_resources target script)
  get_target_property(_type ${target} TYPE)
  get_target_property(_name ${target} OUTPUT_NAME)
  if(NOT _name)
    set(_name ${target})
  endif()
  get_target_property(_prefix ${target} PREFIX)
  get_target_property(_suffix ${target} SUFFIX)
  if(_type STREQUAL "EXECUTABLE")
    set(_file ${_name})
    # The program's symbols stay visible to the modules it loads.
    set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
  else()
    # Call after the target's PREFIX/SUFFIX are set (kest_plugin sets them).
    if(_prefix STREQUAL "_prefix-NOTFOUND")
      set(_prefix "lib")
    endif()
    if(_suffix STREQUAL "_suffix-NOTFOUND")
      set(_suffix ".so")
    endif()
    set(_file ${_prefix}${_name}${_suffix})
  endif()
  _kest_rc_command(${target} ${script} _out ${KEST_BIN_DIR}/${_file}.ver ${ARGN})
  target_sources(${target} PRIVATE ${_out})
  target_include_directories(${target} PRIVATE ${KEST_RESOURCE_INCLUDE_DIR})
endfunction()

function(kest_resource_module name script)
  cmake_parse_arguments(R "" "OUTPUT_NAME" "" ${ARGN})
  set(_file ${name})
  if(R_OUTPUT_NAME)
    set(_file ${R_OUTPUT_NAME})
  endif()
  _kest_rc_command(${name} ${script} _out ${KEST_BIN_DIR}/${_file}.so.ver ${ARGN})
  # No platform library and no sanitizer runtime: the module runs no code.
  add_library(${name} MODULE ${_out})
  target_include_directories(${name} PRIVATE ${KEST_RESOURCE_INCLUDE_DIR})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so" OUTPUT_NAME ${_file}
    LIBRARY_OUTPUT_DIRECTORY ${KEST_BIN_DIR})
endfunction()
