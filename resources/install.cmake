# `cmake --install build --prefix ~/.local` puts Plimvale where a desktop finds
# it: the program, its launcher in the application menus, and its icon in the
# hicolor theme (each drawn size, the SVG, and the one-colour symbolic cloud).
include(GNUInstallDirs)

install(TARGETS plimvale RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/plimvale-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME plimvale.png)
endforeach()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/plimvale.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/plimvale-symbolic.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/symbolic/apps)

# The launcher names the program by its full path, since ~/.local/bin is not
# on every session's PATH; the prefix is only known when installing
# (`--prefix` overrides the configured one), so the file is written then.
set(PLIM_DESKTOP_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/plimvale.desktop.in)
set(PLIM_DESKTOP_STAGED ${CMAKE_BINARY_DIR}/install/plimvale.desktop)
install(CODE "
  set(PLIMVALE_EXEC \"\\\"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/plimvale\\\"\")
  configure_file(\"${PLIM_DESKTOP_TEMPLATE}\" \"${PLIM_DESKTOP_STAGED}\" @ONLY)
  file(INSTALL \"${PLIM_DESKTOP_STAGED}\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
")
