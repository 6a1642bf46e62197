# quellix_vst(NAME CLASS cls HEADER file.h [DIR dir] [OUTPUT dir] [DEFINES ...] [SOURCES ...])
#
# One VST plug-in file: NAME.vst/Contents/MacOS/NAME.so in OUTPUT (default
# the product tree, build/<config>/dist), holding the VST shell over the effect class CLASS declared in
# DIR/HEADER (DIR defaults to Quellix/). The effect definition (the .cpp
# beside the header) is compiled for this file with TW_VST_BUILD; the library
# comes from the static archives, so only the filters the effect uses are
# linked. A header that does not exist stops the configuration: a deliverable
# is never left out quietly.
#
# Only the entries are exported (version script) and the file binds its own
# symbols first (-Bsymbolic): several of these files in one process each run
# their own effect. Assertions use the C library's report.
set(QUELLIX_VST_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../VST)

function(quellix_vst name)
  cmake_parse_arguments(ARG "" "CLASS;HEADER;DIR;OUTPUT" "DEFINES;SOURCES" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${PROJECT_SOURCE_DIR}/Quellix)
  endif()
  if(NOT ARG_OUTPUT)
    set(ARG_OUTPUT ${PROJECT_BINARY_DIR}/dist)
  endif()
  if(NOT EXISTS ${ARG_DIR}/${ARG_HEADER})
    message(FATAL_ERROR "${name}: the effect header ${ARG_DIR}/${ARG_HEADER} does not exist")
  endif()

  set(VST_HEADER ${ARG_HEADER})
  set(VST_CLASS ${ARG_CLASS})
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${name}-include)
  configure_file(${QUELLIX_VST_SOURCE_DIR}/twEffect.h.in ${generated}/twEffect.h @ONLY)

  get_filename_component(stem ${ARG_HEADER} NAME_WE)
  set(definition)
  if(EXISTS ${ARG_DIR}/${stem}.cpp)
    set(definition ${ARG_DIR}/${stem}.cpp)
  endif()

  add_library(${name} MODULE
    ${QUELLIX_VST_SOURCE_DIR}/vstmain.cpp
    ${QUELLIX_VST_SOURCE_DIR}/effect.cpp
    ${QUELLIX_VST_SOURCE_DIR}/vstassert.cpp
    ${definition} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${generated} ${QUELLIX_VST_SOURCE_DIR} ${ARG_DIR})
  target_compile_definitions(${name} PRIVATE TW_VST_BUILD ${ARG_DEFINES})
  target_link_libraries(${name} PRIVATE QuellixEffects QuellixCommon PlatformVST24 PlatformCoreFoundationStandalone)
  target_link_options(${name} PRIVATE
    -Wl,--version-script=${QUELLIX_VST_SOURCE_DIR}/exports.map -Wl,-Bsymbolic -Wl,--no-undefined)
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX ".so"
    LINK_DEPENDS ${QUELLIX_VST_SOURCE_DIR}/exports.map
    LIBRARY_OUTPUT_DIRECTORY ${ARG_OUTPUT}/${name}.vst/Contents/MacOS)
  set_property(GLOBAL APPEND PROPERTY QUELLIX_VST_TARGETS ${name})
endfunction()
