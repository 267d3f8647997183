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
# Shared objects may leave platform symbols to the program that loads them.
target_link_options(kest_options INTERFACE -Wl,--no-as-needed)

find_package(GTest QUIET)
find_package(Threads REQUIRED)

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
  if(TARGET regsvr)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
              $<TARGET_FILE:regsvr> /s $<TARGET_FILE:${name}>
      COMMENT "Registering ${name}")
    add_dependencies(${name} regsvr)
  endif()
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
  if(NOT KEST_BENCH)
    return()
  endif()
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    return()
  endif()
  add_executable(${name} ${K_SOURCES})
  target_link_libraries(${name} PRIVATE kest_options ${K_LIBS} benchmark::benchmark)
  set_property(GLOBAL APPEND PROPERTY KEST_BENCHES ${name})
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/KestResources.cmake OPTIONAL)
