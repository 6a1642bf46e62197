# Build settings every target shares.
#
# -ffp-contract=off: which steps are float and which double is fixed, and
# displayed texts and thresholds depend on it, so no fused multiply-add may
# merge two roundings. -ffast-math is never used for the same reason.
add_compile_options(
  -Wall -Wextra
  -ffp-contract=off
  # __FILE__ names sources relative to the project, as assertion reports show them.
  -fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=)

# The fuzz build instruments every target for libFuzzer; only the fuzzers
# link its runtime (cmake/QuellixFuzz.cmake).
if(QUELLIX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QUELLIX_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
endif()

if(QUELLIX_SANITIZE)
  add_compile_options(-fsanitize=${QUELLIX_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${QUELLIX_SANITIZE})
endif()

# A static library of the project's own sources in one folder.
function(quellix_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()
