# The Debian package (make deb; cpack -G DEB in a build folder): everything
# that `make install` puts under the prefix, installed into /usr. Its Depends
# are the shared libraries of velca, wipeplay and wipemake as dpkg-shlibdeps
# finds them; the modules' own libraries (the window's SDL2, the video
# encoder's FFmpeg, and the X and Wayland client libraries behind both) are
# only Recommended, so that a server without a display need install no X
# client library (cmake/package_dependencies.cmake, which CPack runs as it
# packages).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velca)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Velca maintainers <maintainers@users.noreply.c-seed-3ac15289.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "PC-98 screen-dissolve pattern editor and eraser, with the machine they run on")
set(CPACK_PACKAGE_DESCRIPTION "wipemake, a pattern editor in which the 16 x 16 squares of a tile are\n\
clicked in the order in which its pixels should vanish, and wipeplay, the\n\
eraser that dissolves the graphics screen in 256 steps, run on a model of\n\
the NEC PC-9801's display, CRT BIOS, mouse driver and DOS console, headless\n\
or in a window. velca makes, previews and exports patterns and records the\n\
screen as PNG, GIF or WebP, and with FFmpeg's libraries as WebM or MP4.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.invalid/velca")
# The fonts are the machine's character generator: no text is drawn without them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS_EXTRA "xfonts-shinonome")
set(CPACK_STRIP_FILES ON)
# Where the files that dpkg-shlibdeps reads stand in this build.
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/package_files.cmake CONTENT
     "set(VELCA_PACKAGED_EXECUTABLES \"$<TARGET_FILE:velca>;$<TARGET_FILE:wipeplay>;$<TARGET_FILE:wipemake>\")
set(VELCA_PACKAGED_MODULES \"$<TARGET_FILE:velca_window_module>;$<TARGET_FILE:velca_video_module>\")
")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/package_dependencies.cmake)
set(CPACK_VELCA_PACKAGE_FILES ${CMAKE_BINARY_DIR}/package_files.cmake)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
include(CPack)
