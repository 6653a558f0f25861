# The program icon for the desktop: PNGs in the usual hicolor sizes, drawn at build time from
# the program's own SVG by a small tool over Qt's SVG image plugin.
set(KS_PROGRAM_ICON_SVG ${CMAKE_SOURCE_DIR}/src/app/icons/kartensetzer.svg)
set(KS_ICON_OUTPUT_DIR ${CMAKE_BINARY_DIR}/packaging/icons)
set(KS_ICON_SIZES 16 22 24 32 48 64 128 256)

add_executable(RenderIcon ${CMAKE_SOURCE_DIR}/packaging/tools/RenderIcon.cpp)
target_link_libraries(RenderIcon PRIVATE Qt6::Gui)
# A build tool, not part of the program folder.
set_target_properties(RenderIcon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

set(KS_ICON_FILES)
foreach(size ${KS_ICON_SIZES})
  list(APPEND KS_ICON_FILES ${KS_ICON_OUTPUT_DIR}/${size}x${size}/apps/kartensetzer.png)
endforeach()
add_custom_command(OUTPUT ${KS_ICON_FILES}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:RenderIcon> ${KS_PROGRAM_ICON_SVG} ${KS_ICON_OUTPUT_DIR} ${KS_ICON_SIZES}
  DEPENDS RenderIcon ${KS_PROGRAM_ICON_SVG}
  COMMENT "Drawing the program icon in the desktop's sizes"
  VERBATIM)
add_custom_target(DesktopIcons ALL DEPENDS ${KS_ICON_FILES})
