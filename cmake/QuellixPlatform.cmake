# The process-wide platform library, libQuellixPlatform.so.
#
# The stand-ins whose state a process shares (CoreFoundation with its
# preference cache and live count, dyld's kept names, Launch Services'
# children and record, and later Carbon's windows and event targets) live
# once per process in this one shared library, which every bundle and program
# that uses them links. It sits in dist/lib of the product tree
# (build/<config>/dist/lib), as the system's frameworks sit outside a Mac
# product's bundles.
#
# quellix_link_platform(TARGET [CARRIED_BY bundle])
#
# Links a module or program to the library and gives it an RPATH relative to
# its own folder ($ORIGIN/../…/lib), computed from the target's output folder
# (LIBRARY_OUTPUT_DIRECTORY for a module, RUNTIME_OUTPUT_DIRECTORY for a
# program, else the current binary folder), so that the product tree works
# wherever it is copied or installed. Set the output folder before the call.
# No absolute build-tree RPATH is added, so a missing library is noticed.
#
# CARRIED_BY names the top-level bundle of the product tree that holds
# TARGET (Quellix.component, SuitePlugin.bundle, "Audio Quellix.app",
# HelpLauncher.app). That bundle carries its own copy of the library in
# Contents/Frameworks, and TARGET's RPATH names it after the shared folder:
# in the product tree and when installed, every bundle loads the one shared
# file; a bundle copied elsewhere alone loads its own copy. Either way a
# process holds one library, since a bundle loaded after another finds the
# library already loaded by its SONAME, wherever it came from.
set(QUELLIX_PLATFORM_LIBRARY_DIR ${PROJECT_BINARY_DIR}/dist/lib)

function(quellix_link_platform target)
  cmake_parse_arguments(ARG "" "CARRIED_BY" "" ${ARGN})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    get_target_property(folder ${target} RUNTIME_OUTPUT_DIRECTORY)
  else()
    get_target_property(folder ${target} LIBRARY_OUTPUT_DIRECTORY)
  endif()
  if(NOT folder)
    set(folder ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  file(RELATIVE_PATH relative ${folder} ${QUELLIX_PLATFORM_LIBRARY_DIR})
  set(rpath "$ORIGIN/${relative}")
  if(ARG_CARRIED_BY)
    file(RELATIVE_PATH own "${folder}" "${ARG_CARRIED_BY}/Contents/Frameworks")
    list(APPEND rpath "$ORIGIN/${own}")
    quellix_carry_platform("${ARG_CARRIED_BY}" carrier)
    add_dependencies(${target} ${carrier})
  endif()
  target_link_libraries(${target} PRIVATE QuellixPlatform)
  set_target_properties(${target} PROPERTIES
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "${rpath}")
endfunction()

# The bundle's copy of the library, made by the target named in OUT_TARGET
# (one per bundle, however many of its targets ask).
function(quellix_carry_platform bundle out_target)
  get_filename_component(name "${bundle}" NAME)
  string(MAKE_C_IDENTIFIER "QuellixCarryPlatform_${name}" carrier)
  set(${out_target} ${carrier} PARENT_SCOPE)
  if(TARGET ${carrier})
    return()
  endif()
  set(copy "${bundle}/Contents/Frameworks/libQuellixPlatform.so")
  add_custom_command(OUTPUT "${copy}"
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:QuellixPlatform> "${copy}"
    DEPENDS QuellixPlatform
    COMMENT "The platform library carried by ${name}"
    VERBATIM)
  add_custom_target(${carrier} DEPENDS "${copy}")
endfunction()

# quellix_bundle_code(TARGET BUNDLE folder EXPORTS version-script
#                     [CARRIED_BY bundle] [SOURCES file...])
#
# The code of a bundle of ours (UnitPlugin, SuitePlugin, ProductSupport):
# BUNDLE/Contents/MacOS/TARGET.so, exporting only what the version script
# lists, binding its own symbols first (-Bsymbolic, so several of our bundles
# in one process never mix), linked to the process-wide platform library as
# the bundle CARRIED_BY (default BUNDLE) carries it.
function(quellix_bundle_code target)
  cmake_parse_arguments(ARG "" "BUNDLE;EXPORTS;CARRIED_BY" "SOURCES" ${ARGN})
  if(NOT ARG_CARRIED_BY)
    set(ARG_CARRIED_BY "${ARG_BUNDLE}")
  endif()
  add_library(${target} MODULE ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES
    PREFIX "" SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY "${ARG_BUNDLE}/Contents/MacOS"
    LINK_DEPENDS ${ARG_EXPORTS})
  target_link_options(${target} PRIVATE -Wl,--version-script=${ARG_EXPORTS} -Wl,-Bsymbolic)
  if(NOT QUELLIX_FUZZ)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  quellix_link_platform(${target} CARRIED_BY "${ARG_CARRIED_BY}")
endfunction()
