# The search panel and the settings pages.
target_sources(Screens PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SearchSettingsTexts.h
  ${CMAKE_CURRENT_LIST_DIR}/SearchSettingsStyle.h
  ${CMAKE_CURRENT_LIST_DIR}/SymbolLabel.h ${CMAKE_CURRENT_LIST_DIR}/SymbolLabel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResultSubtitle.h ${CMAKE_CURRENT_LIST_DIR}/ResultSubtitle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SearchPanelActions.h
  ${CMAKE_CURRENT_LIST_DIR}/SearchPanelAppState.h ${CMAKE_CURRENT_LIST_DIR}/SearchPanelAppState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SearchResultRow.h ${CMAKE_CURRENT_LIST_DIR}/SearchResultRow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SearchPanelView.h ${CMAKE_CURRENT_LIST_DIR}/SearchPanelView.cpp
)
target_sources(Screens PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ShellStatus.h
  ${CMAKE_CURRENT_LIST_DIR}/SettingsActions.h
  ${CMAKE_CURRENT_LIST_DIR}/SettingsAppState.h ${CMAKE_CURRENT_LIST_DIR}/SettingsAppState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsPage.h ${CMAKE_CURRENT_LIST_DIR}/SettingsPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SwitchButton.h ${CMAKE_CURRENT_LIST_DIR}/SwitchButton.cpp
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
)
