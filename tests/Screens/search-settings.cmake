# The search panel and the settings pages: against recording fakes and against
# the application state over a real library with rendered screenshots.
list(APPEND SCREENS_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SearchPanelViewTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SearchSettingsShots.h
  ${CMAKE_CURRENT_SOURCE_DIR}/../Namer/RenderedScreenshot.cpp
)
list(APPEND SCREENS_TEST_LIBS PkgConfig::SQLITE3)
list(APPEND SCREENS_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SettingsFakes.h
  ${CMAKE_CURRENT_LIST_DIR}/SettingsViewTest.cpp
)
