# The Debian package (scripts/package): the install tree under /usr, its dependencies found by
# dpkg-shlibdeps from the shared libraries the binary links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ktn)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "The Kestrana developers <dev@kestrana.id>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keeper of web accounts and personal data, encrypted")
set(CPACK_PACKAGE_DESCRIPTION
    "Kestrana keeps the accounts a person has on the web (social networks,
e-mail, forums, FTP, blogs and sites) and their personal data (identities,
an address book, birthdays, an agenda, software registrations) on this
computer, in Indonesian or English. Passwords, secret answers and serial
keys are encrypted with a key derived from the login password.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://kestrana.id/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its window-system plugins at run time, so no linked library names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
# The browsers' host manifests go to /etc and /usr/lib whatever the prefix: the install is
# staged through DESTDIR (with /usr as its prefix) so that those land in the package, and the one
# in /etc is the admin's to change (a conffile).
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/debian/conffiles
     CONTENT "/etc/chromium/native-messaging-hosts/${KTN_APP_ID}.json\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian/conffiles)
include(CPack)
