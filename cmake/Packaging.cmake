# Installing the program and building its Debian package: the program folder under
# /opt/kartensetzer, menu entry, icons, the MIME type of card files and a thumbnailer.
include(${CMAKE_CURRENT_LIST_DIR}/Manual.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/DesktopIcons.cmake)

# The package lays out absolute system paths; a plain "cmake --install" does the same.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX "/" CACHE PATH "Root of the installed tree" FORCE)
endif()
set(KS_INSTALL_DIR opt/kartensetzer)
set(KS_PACKAGING_SOURCE ${CMAKE_SOURCE_DIR}/packaging)
set(KS_PACKAGING_BINARY ${CMAKE_BINARY_DIR}/packaging)

# The program folder, as the build makes it: executables and libraries find each other
# through $ORIGIN, so the installed folder works like a copied one.
set(KS_PROGRAM_TARGETS kartensetzer kartensetzer-batch Pictora Scanlet)
set_target_properties(${KS_PROGRAM_TARGETS} PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS ${KS_PROGRAM_TARGETS}
  RUNTIME DESTINATION ${KS_INSTALL_DIR}
  LIBRARY DESTINATION ${KS_INSTALL_DIR})
# What the build puts beside them: the starter catalogue and the wizard's pictures. Never the
# user's own data files, which may lie in the build's program folder too.
install(FILES ${KS_PROGRAM_DIR}/Derizev.start.dat ${KS_PROGRAM_DIR}/logo.jpg ${KS_PROGRAM_DIR}/sky.jpg
  DESTINATION ${KS_INSTALL_DIR})
install(DIRECTORY ${KS_MANUAL_OUTPUT_DIR}/ DESTINATION ${KS_INSTALL_DIR}/handbuch)

# Started from the desktop's menu and from a shell by its name.
file(MAKE_DIRECTORY ${KS_PACKAGING_BINARY}/bin)
foreach(program kartensetzer kartensetzer-batch)
  file(CREATE_LINK /${KS_INSTALL_DIR}/${program} ${KS_PACKAGING_BINARY}/bin/${program} SYMBOLIC)
  install(FILES ${KS_PACKAGING_BINARY}/bin/${program} DESTINATION usr/bin)
endforeach()

install(FILES ${KS_PACKAGING_SOURCE}/kartensetzer.desktop DESTINATION usr/share/applications)
install(FILES ${KS_PACKAGING_SOURCE}/kartensetzer-mime.xml DESTINATION usr/share/mime/packages
  RENAME kartensetzer.xml)
install(FILES ${KS_PACKAGING_SOURCE}/kartensetzer.thumbnailer DESTINATION usr/share/thumbnailers)
install(DIRECTORY ${KS_ICON_OUTPUT_DIR}/ DESTINATION usr/share/icons/hicolor)
install(FILES ${KS_PROGRAM_ICON_SVG} DESTINATION usr/share/icons/hicolor/scalable/apps)
install(FILES ${KS_PACKAGING_SOURCE}/copyright DESTINATION usr/share/doc/kartensetzer)

# The Debian package: "cmake --build <build> --target package" or "cpack" in the build folder.
set(KS_PACKAGE_MAINTAINER "Kartensetzer maintainers <kartensetzer@example.org>"
  CACHE STRING "Maintainer named in the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX "/")
set(CPACK_PACKAGE_NAME kartensetzer)
set(CPACK_PACKAGE_VENDOR "Kartensetzer")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Visitenkarten gestalten, mit Adressen füllen und auf vorgestanzte Bögen drucken")
set(CPACK_PACKAGE_DESCRIPTION
  "Kartensetzer is a German-language business card designer. It keeps a small address\n"
  "database, lays out one card in a WYSIWYG editor with figures, lines, texts and pictures,\n"
  "fills texts from the current address through placeholders, proposes layouts from ticked\n"
  "card elements, and prints the card many times on pre-cut sheets of card stock with a\n"
  "printer calibration, or exports it as an image file. The package also holds\n"
  "kartensetzer-batch, which renders cards from the command line and gives file managers\n"
  "thumbnails of card files.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KS_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
# Debian 12's runtime packages: every library the program folder links directly (Qt's GUI
# target brings the OpenGL ones), the platform plugin, Qt's German texts, the SVG icon
# engine, the icon theme and the fonts the cards are laid out in.
set(KS_DEBIAN_DEPENDS
  libc6 libstdc++6 libgcc-s1 zlib1g libglx0 libopengl0
  "libqt6core6 (>= 6.4)" "libqt6gui6 (>= 6.4)" "libqt6widgets6 (>= 6.4)" "libqt6printsupport6 (>= 6.4)"
  libqt6svg6 qt6-qpa-plugins qt6-translations-l10n
  libsane1 libjpeg62-turbo libtiff6 libgif7 libpng16-16 libwebp7 libimagequant0 libqrencode4
  fonts-liberation2 breeze-icon-theme)
list(JOIN KS_DEBIAN_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_STRIP_FILES ON)
include(CPack)

# The package tests run cpack on this build: everything the package holds is built first.
if(TARGET test_packaging)
  add_dependencies(test_packaging ${KS_PROGRAM_TARGETS} Handbuch DesktopIcons StarterCatalogue WizardPictures)
  target_compile_definitions(test_packaging PRIVATE
    KS_CPACK_COMMAND="${CMAKE_CPACK_COMMAND}" KS_BINARY_DIR="${CMAKE_BINARY_DIR}")
endif()
