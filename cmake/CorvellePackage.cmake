# Installing Corvelle on Linux and packing it as a .deb. `cmake --install` lays the program out in the
# standard folders: the executable in bin/, the tune module in lib/<triplet>/corvelle/, the About pages in
# share/corvelle/docs/ (the program finds them there from its own place, platform/program_folders.h),
# plus the desktop entry, the icons, the manual page and the package's documents. The About pictures and
# the tune are built into the executable. `cpack -G DEB` in the build folder then makes
# corvelle_<version>_amd64.deb; scripts/make-deb.sh does both in one command.
include_guard(GLOBAL)

set(corvelle_linux_files ${PROJECT_SOURCE_DIR}/resources/linux)

install(TARGETS corvelle RUNTIME DESTINATION bin)
if(TARGET corvelle_tune)
  install(TARGETS corvelle_tune LIBRARY DESTINATION ${CORVELLE_INSTALL_MODULE_DIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/docs/about-donate.html ${PROJECT_SOURCE_DIR}/docs/about-blog.html
              ${PROJECT_SOURCE_DIR}/docs/about-updates.html ${PROJECT_SOURCE_DIR}/docs/about-licence.html
        DESTINATION ${CORVELLE_INSTALL_DATA_DIR}/docs)

install(FILES ${corvelle_linux_files}/corvelle.desktop DESTINATION share/applications)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/corvelle_${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME corvelle.png)
endforeach()

# Debian keeps manual pages and changelogs compressed at the highest level, without a name or time
# stamp in the gzip header, so the package's bytes depend on the sources alone.
# Made when the build is configured, which these sources make happen again when they change.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(corvelle_compressed ${CMAKE_CURRENT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${corvelle_compressed})
foreach(document corvelle.1 changelog)
  execute_process(COMMAND ${GZIP_PROGRAM} -9n -c ${corvelle_linux_files}/${document}
                  OUTPUT_FILE ${corvelle_compressed}/${document}.gz COMMAND_ERROR_IS_FATAL ANY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${corvelle_linux_files}/${document})
endforeach()
install(FILES ${corvelle_compressed}/corvelle.1.gz DESTINATION share/man/man1)
install(FILES ${corvelle_compressed}/changelog.gz ${corvelle_linux_files}/copyright DESTINATION share/doc/corvelle)

# The package. Its dependencies come from the binaries through dpkg-shlibdeps, plus what the program
# loads by name and dpkg-shlibdeps therefore cannot see: libcurl (opened at the first request), Qt's
# window-system plugins, a General MIDI sound font for the tune (TimGM6mb is the one the player looks for
# by name; any other makes /usr/share/sounds/sf2/default-GM.sf2, which it tries first) and a font with
# Chinese characters for the Chinese interface.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvelle)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Corvelle maintainers <maintainers@users.noreply.c-seed-5fc2a01f.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "merges the top-ten stock holdings of several Chinese mutual funds")
# The long description, wrapped as Debian wants it (lines under 80 columns, one paragraph per block).
file(READ ${corvelle_linux_files}/description CPACK_PACKAGE_DESCRIPTION)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${corvelle_linux_files}/description)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libcurl4, qt6-qpa-plugins, timgm6mb-soundfont | sf2-soundfont-gm, fonts-wqy-microhei | fonts-noto-cjk")
# Qt's own dialogs (the save dialog) in Chinese; the browser launcher that opens a stock's page.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# Folders as Debian wants them whatever the umask of whoever builds the package.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
