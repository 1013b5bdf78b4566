# Installing like any Linux program: the player and the show tool in one bin folder, where
# `ssptool install` finds the player beside itself; a Debian package with `cpack -G DEB`.
include(GNUInstallDirs)
install(TARGETS screensaver ssptool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/screensaver-player)
# The Flash control looks for its web-engine module and the SWF player's files beside the
# executable's folder, in ../lib/screensaver and ../share/screensaver/ruffle (fixed names,
# not the multiarch library folder, so that a hand install under any prefix works too).
if(TARGET screensaver_flash)
  install(TARGETS screensaver_flash LIBRARY DESTINATION lib/screensaver)
endif()
set(RuffleFiles ${PROJECT_SOURCE_DIR}/src/media_controls/flash/ruffle/node_modules/@ruffle-rs/ruffle)
if(EXISTS ${RuffleFiles}/ruffle.js)
  install(DIRECTORY ${RuffleFiles}/ DESTINATION share/screensaver/ruffle PATTERN "*.map" EXCLUDE)
endif()

set(CPACK_PACKAGE_NAME "screensaver-player")
set(CPACK_PACKAGE_VENDOR "Screensaver show player developers")
set(CPACK_PACKAGE_CONTACT "Screensaver show player developers <maintainers@localhost>")
set(CPACK_PACKAGE_VERSION "1.0.0")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Screensaver that plays picture, video, music and Flash shows")
set(CPACK_PACKAGE_DESCRIPTION
    "Plays a show (.ssp settings and playlists with a .mda media store) full-screen, in a \
screensaver host's window (XScreenSaver, xsecurelock), as a preview or through its options \
dialog. ssptool makes, inspects and installs shows.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "x11")
# The libraries the binaries link come from dpkg-shlibdeps; what they open at run time
# (libmpv for video and music, the synthesizer and its General MIDI sound font for MIDI
# music, ImageMagick's extra coders for Windows metafiles) is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libmpv2, libfluidsynth3, timgm6mb-soundfont | fluid-soundfont-gm, qt6-image-formats-plugins, libmagickcore-6.q16-6-extra")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xscreensaver | xsecurelock, xdg-utils")
set(CPACK_GENERATOR "DEB")
include(CPack)
