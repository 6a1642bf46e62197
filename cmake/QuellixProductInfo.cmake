# The product-information service and its resources, for any bundle.
#
# quellix_product_info(TARGET)
#
# Compiles the service into TARGET (a MODULE) together with the build number
# (g_TWGetCurrentBuildNumber), so that TARGET has its own service object, its
# own version record and the build number of its own compilation, which its
# load-time set-up writes into the record. TARGET must export
# GetLibProductInfo (list it in its version script) and link the platform
# library with quellix_link_platform.
#
# quellix_product_resources(TARGET RESOURCES folder HELP_FOLDERS folder...)
#
# Whenever TARGET is built, puts into RESOURCES (a bundle's
# Contents/Resources) what the service shows: the nibs "Info" (with the knob
# option) and "InfoKnob" (without it), each with the window "InfoDialog"; the
# logo, resource "logo" of type "pict" (a PNG drawn at build time); and the
# help book, once in each help folder (for example Quellix/AudioUnits).
# The book has one source, ProductInfo/HelpBook.
#
# quellix_service_bundle(TARGET BUNDLE folder HELP_FOLDERS folder...
#                        [CARRIED_BY bundle])
#
# A bundle that carries only the service and its resources (ProductSupport,
# and the tests' bundles): BUNDLE/Contents/MacOS/<TARGET's output name>.so,
# exporting GetLibProductInfo alone, binding its own symbols first, stamping
# its build number at load (buildstamp.cpp). CARRIED_BY: the top-level bundle
# of the product tree that holds it (quellix_link_platform).
set(QUELLIX_PRODUCTINFO_DIR ${CMAKE_CURRENT_LIST_DIR}/../ProductInfo)
set(QUELLIX_PRODUCTINFO_RESOURCES ${PROJECT_BINARY_DIR}/ProductInfo/resources)

function(quellix_product_info target)
  target_sources(${target} PRIVATE
    ${QUELLIX_PRODUCTINFO_DIR}/productinfo.cpp
    ${QUELLIX_PRODUCTINFO_DIR}/infodialog.cpp
    ${QUELLIX_PRODUCTINFO_DIR}/versionrecord.cpp
    ${PROJECT_SOURCE_DIR}/Quellix/buildnumber.cpp)
  target_include_directories(${target} PRIVATE
    ${QUELLIX_PRODUCTINFO_DIR} ${PROJECT_SOURCE_DIR}/Quellix ${PROJECT_SOURCE_DIR}/Common)
  target_link_libraries(${target} PRIVATE QuellixHelpOpener PlatformMultiprocessing)
  quellix_stamp_today(${target})
endfunction()

function(quellix_product_resources target)
  cmake_parse_arguments(ARG "" "RESOURCES" "HELP_FOLDERS" ${ARGN})
  file(GLOB book CONFIGURE_DEPENDS ${QUELLIX_PRODUCTINFO_DIR}/HelpBook/*)
  set(copies)
  foreach(folder ${ARG_HELP_FOLDERS})
    list(APPEND copies
      COMMAND ${CMAKE_COMMAND} -E rm -rf "${ARG_RESOURCES}/${folder}"
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${QUELLIX_PRODUCTINFO_DIR}/HelpBook "${ARG_RESOURCES}/${folder}")
  endforeach()
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}-resources.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E make_directory "${ARG_RESOURCES}"
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${QUELLIX_PRODUCTINFO_RESOURCES} "${ARG_RESOURCES}"
    ${copies}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${book} ${QUELLIX_PRODUCTINFO_RESOURCES}/logo.pict
            ${QUELLIX_PRODUCTINFO_RESOURCES}/Info.nib/objects.plist
            ${QUELLIX_PRODUCTINFO_RESOURCES}/InfoKnob.nib/objects.plist
    COMMENT "Resources of ${target}: the information dialog and the help book"
    VERBATIM)
  add_custom_target(${target}Resources DEPENDS ${stamp})
  add_dependencies(${target}Resources QuellixProductResources)
  add_dependencies(${target} ${target}Resources)
endfunction()

function(quellix_service_bundle target)
  cmake_parse_arguments(ARG "" "BUNDLE;CARRIED_BY" "HELP_FOLDERS" ${ARGN})
  quellix_bundle_code(${target} BUNDLE "${ARG_BUNDLE}" EXPORTS ${QUELLIX_PRODUCTINFO_DIR}/exports.map
                      CARRIED_BY "${ARG_CARRIED_BY}" SOURCES ${QUELLIX_PRODUCTINFO_DIR}/buildstamp.cpp)
  quellix_product_info(${target})
  quellix_product_resources(${target} RESOURCES "${ARG_BUNDLE}/Contents/Resources" HELP_FOLDERS ${ARG_HELP_FOLDERS})
endfunction()
