# `make install` (cmake --install; DESTDIR honoured) and `make package` (a Debian package made
# by CPack). The program and the files it reads beside itself go to lib/trovadex under the
# prefix, as in the build's bin folder; bin/trovadex links to it, and the program, which
# looks beside its real path, finds them from there. The desktop entry, the icon in the icon
# theme's sizes and the user guide go where the desktop looks for them.
include(GNUInstallDirs)
set(TROVADEX_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/trovadex)

install(TARGETS trovadex RUNTIME DESTINATION ${TROVADEX_INSTALL_DIR})
install(FILES ${TROVADEX_TEMPLATE_DB} DESTINATION ${TROVADEX_INSTALL_DIR}/database)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/languages/ DESTINATION ${TROVADEX_INSTALL_DIR}/languages)
install(FILES ${PROJECT_SOURCE_DIR}/doc/readme.txt ${PROJECT_SOURCE_DIR}/reports/travelorder.lrf
        DESTINATION ${TROVADEX_INSTALL_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/doc/userguide.html ${TROVADEX_OUT}/doc/fuelcalculation.png
              ${TROVADEX_OUT}/doc/odometeraccuracy.png
        DESTINATION ${TROVADEX_INSTALL_DIR}/doc)
foreach(code IN LISTS TROVADEX_GUIDE_LANGUAGES)
  install(FILES ${TROVADEX_OUT}/doc/${code}/fuelcalculation.png ${TROVADEX_OUT}/doc/${code}/odometeraccuracy.png
          DESTINATION ${TROVADEX_INSTALL_DIR}/doc/${code})
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/doc/userguide.html ${PROJECT_SOURCE_DIR}/doc/readme.txt
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/trovadex)
file(RELATIVE_PATH TROVADEX_LINK_TARGET /${CMAKE_INSTALL_BINDIR} /${TROVADEX_INSTALL_DIR}/trovadex)
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(CREATE_LINK \"${TROVADEX_LINK_TARGET}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/trovadex\" SYMBOLIC)
  message(STATUS \"Linking: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/trovadex\")")
install(FILES ${PROJECT_SOURCE_DIR}/packaging/trovadex.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trovadex)
set(CPACK_PACKAGE_VENDOR Trovadex)
set(CPACK_PACKAGE_CONTACT "Trovadex <trovadex@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Records of private vehicles and small fleets")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The runtime libraries the program links, found by dpkg-shlibdeps, and what it loads by name:
# Qt's SQLite driver, its SVG icon reader and the icon theme it falls back on.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6svg6, qt6-qpa-plugins, breeze-icon-theme")
# Qt's own texts (standard buttons, file and print dialogs) in the chosen language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
include(CPack)
