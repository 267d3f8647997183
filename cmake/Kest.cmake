# Build helpers: a folder declares its deliverable in a few lines.
#
#   kest_library(name SOURCES ... [LIBS ...] [INCLUDES ...] [STATIC])
#   kest_program(name SOURCES ... [LIBS ...])
#   kest_plugin(name SOURCES ... [LIBS ...] [MFCMODULE])  a .so loaded by file name, no "lib" prefix
#   kest_com_server(name SOURCES ... [LIBS ...])      a framework plug-in exporting the four COM entry
#                                                     points, registered into the build tree's registry
#   kest_tests(LABEL unit|conformance|integration|gui SOURCES ... [LIBS ...] [NAME n])
#   kest_fuzzer(name SOURCES ... [LIBS ...] [SECONDS n])  label fuzz-smoke, only with KEST_FUZZ
#   kest_bench(name SOURCES ... [LIBS ...])            run by `make bench`
#
# Everything lands in the program directory ${KEST_BIN_DIR} (build/<preset>/bin).

set(KEST_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
# Leaks of system libraries that keep what they allocate for the process's life.
set(KEST_LSAN_SUPP ${CMAKE_CURRENT_LIST_DIR}/lsan.supp)
set(KEST_ASAN_SUPP ${CMAKE_CURRENT_LIST_DIR}/asan.supp)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${KEST_BIN_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${KEST_BIN_DIR})
set(CMAKE_BUILD_RPATH "\$ORIGIN")
set(CMAKE_INSTALL_RPATH "\$ORIGIN")
set(CMAKE_BUILD_WITH_INSTALL_RPATH ON)

add_library(kest_options INTERFACE)
target_compile_options(kest_options INTERFACE -Wall -Wextra -fvisibility=default)
# Unique symbols would keep plug-ins and COM servers from ever unloading.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(kest_options INTERFACE -fno-gnu-unique)
endif()
if(KEST_WERROR)
  target_compile_options(kest_options INTERFACE -Werror)
endif()
if(KEST_SANITIZE)
  target_compile_options(kest_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(kest_options INTERFACE -fsanitize=address,undefined)
endif()
if(KEST_FUZZ)
  target_compile_options(kest_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
# A shared library or plug-in declares every library it uses: an undefined symbol
# fails its link instead of its first load. clang links the sanitizer runtime
# into programs only, so its sanitized libraries leave those symbols open.
if(NOT (KEST_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " -Wl,-z,defs")
  string(APPEND CMAKE_MODULE_LINKER_FLAGS " -Wl,-z,defs")
endif()

# Required packages: a missing one stops configuration with the name of the
# Debian package that provides it (setup/setup.sh installs them all).
function(_kest_missing what debian)
  message(FATAL_ERROR "${what} not found: install the Debian package ${debian} "
                      "(bash setup/setup.sh installs every package listed in setup/debian-packages.txt)")
endfunction()

#   kest_find_package(<Package> DEBIAN <package> [find_package arguments])
macro(kest_find_package _kp_name)
  cmake_parse_arguments(_KP "" "DEBIAN" "" ${ARGN})
  find_package(${_kp_name} ${_KP_UNPARSED_ARGUMENTS} QUIET)
  if(NOT ${_kp_name}_FOUND)
    _kest_missing("${_kp_name}" "${_KP_DEBIAN}")
  endif()
endmacro()

#   kest_pkg_modules(<PREFIX> DEBIAN <package> <module>...)  imported target PkgConfig::<PREFIX>
macro(kest_pkg_modules _kp_prefix)
  cmake_parse_arguments(_KP "" "DEBIAN" "" ${ARGN})
  find_package(PkgConfig QUIET)
  if(NOT PKG_CONFIG_FOUND)
    _kest_missing("pkg-config" "pkg-config")
  endif()
  if(NOT TARGET PkgConfig::${_kp_prefix})
    pkg_check_modules(${_kp_prefix} QUIET IMPORTED_TARGET GLOBAL ${_KP_UNPARSED_ARGUMENTS})
    if(NOT ${_kp_prefix}_FOUND)
      _kest_missing("pkg-config module(s) ${_KP_UNPARSED_ARGUMENTS}" "${_KP_DEBIAN}")
    endif()
  endif()
endmacro()

#   kest_find_library(<VAR> <name> DEBIAN <package> [HEADER <file> [PATH_SUFFIXES ...]])
#   sets <VAR> to the library and, with HEADER, <VAR>_INCLUDE_DIR to its directory.
macro(kest_find_library _kl_var _kl_name)
  cmake_parse_arguments(_KL "" "DEBIAN;HEADER" "PATH_SUFFIXES" ${ARGN})
  find_library(${_kl_var} ${_kl_name})
  if(NOT ${_kl_var})
    _kest_missing("library ${_kl_name}" "${_KL_DEBIAN}")
  endif()
  if(_KL_HEADER)
    find_path(${_kl_var}_INCLUDE_DIR ${_KL_HEADER} PATH_SUFFIXES ${_KL_PATH_SUFFIXES})
    if(NOT ${_kl_var}_INCLUDE_DIR)
      _kest_missing("header ${_KL_HEADER}" "${_KL_DEBIAN}")
    endif()
  endif()
endmacro()

kest_find_package(GTest DEBIAN "libgtest-dev and libgmock-dev")
find_package(Threads REQUIRED)
if(KEST_BENCH)
  kest_find_package(benchmark DEBIAN libbenchmark-dev)
endif()

function(_kest_common target)
  cmake_parse_arguments(K "" "" "SOURCES;LIBS;INCLUDES;PRIVATE_LIBS" ${ARGN})
  if(K_SOURCES)
    target_sources(${target} PRIVATE ${K_SOURCES})
  endif()
  target_link_libraries(${target} PRIVATE kest_options)
  if(K_LIBS)
    target_link_libraries(${target} PUBLIC ${K_LIBS})
  endif()
  if(K_PRIVATE_LIBS)
    target_link_libraries(${target} PRIVATE ${K_PRIVATE_LIBS})
  endif()
  if(K_INCLUDES)
    target_include_directories(${target} PUBLIC ${K_INCLUDES})
  endif()
endfunction()

function(kest_library name)
  cmake_parse_arguments(K "STATIC" "" "" ${ARGN})
  if(K_STATIC)
    add_library(${name} STATIC)
  else()
    add_library(${name} SHARED)
  endif()
  _kest_common(${name} ${K_UNPARSED_ARGUMENTS})
endfunction()

function(kest_program name)
  add_executable(${name})
  _kest_common(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
endfunction()

# MFCMODULE gives the plug-in its own framework module state and the entry point
# that runs its application object's InitInstance/ExitInstance.
function(kest_plugin name)
  cmake_parse_arguments(P "MFCMODULE" "" "" ${ARGN})
  add_library(${name} MODULE)
  _kest_common(${name} ${P_UNPARSED_ARGUMENTS})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so")
  if(P_MFCMODULE)
    target_link_libraries(${name} PRIVATE mfcmodule)
  endif()
endfunction()

# A COM server registers itself into the build tree's registry after every build,
# so tests and `make run` can create its classes by ProgID.
function(kest_com_server name)
  kest_plugin(${name} MFCMODULE ${ARGN})
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:regsvr> /s $<TARGET_FILE:${name}>
    COMMENT "Registering ${name}")
  add_dependencies(${name} regsvr)
endfunction()

# A program that links libraries only for what their start-up code registers
# (window classes, a display back end), or so that a plug-in loaded from
# elsewhere finds them in the process, says so: every library it links stays
# loaded although none of its symbols is used.
function(kest_keep_loaded target)
  target_link_options(${target} PRIVATE LINKER:--no-as-needed)
endfunction()

# One test program per tests/ folder. The label says what kind of test it is.
function(kest_tests)
  cmake_parse_arguments(K "" "LABEL;NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT K_NAME)
    get_filename_component(_dir ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
    file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${_dir})
    string(REPLACE "/" "_" _rel "${_rel}")
    set(K_NAME "test_${_rel}")
  endif()
  if(NOT K_LABEL)
    set(K_LABEL unit)
  endif()
  if(NOT K_TIMEOUT)
    set(K_TIMEOUT 300)
  endif()
  add_executable(${K_NAME} ${K_SOURCES})
  target_link_libraries(${K_NAME} PRIVATE kest_options kest_testmain ${K_LIBS} GTest::gtest GTest::gmock)
  set(_env "LSAN_OPTIONS=suppressions=${KEST_LSAN_SUPP}" "ASAN_OPTIONS=suppressions=${KEST_ASAN_SUPP}")
  if(K_LABEL STREQUAL "gui")
    add_test(NAME ${K_NAME} COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${K_NAME}>)
    list(APPEND _env "KEST_GUI_TEST=1")
  else()
    add_test(NAME ${K_NAME} COMMAND ${K_NAME})
  endif()
  set_tests_properties(${K_NAME} PROPERTIES ENVIRONMENT "${_env}")
  set_tests_properties(${K_NAME} PROPERTIES LABELS ${K_LABEL} TIMEOUT ${K_TIMEOUT}
    WORKING_DIRECTORY ${KEST_BIN_DIR})
  set(KEST_LAST_TEST ${K_NAME} PARENT_SCOPE)
endfunction()

# libFuzzer targets: built only in the fuzz preset (clang), run briefly under ctest.
function(kest_fuzzer name)
  cmake_parse_arguments(K "" "SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT KEST_FUZZ)
    return()
  endif()
  if(NOT K_SECONDS)
    set(K_SECONDS 20)
  endif()
  add_executable(${name} ${K_SOURCES})
  target_link_libraries(${name} PRIVATE kest_options ${K_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(_corpus ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
  file(MAKE_DIRECTORY ${_corpus})
  add_test(NAME ${name} COMMAND ${name} -max_total_time=${K_SECONDS} -rss_limit_mb=2048 ${_corpus})
  set_tests_properties(${name} PROPERTIES LABELS fuzz-smoke TIMEOUT 600
    ENVIRONMENT "KEST_HEADLESS=1;KEST_REGISTRY_DIR=${CMAKE_BINARY_DIR}/fuzz-registry;LSAN_OPTIONS=suppressions=${KEST_LSAN_SUPP};ASAN_OPTIONS=suppressions=${KEST_ASAN_SUPP}")
endfunction()

set_property(GLOBAL PROPERTY KEST_BENCHES "")
function(kest_bench name)
  cmake_parse_arguments(K "" "" "SOURCES;LIBS" ${ARGN})
  # Benchmarks are an option of the build (off in the sanitizer presets).
  if(NOT KEST_BENCH)
    return()
  endif()
  add_executable(${name} ${K_SOURCES})
  target_link_libraries(${name} PRIVATE kest_options ${K_LIBS} benchmark::benchmark)
  set_property(GLOBAL APPEND PROPERTY KEST_BENCHES ${name})
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/KestResources.cmake)
