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

# The build stamp (Quellix/buildnumber.cpp) is the compiler's date of its
# compilation. Each deliverable compiles its own; quellix_stamp_today(TARGET)
# makes TARGET's copy depend on the day of the build, kept in a file that is
# rewritten only when the day changes, so a deliverable built on a later day
# takes that day even when nothing else of it changed.
set(QUELLIX_BUILD_DAY ${PROJECT_BINARY_DIR}/buildday.txt)
execute_process(COMMAND ${CMAKE_COMMAND} -DOUTPUT=${QUELLIX_BUILD_DAY} -P ${CMAKE_CURRENT_LIST_DIR}/BuildDay.cmake)
add_custom_target(QuellixBuildDay
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${QUELLIX_BUILD_DAY} -P ${CMAKE_CURRENT_LIST_DIR}/BuildDay.cmake
  BYPRODUCTS ${QUELLIX_BUILD_DAY}
  VERBATIM)

function(quellix_stamp_today target)
  set_source_files_properties(${PROJECT_SOURCE_DIR}/Quellix/buildnumber.cpp TARGET_DIRECTORY ${target}
                              PROPERTIES OBJECT_DEPENDS ${QUELLIX_BUILD_DAY})
  add_dependencies(${target} QuellixBuildDay)
endfunction()
