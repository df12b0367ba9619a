# The dealers' packages (cpack in the build folder, or scripts/make-release.sh): a .deb for
# Debian 12 with its dependencies found by dpkg-shlibdeps and its debug information in a
# separate -dbgsym package, and a portable .tar.gz of the same tree. Programs are stripped.
#
#   /usr/bin/velmora-ruv-b2b          the launcher: runs the dealer's own copy of the client,
#                                     made from the installed one (packaging/velmora-ruv-b2b)
#   /usr/sbin/velmora-ruv-b2b-admin   writes the installation settings in /etc/velmora-ruv-b2b
#   /usr/lib/velmora-ruv-b2b/         B2BClient, Update, b2b-admin, the release number, and the
#                                     distributor's Update.ini when B2B_UPDATE_SETTINGS names it
#   /etc/velmora-ruv-b2b/             the installation settings, when B2B_INSTALLATION_DIR names
#                                     a folder with installation.ini and installation.key
#   /usr/share/...                    menu entry, icons, AppStream metainfo, manual pages, docs
set(B2B_PACKAGE velmora-ruv-b2b)
set(B2B_APP_ID tr.com.velmoraruv.b2b)
set(B2B_PROGRAMS usr/lib/${B2B_PACKAGE})
set(B2B_UPDATE_SETTINGS "" CACHE FILEPATH
    "Update.ini the package carries (update-sign settings): the distributor's public key")
set(B2B_INSTALLATION_DIR "" CACHE PATH
    "Folder with installation.ini and installation.key the package installs in /etc/velmora-ruv-b2b")

set(packaging ${CMAKE_SOURCE_DIR}/packaging)
set(staged ${CMAKE_BINARY_DIR}/package)
file(MAKE_DIRECTORY ${staged})
# Packages and their metainfo carry the date of the build (or SOURCE_DATE_EPOCH's).
string(TIMESTAMP B2B_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(B2B_MAINTAINER "Velmora Ruv <b2b@velmoraruv.com.tr>")

install(TARGETS B2BClient Update b2b-admin RUNTIME DESTINATION ${B2B_PROGRAMS})
file(WRITE ${staged}/release "${PROJECT_VERSION}\n")
install(FILES ${staged}/release DESTINATION ${B2B_PROGRAMS})
if(B2B_UPDATE_SETTINGS)
  install(FILES ${B2B_UPDATE_SETTINGS} DESTINATION ${B2B_PROGRAMS} RENAME Update.ini)
endif()
install(PROGRAMS ${packaging}/velmora-ruv-b2b DESTINATION usr/bin)
install(PROGRAMS ${packaging}/velmora-ruv-b2b-admin DESTINATION usr/sbin)

install(FILES ${packaging}/${B2B_APP_ID}.desktop DESTINATION usr/share/applications)
configure_file(${packaging}/${B2B_APP_ID}.metainfo.xml.in ${staged}/${B2B_APP_ID}.metainfo.xml @ONLY)
install(FILES ${staged}/${B2B_APP_ID}.metainfo.xml DESTINATION usr/share/metainfo)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${packaging}/icons/${B2B_PACKAGE}-${size}.png
          DESTINATION usr/share/icons/hicolor/${size}x${size}/apps RENAME ${B2B_PACKAGE}.png)
endforeach()
install(FILES ${packaging}/icons/${B2B_PACKAGE}.svg DESTINATION usr/share/icons/hicolor/scalable/apps)

# Documentation as Debian wants it: compressed without a time stamp, at the highest level.
file(WRITE ${staged}/changelog
     "${B2B_PACKAGE} (${PROJECT_VERSION}) stable; urgency=medium\n\n"
     "  * Release ${PROJECT_VERSION} of the Velmora Ruv B2B client.\n\n"
     " -- ${B2B_MAINTAINER}  ${changelog_date}\n")
configure_file(${packaging}/velmora-ruv-b2b.1 ${staged}/velmora-ruv-b2b.1 COPYONLY)
configure_file(${packaging}/velmora-ruv-b2b-admin.8 ${staged}/velmora-ruv-b2b-admin.8 COPYONLY)
foreach(page changelog velmora-ruv-b2b.1 velmora-ruv-b2b-admin.8)
  execute_process(COMMAND gzip -9nf ${page} WORKING_DIRECTORY ${staged} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
install(FILES ${staged}/changelog.gz ${packaging}/copyright DESTINATION usr/share/doc/${B2B_PACKAGE})
install(FILES ${staged}/velmora-ruv-b2b.1.gz DESTINATION usr/share/man/man1)
install(FILES ${staged}/velmora-ruv-b2b-admin.8.gz DESTINATION usr/share/man/man8)

set(control_extra ${packaging}/prerm)
if(B2B_INSTALLATION_DIR)
  # Every user of the computer runs the client, so every user reads the key: the settings are
  # protected as a machine's, like the distributor's other computers keep them.
  # directory-ca.pem (b2b-admin directory --tls-ca) checks the directory server's certificate.
  set(settings_files installation.ini installation.key)
  if(EXISTS ${B2B_INSTALLATION_DIR}/directory-ca.pem)
    list(APPEND settings_files directory-ca.pem)
  endif()
  list(TRANSFORM settings_files PREPEND ${B2B_INSTALLATION_DIR}/ OUTPUT_VARIABLE settings_sources)
  list(TRANSFORM settings_files PREPEND /etc/${B2B_PACKAGE}/ OUTPUT_VARIABLE settings_conffiles)
  list(JOIN settings_conffiles "\n" settings_conffiles)
  install(FILES ${settings_sources}
          DESTINATION etc/${B2B_PACKAGE} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  file(WRITE ${staged}/conffiles "${settings_conffiles}\n")
  list(APPEND control_extra ${staged}/conffiles)
else()
  file(REMOVE ${staged}/conffiles)
endif()

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_NAME ${B2B_PACKAGE})
set(CPACK_PACKAGE_VENDOR "Velmora Ruv")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "car-parts ordering client for Velmora Ruv dealers")
set(CPACK_PACKAGING_INSTALL_PREFIX /)
# The .deb's programs are stripped by cpack's debug package step, which keeps what it strips in
# the -dbgsym package (with a link from each program); the archive's are stripped plainly.
configure_file(${CMAKE_CURRENT_LIST_DIR}/B2BPackageGenerator.cmake.in ${staged}/generator.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${staged}/generator.cmake)
set(CPACK_PACKAGE_FILE_NAME ${B2B_PACKAGE}-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${B2B_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.velmoraruv.com.tr/)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Velmora Ruv's dealers sign in with their customer code, search the catalogue
with their own net prices and stock state, send orders and follow their
balance and statement of account. Each dealer runs a copy of the installed
client in a folder of their own, which the distributor's signed releases
update without administrator rights.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the MySQL client library the directory
# session loads (its non-blocking API, 3.x), the SQL Server ODBC driver of the ERP, Qt's Turkish
# texts, and libxlsxwriter, which the client loads with the first .xlsx written (the version
# dpkg-shlibdeps asked when it was linked).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libmariadb3, tdsodbc, qt6-translations-l10n, libxlsxwriter4 (>= 1.1.4)")
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${control_extra})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
