# Installing: `cmake --install` lays the player out as ProgramFolder expects of an installed
# program (the executable in bin/, its skins, effect.dat and plug-ins in share/velmo/, the
# decoder module and the share window's web view module in lib/velmo/), with
# the desktop entry and icons in the standard places. The same rules make the .deb
# (`cpack -G DEB` in the build folder) and the self-extracting installer (target
# `installer`). Every DESTINATION is relative, so any prefix works.

install(TARGETS velmo RUNTIME DESTINATION bin COMPONENT player)
install(TARGETS velmo-server RUNTIME DESTINATION bin COMPONENT server)

# ProgramFolder of an installed player is <prefix>/share/velmo/; plug-ins live beside the
# skins there, as in the build tree (they are not for other programs to link).
install(DIRECTORY ${VELMO_PROGRAM_DIR}/skin/ DESTINATION share/velmo/skin COMPONENT player)
install(FILES ${VELMO_PROGRAM_DIR}/effect.dat DESTINATION share/velmo COMPONENT player)
install(TARGETS nowplaying LIBRARY DESTINATION share/velmo/plugins COMPONENT player)
# The decoder (FFmpeg), loaded by the player after its first paint from <prefix>/lib/velmo
# (bin/../lib/velmo). Building the player builds it (an order only: velmo does not link it).
install(TARGETS velmo-decoder LIBRARY DESTINATION lib/velmo COMPONENT player)
add_dependencies(velmo velmo-decoder)
# The share window's web view, loaded by the player from <prefix>/lib/velmo (bin/../lib/velmo).
if(TARGET velmo-webview)
  install(TARGETS velmo-webview LIBRARY DESTINATION lib/velmo COMPONENT player)
endif()

# The icon in the theme's sizes and the desktop entry, written by velmo-desktopfiles.
set(_desktop_dir ${CMAKE_BINARY_DIR}/desktop)
set(_icon_sizes 16 22 24 32 48 64 128 256)
set(_icon_files)
foreach(size IN LISTS _icon_sizes)
  list(APPEND _icon_files ${_desktop_dir}/icons/hicolor/${size}x${size}/apps/velmo.png)
endforeach()
add_custom_command(
  OUTPUT ${_icon_files} ${_desktop_dir}/velmo.desktop
  COMMAND velmo-desktopfiles --icons ${_desktop_dir}/icons
  # An installed player is found on PATH; the installer writes its own path in.
  COMMAND velmo-desktopfiles --desktop-entry ${_desktop_dir}/velmo.desktop velmo
  DEPENDS velmo-desktopfiles
  COMMENT "Drawing the application icon and writing the desktop entry"
  VERBATIM)
add_custom_target(velmo_desktop_files ALL DEPENDS ${_icon_files} ${_desktop_dir}/velmo.desktop)
install(DIRECTORY ${_desktop_dir}/icons/ DESTINATION share/icons COMPONENT player)
install(FILES ${_desktop_dir}/velmo.desktop DESTINATION share/applications COMPONENT player)
# What software centres show (AppStream); its launchable names the desktop entry above.
set(VELMO_METAINFO ${PROJECT_SOURCE_DIR}/data/metainfo/org.velmo.Velmo.metainfo.xml)
install(FILES ${VELMO_METAINFO} DESTINATION share/metainfo COMPONENT player)

# The self-extracting installer: the install tree behind a shell header, with its release
# manifest (version, file name, SHA-256); both signed when VELMO_SIGNING_KEY names the
# release key (see tools/installer/make-installer.sh).
set(_installer_tree ${CMAKE_BINARY_DIR}/installer-tree)
set(VELMO_INSTALLER
    ${CMAKE_BINARY_DIR}/velmo-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR}.run)
add_custom_target(installer
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${_installer_tree}
  COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${_installer_tree} --strip
  COMMAND sh ${PROJECT_SOURCE_DIR}/tools/installer/make-installer.sh ${_installer_tree}
          ${VELMO_INSTALLER} ${PROJECT_VERSION}
  COMMENT "Making the installer"
  VERBATIM)
add_dependencies(installer velmo velmo-decoder velmo-server nowplaying velmo_skins velmo_desktop_files)
if(TARGET velmo-webview)
  add_dependencies(installer velmo-webview)
endif()

# The Debian package.
set(CPACK_PACKAGE_NAME velmo)
set(CPACK_PACKAGE_VENDOR "Velmo")
set(CPACK_PACKAGE_CONTACT "Velmo developers <velmo@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Skinnable music player with synchronized lyrics")
set(CPACK_PACKAGE_FILE_NAME velmo_${PROJECT_VERSION}_amd64)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "http://localhost/")
# The libraries the programs link (Qt, FFmpeg, TagLib, libxml2, SQLite) are found by
# dpkg-shlibdeps; Qt's platform plug-ins, libcurl, libcrypto and PulseAudio's client
# library are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libcurl4, libssl3, libpulse0")
# Native Wayland (a Wayland session without XWayland) needs Qt's Wayland platform.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_GENERATOR DEB)
include(CPack)
