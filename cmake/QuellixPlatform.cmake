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
# quellix_link_platform(TARGET)
#
# Links a module or program to the library and gives it an RPATH relative to
# its own folder ($ORIGIN/../…/lib), computed from the target's output folder
# (LIBRARY_OUTPUT_DIRECTORY for a module, RUNTIME_OUTPUT_DIRECTORY for a
# program, else the current binary folder), so that the product tree works
# wherever it is copied. Set the output folder before the call. No absolute
# build-tree RPATH is added, so a missing library is noticed.
set(QUELLIX_PLATFORM_LIBRARY_DIR ${PROJECT_BINARY_DIR}/dist/lib)

function(quellix_link_platform target)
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
  target_link_libraries(${target} PRIVATE QuellixPlatform)
  set_target_properties(${target} PROPERTIES
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN/${relative}")
endfunction()
