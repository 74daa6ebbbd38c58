# Desktop integration and the Debian package: install rules for the desktop
# entry, the icon, the AppStream metadata, the manual pages, the copyright
# file and the changelog, and CPack's DEB generator. Build the package with
# Debian's build flags (preset "package"):
#   cmake --preset package && cmake --build --preset package
#   cd build/package && cpack
# The package installs below /usr and has no maintainer scripts: the user's
# data directory is never touched by installing or removing it.

set(GEWINNRECHNER_ID de.tarvelin.gewinnrechner)
set(GEWINNRECHNER_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(GEWINNRECHNER_PACKAGING_BINARY_DIR ${PROJECT_BINARY_DIR}/packaging)

# AppStream wants web addresses for screenshots. Where the pictures in docs/
# are published is up to the one who publishes them, so the address is a
# build setting; without it the metadata lists no screenshots.
set(GEWINNRECHNER_SCREENSHOT_BASE_URL "" CACHE STRING
    "https address of the folder serving gewinnrechner-hell.png and gewinnrechner-dunkel.png (empty: no screenshots in the AppStream metadata)")

# Writes the AppStream metadata to `output`, with screenshots below
# `base_url` unless it is empty.
function(gewinnrechner_configure_metainfo output base_url)
  set(GEWINNRECHNER_METAINFO_SCREENSHOTS "")
  if(NOT base_url STREQUAL "")
    string(REGEX REPLACE "/+$" "" base_url "${base_url}")
    file(READ ${GEWINNRECHNER_PACKAGING_DIR}/metainfo-screenshots.xml.in screenshots)
    string(CONFIGURE "${screenshots}" GEWINNRECHNER_METAINFO_SCREENSHOTS @ONLY)
  endif()
  configure_file(${GEWINNRECHNER_PACKAGING_DIR}/${GEWINNRECHNER_ID}.metainfo.xml.in ${output} @ONLY)
endfunction()

set(GEWINNRECHNER_METAINFO ${GEWINNRECHNER_PACKAGING_BINARY_DIR}/${GEWINNRECHNER_ID}.metainfo.xml)
gewinnrechner_configure_metainfo(${GEWINNRECHNER_METAINFO} "${GEWINNRECHNER_SCREENSHOT_BASE_URL}")

# The manual pages, English and German, with the project's version, and the
# Debian changelog, compressed as Debian installs them (gzip -9 -n: no name
# and no time stamp, so that a rebuild gives the same bytes).
set(GEWINNRECHNER_MANPAGE ${GEWINNRECHNER_PACKAGING_BINARY_DIR}/gewinnrechner.1)
set(GEWINNRECHNER_MANPAGE_DE ${GEWINNRECHNER_PACKAGING_BINARY_DIR}/de/gewinnrechner.1)
configure_file(${GEWINNRECHNER_PACKAGING_DIR}/gewinnrechner.1.in ${GEWINNRECHNER_MANPAGE} @ONLY)
configure_file(${GEWINNRECHNER_PACKAGING_DIR}/gewinnrechner.de.1.in ${GEWINNRECHNER_MANPAGE_DE} @ONLY)
set(GEWINNRECHNER_CHANGELOG ${GEWINNRECHNER_PACKAGING_BINARY_DIR}/changelog.Debian)
configure_file(${GEWINNRECHNER_PACKAGING_DIR}/changelog ${GEWINNRECHNER_CHANGELOG} COPYONLY)
find_program(GZIP gzip REQUIRED)
foreach(file IN ITEMS ${GEWINNRECHNER_MANPAGE} ${GEWINNRECHNER_MANPAGE_DE} ${GEWINNRECHNER_CHANGELOG})
  add_custom_command(OUTPUT ${file}.gz
    COMMAND ${GZIP} -9 -n -f -k ${file}
    DEPENDS ${file}
    COMMENT "Compressing ${file}"
    VERBATIM)
endforeach()
add_custom_target(gewinnrechner_manpage ALL
  DEPENDS ${GEWINNRECHNER_MANPAGE}.gz ${GEWINNRECHNER_MANPAGE_DE}.gz ${GEWINNRECHNER_CHANGELOG}.gz)

# The changelog's newest entry names the version being built and the
# package's revision: "gewinnrechner (<project version>-<revision>)". A
# change of the packaging alone raises the revision.
file(STRINGS ${GEWINNRECHNER_PACKAGING_DIR}/changelog GEWINNRECHNER_CHANGELOG_TOP LIMIT_COUNT 1)
string(REPLACE "." "\\." version_pattern "${PROJECT_VERSION}")
if(NOT GEWINNRECHNER_CHANGELOG_TOP MATCHES "^gewinnrechner \\(${version_pattern}-([0-9]+)\\) ")
  message(FATAL_ERROR "packaging/changelog: the newest entry is not for version ${PROJECT_VERSION}-<revision>: "
                      "${GEWINNRECHNER_CHANGELOG_TOP}")
endif()
set(GEWINNRECHNER_PACKAGE_REVISION ${CMAKE_MATCH_1})
unset(version_pattern)

# Install rules. The program itself is installed by src/.
install(FILES ${GEWINNRECHNER_PACKAGING_DIR}/${GEWINNRECHNER_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${GEWINNRECHNER_PACKAGING_DIR}/${GEWINNRECHNER_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 48 256)
  # Rendered from the SVG while building the ui library (src/ui).
  install(FILES ${GEWINNRECHNER_ICON_DIR}/${size}x${size}/apps/${GEWINNRECHNER_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${GEWINNRECHNER_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${GEWINNRECHNER_MANPAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${GEWINNRECHNER_MANPAGE_DE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man1
        RENAME gewinnrechner.1.gz)
# Debian's documentation folder of the package: the machine-readable
# copyright file and the changelog.
set(GEWINNRECHNER_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/gewinnrechner)
install(FILES ${GEWINNRECHNER_PACKAGING_DIR}/copyright DESTINATION ${GEWINNRECHNER_DOC_DIR})
install(FILES ${GEWINNRECHNER_CHANGELOG}.gz DESTINATION ${GEWINNRECHNER_DOC_DIR})
install(FILES ${GEWINNRECHNER_PACKAGING_DIR}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME gewinnrechner)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gewinnrechner)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${GEWINNRECHNER_PACKAGE_REVISION})
set(CPACK_PACKAGE_VENDOR Tarvelin)
set(GEWINNRECHNER_PACKAGE_MAINTAINER "Tarvelin <gewinnrechner@tarvelin.de>" CACHE STRING
    "Maintainer field of the Debian package: name and e-mail address")
set(CPACK_PACKAGE_CONTACT "${GEWINNRECHNER_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GEWINNRECHNER_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "profit calculator for shop, eBay, Amazon / Gewinnrechner für Shop, eBay, Amazon")
# The extended description below the summary: one paragraph in English, one
# in German. CPack indents the lines and writes the empty one as " .".
set(CPACK_PACKAGE_DESCRIPTION [=[
Gewinnrechner is a local desktop profit calculator with a German user
interface for a small online seller who sells the same articles in an own
web shop (paid through PayPal), on eBay and on Amazon (FBM or FBA). For one
article it computes, with every keystroke, sales, fees with their VAT,
advertising, total cost, profit, margin and markup per channel, sets the
channels side by side, keeps a local history in SQLite and exports CSV for
a German spreadsheet. It makes no network connections.

Der Gewinnrechner ist ein lokales Desktop-Programm für kleine
Online-Händler, die dieselben Artikel im eigenen Shop (Zahlung über PayPal),
bei eBay und bei Amazon (FBM oder FBA) verkaufen. Für einen Artikel
berechnet er bei jeder Eingabe sofort Umsatz, Gebühren mit ihrer
Umsatzsteuer, Werbekosten, Gesamtkosten, Gewinn, Marge und Aufschlag je
Kanal, stellt die Kanäle nebeneinander, speichert Berechnungen in einer
lokalen SQLite-Datenbank und exportiert sie als CSV für eine deutsche
Tabellenkalkulation. Er baut keine Netzwerkverbindung auf.]=])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies come from the binary through dpkg-shlibdeps. Qt loads
# its platform plugins and the program its translations at run time, which
# dpkg-shlibdeps cannot see; the icons go into the hicolor theme. Qt Charts,
# which draws the profit charts, is named as well. The program's own
# libraries come with the package, in its private library folder.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${GEWINNRECHNER_LIBRARY_DIR})
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6charts6, qt6-qpa-plugins, qt6-translations-l10n, hicolor-icon-theme")
include(CPack)
