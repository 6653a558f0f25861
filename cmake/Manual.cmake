# The German manual: copied from doc/handbuch into the program folder's "handbuch", where the
# program's help menu and about box find it.
set(KS_MANUAL_SOURCE_DIR ${CMAKE_SOURCE_DIR}/doc/handbuch)
set(KS_MANUAL_OUTPUT_DIR ${KS_PROGRAM_DIR}/handbuch)
file(GLOB_RECURSE KS_MANUAL_FILES CONFIGURE_DEPENDS ${KS_MANUAL_SOURCE_DIR}/*)
set(KS_MANUAL_STAMP ${CMAKE_BINARY_DIR}/handbuch.stamp)
# Copied afresh each time, so a page removed from the source leaves no stale copy behind.
add_custom_command(OUTPUT ${KS_MANUAL_STAMP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${KS_MANUAL_OUTPUT_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${KS_MANUAL_SOURCE_DIR} ${KS_MANUAL_OUTPUT_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${KS_MANUAL_STAMP}
  DEPENDS ${KS_MANUAL_FILES}
  COMMENT "Copying the manual into the program folder"
  VERBATIM)
add_custom_target(Handbuch ALL DEPENDS ${KS_MANUAL_STAMP})
add_dependencies(kartensetzer Handbuch)
