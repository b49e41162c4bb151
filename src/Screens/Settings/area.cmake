# The settings pages.
target_sources(Screens PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SettingsMetrics.h
  ${CMAKE_CURRENT_LIST_DIR}/SettingsTexts.h
  ${CMAKE_CURRENT_LIST_DIR}/ShellStatus.h
  ${CMAKE_CURRENT_LIST_DIR}/SettingsActions.h
  ${CMAKE_CURRENT_LIST_DIR}/SettingsAppState.h ${CMAKE_CURRENT_LIST_DIR}/SettingsAppState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsPage.h ${CMAKE_CURRENT_LIST_DIR}/SettingsPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SegmentedControl.h ${CMAKE_CURRENT_LIST_DIR}/SegmentedControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsSection.h ${CMAKE_CURRENT_LIST_DIR}/SettingsSection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsForm.h ${CMAKE_CURRENT_LIST_DIR}/SettingsForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UpdatesRow.h ${CMAKE_CURRENT_LIST_DIR}/UpdatesRow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GeneralSettings.h ${CMAKE_CURRENT_LIST_DIR}/GeneralSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NamingSettings.h ${CMAKE_CURRENT_LIST_DIR}/NamingSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FolderRow.h ${CMAKE_CURRENT_LIST_DIR}/FolderRow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FolderSettings.h ${CMAKE_CURRENT_LIST_DIR}/FolderSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrivacySettings.h ${CMAKE_CURRENT_LIST_DIR}/PrivacySettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsView.h ${CMAKE_CURRENT_LIST_DIR}/SettingsView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsWindow.h ${CMAKE_CURRENT_LIST_DIR}/SettingsWindow.cpp
)
