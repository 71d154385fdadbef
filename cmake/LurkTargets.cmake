# Small helpers so every module declares its targets the same way.
#
#   lurk_library(NAME SOURCES ... [DEPS ...])    a static library; include root is the repo
#   lurk_test(NAME SOURCES ... [DEPS ...] [LABELS ...])
#       a GoogleTest executable registered with ctest. Label "unit" (the default) means it
#       also runs in the sanitizer build; use LABELS integration for tests that need a GPU,
#       real sockets across processes or long scenarios. Tests declared under game/ also get
#       the label "game", so a small machine's sanitizer pass can leave them out.
#   lurk_bench(NAME SOURCES ... [DEPS ...])      a Google Benchmark executable run by bench/run

add_custom_target(lurk_unit_tests)
add_custom_target(lurk_engine_unit_tests)  # the unit tests outside game/
add_dependencies(lurk_unit_tests lurk_engine_unit_tests)
add_custom_target(lurk_benchmarks)

function(lurk_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

function(lurk_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  file(RELATIVE_PATH where ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(in_game FALSE)
  if(where MATCHES "^game(/|$)")
    set(in_game TRUE)
    list(APPEND ARG_LABELS game)
  endif()
  if(LURK_SANITIZE AND NOT "unit" IN_LIST ARG_LABELS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock)
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}"
    ENVIRONMENT "LURK_SOURCE_DIR=${PROJECT_SOURCE_DIR};ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy;XDG_RUNTIME_DIR=/tmp")
  if("unit" IN_LIST ARG_LABELS AND in_game)
    add_dependencies(lurk_unit_tests ${name})
  elseif("unit" IN_LIST ARG_LABELS)
    add_dependencies(lurk_engine_unit_tests ${name})
  endif()
endfunction()

function(lurk_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(LURK_SANITIZE)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  add_dependencies(lurk_benchmarks ${name})
  set_property(GLOBAL APPEND PROPERTY LURK_BENCHES ${name})
endfunction()

# bench/run reads the list of benchmark programs from this file.
function(lurk_write_benchmark_list)
  get_property(benches GLOBAL PROPERTY LURK_BENCHES)
  set(lines "")
  foreach(b IN LISTS benches)
    string(APPEND lines "$<TARGET_FILE:${b}>\n")
  endforeach()
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/benchmarks.txt CONTENT "${lines}")
endfunction()

# lurk_fuzzer(NAME SOURCES ... [DEPS ...] CORPUS DIR): a libFuzzer target, built only with
# clang and LURK_FUZZ (scripts/fuzz-briefly does both). Sources are compiled into the fuzzer
# itself so the code under test carries the fuzzer's coverage instrumentation.
add_custom_target(lurk_fuzzers)
function(lurk_fuzzer name)
  if(NOT LURK_FUZZ OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  add_dependencies(lurk_fuzzers ${name})
  set_property(GLOBAL APPEND PROPERTY LURK_FUZZERS "$<TARGET_FILE:${name}> ${ARG_CORPUS}")
endfunction()

# scripts/fuzz-briefly reads "program corpus-directory" lines from this file.
function(lurk_write_fuzzer_list)
  get_property(fuzzers GLOBAL PROPERTY LURK_FUZZERS)
  set(lines "")
  foreach(f IN LISTS fuzzers)
    string(APPEND lines "${f}\n")
  endforeach()
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/fuzzers.txt CONTENT "${lines}")
endfunction()
