# The settings pages, against recording fakes.
list(APPEND SCREENS_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SettingsFakes.h
  ${CMAKE_CURRENT_LIST_DIR}/SettingsViewTest.cpp
)
