# Installing the program and building its Debian package in the layout Debian uses: programs in
# /usr/bin, the two C libraries private in /usr/lib/kartensetzer, shipped data in
# /usr/share/kartensetzer, the manual in /usr/share/doc/kartensetzer; menu entry, icons, the MIME
# type of card files, a thumbnailer, manual pages, shell completion and AppStream metadata.
#
# The libraries stay private: only these two programs use them and their interfaces change with
# the program, so they carry no promise a public soname and a -dev package would make.
include(${CMAKE_CURRENT_LIST_DIR}/Manual.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/DesktopIcons.cmake)

# The package lays out absolute system paths; a plain "cmake --install" does the same.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX "/" CACHE PATH "Root of the installed tree" FORCE)
endif()
set(KS_PRIVATE_LIB_DIR usr/lib/kartensetzer)
set(KS_SHARE_DIR usr/share/kartensetzer)
set(KS_DOC_DIR usr/share/doc/kartensetzer)
set(KS_PACKAGING_SOURCE ${CMAKE_SOURCE_DIR}/packaging)
set(KS_PACKAGING_BINARY ${CMAKE_BINARY_DIR}/packaging)

# The programs find their libraries relative to themselves (src/CMakeLists.txt): beside them in
# the build's or a copied program folder, in ../lib/kartensetzer when installed, so an unpacked
# tree runs anywhere too.
set(KS_PROGRAM_TARGETS kartensetzer kartensetzer-batch Pictora Scanlet)
install(TARGETS kartensetzer kartensetzer-batch RUNTIME DESTINATION usr/bin)
install(TARGETS Pictora Scanlet LIBRARY DESTINATION ${KS_PRIVATE_LIB_DIR} NAMELINK_SKIP)
# What the build puts beside the programs: the starter catalogue and the wizard's pictures.
# Never the user's own data files, which may lie in the build's program folder too.
install(FILES ${KS_PROGRAM_DIR}/Derizev.start.dat ${KS_PROGRAM_DIR}/logo.jpg ${KS_PROGRAM_DIR}/sky.jpg
  DESTINATION ${KS_SHARE_DIR})
install(DIRECTORY ${KS_MANUAL_OUTPUT_DIR}/ DESTINATION ${KS_DOC_DIR}/handbuch)

# The changelog, compressed as Debian wants it: best compression, no name or time inside.
find_program(KS_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${KS_PACKAGING_BINARY}/changelog.gz
  COMMAND ${KS_GZIP} -9nc ${KS_PACKAGING_SOURCE}/changelog > ${KS_PACKAGING_BINARY}/changelog.gz
  DEPENDS ${KS_PACKAGING_SOURCE}/changelog
  VERBATIM)
add_custom_target(PackageChangelog ALL DEPENDS ${KS_PACKAGING_BINARY}/changelog.gz)
install(FILES ${KS_PACKAGING_BINARY}/changelog.gz DESTINATION ${KS_DOC_DIR})

# The German manual pages of both programs, from their one source, in the default folder (the
# program speaks German only) and the German one; dated as the release in packaging/changelog.
set(KS_RELEASE_DATE 2026-12-13)
set(KS_MAN_PAGES ${KS_PACKAGING_BINARY}/man/kartensetzer.1.gz ${KS_PACKAGING_BINARY}/man/kartensetzer-batch.1.gz)
add_custom_command(OUTPUT ${KS_MAN_PAGES}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${KS_PACKAGING_SOURCE}/man/seiten.txt -DOUTPUT_DIR=${KS_PACKAGING_BINARY}/man
          -DGZIP=${KS_GZIP} -DDATE=${KS_RELEASE_DATE} -P ${CMAKE_CURRENT_LIST_DIR}/MakeManPages.cmake
  DEPENDS ${KS_PACKAGING_SOURCE}/man/seiten.txt ${CMAKE_CURRENT_LIST_DIR}/MakeManPages.cmake
  COMMENT "Making the manual pages"
  VERBATIM)
add_custom_target(ManPages ALL DEPENDS ${KS_MAN_PAGES})
install(FILES ${KS_MAN_PAGES} DESTINATION usr/share/man/man1)
install(FILES ${KS_MAN_PAGES} DESTINATION usr/share/man/de/man1)
# Completion of the batch tool's subcommands and options in bash.
install(FILES ${KS_PACKAGING_SOURCE}/kartensetzer-batch.bash-completion
  DESTINATION usr/share/bash-completion/completions RENAME kartensetzer-batch)
# Where software centres find the program.
install(FILES ${KS_PACKAGING_SOURCE}/kartensetzer.metainfo.xml DESTINATION usr/share/metainfo
  RENAME org.example.kartensetzer.metainfo.xml)

install(FILES ${KS_PACKAGING_SOURCE}/kartensetzer.desktop DESTINATION usr/share/applications)
install(FILES ${KS_PACKAGING_SOURCE}/kartensetzer-mime.xml DESTINATION usr/share/mime/packages
  RENAME kartensetzer.xml)
install(FILES ${KS_PACKAGING_SOURCE}/kartensetzer.thumbnailer DESTINATION usr/share/thumbnailers)
install(DIRECTORY ${KS_ICON_OUTPUT_DIR}/ DESTINATION usr/share/icons/hicolor)
install(FILES ${KS_PROGRAM_ICON_SVG} DESTINATION usr/share/icons/hicolor/scalable/apps)
install(FILES ${KS_PACKAGING_SOURCE}/copyright DESTINATION ${KS_DOC_DIR})

# The Debian package: "cmake --build <build> --target package" or "cpack" in the build folder.
set(KS_PACKAGE_MAINTAINER "Kartensetzer maintainers <kartensetzer@example.org>"
  CACHE STRING "Maintainer named in the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX "/")
set(CPACK_PACKAGE_NAME kartensetzer)
set(CPACK_PACKAGE_VENDOR "Kartensetzer")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Visitenkarten gestalten, mit Adressen füllen und auf vorgestanzte Bögen drucken")
# Lines of the long description stay below 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
  "Kartensetzer is a German-language business card designer. It keeps a small\n"
  "address database, lays out one card in a WYSIWYG editor with figures, lines,\n"
  "texts and pictures, fills texts from the current address through\n"
  "placeholders, proposes layouts from ticked card elements, and prints the card\n"
  "many times on pre-cut sheets of card stock with a printer calibration, or\n"
  "exports it as an image file. The package also holds kartensetzer-batch, which\n"
  "renders cards from the command line and gives file managers thumbnails of\n"
  "card files.")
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
  add_dependencies(test_packaging ${KS_PROGRAM_TARGETS} Handbuch DesktopIcons StarterCatalogue WizardPictures
    PackageChangelog ManPages)
  target_compile_definitions(test_packaging PRIVATE
    KS_CPACK_COMMAND="${CMAKE_CPACK_COMMAND}" KS_BINARY_DIR="${CMAKE_BINARY_DIR}")
endif()
