# The Debian package: cmake --build build --target package gives halvine-desktop_<version>_<arch>.deb.
# Its run-time dependencies come from the binary (dpkg-shlibdeps), not from a list kept by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME halvine-desktop)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR NORVALE)
set(CPACK_PACKAGE_CONTACT "NORVALE <dev@halvine.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "draw on a transparent layer over the desktop")
set(CPACK_PACKAGE_DESCRIPTION
    "A screen-annotation overlay for X11 and Wayland desktops. A borderless, transparent
window lies over one monitor and you draw over whatever it shows: pens,
highlighter markers, arrows, shapes, an eraser, a laser pointer and selections
you can move, scale and rotate, with undo and redo. A key switches between
drawing and letting clicks pass through to the applications underneath; a
whiteboard and a picture canvas keep drawings of their own. The running
overlay can be driven from the command line and over D-Bus.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://halvine.example.org/dezora/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's wayland platform is a plug-in the binary does not link: without it the program runs through
# Xwayland, where it cannot lie above native windows.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
