# quellix_fuzzer(NAME SOURCES file.cpp... [LIBS lib...])
#
# One libFuzzer target over a parser of outside input: NAME built from the
# SOURCES (which define LLVMFuzzerTestOneInput) with LIBS, and the seed corpus
# in tests/Fuzz/corpus/NAME/ (small text files in the repository). Built only
# in the fuzz build (QUELLIX_FUZZ, clang only), where every target is compiled
# with -fsanitize=fuzzer-no-link,address,undefined so that the parser's own
# code is instrumented, and the fuzzer is linked with
# -fsanitize=fuzzer,address,undefined.
#
# tools/fuzz.sh builds build/fuzz and runs every registered target for a
# bounded time (listed in build/fuzz/fuzzers.txt), in parallel, failing on a
# crash, a leak, undefined behaviour or an input that takes too long.
#
# To add a target: write tests/Fuzz/<name>.cpp, a body calling the reading
# code the way the product calls it and its entry (tests/Fuzz/fuzztarget.h),
# add a few seed files to tests/Fuzz/corpus/<name>/, each named for the
# outcome it stands for ("refused-…" or "accepted-…"; the test builds replay
# them), and add one line to tests/Fuzz/CMakeLists.txt:
#   quellix_fuzzer(<name> SOURCES <name>.cpp LIBS <the library with the parser>)
set(QUELLIX_FUZZ_CORPUS_DIR ${PROJECT_SOURCE_DIR}/tests/Fuzz/corpus)

function(quellix_fuzzer name)
  if(NOT QUELLIX_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzzers)
  set_property(GLOBAL APPEND PROPERTY QUELLIX_FUZZERS "$<TARGET_FILE:${name}>\t${QUELLIX_FUZZ_CORPUS_DIR}/${name}")
  set_property(GLOBAL APPEND PROPERTY QUELLIX_FUZZER_TARGETS ${name})
endfunction()

# After every target is registered: the list for tools/fuzz.sh and one target
# that builds them all.
function(quellix_fuzzer_list)
  if(NOT QUELLIX_FUZZ)
    return()
  endif()
  get_property(fuzzers GLOBAL PROPERTY QUELLIX_FUZZERS)
  get_property(targets GLOBAL PROPERTY QUELLIX_FUZZER_TARGETS)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/fuzzers.txt CONTENT "$<JOIN:${fuzzers},\n>\n")
  add_custom_target(QuellixFuzzers DEPENDS ${targets})
endfunction()
