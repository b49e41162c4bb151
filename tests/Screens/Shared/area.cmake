list(APPEND SCREENS_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ScreenTestSupport.h
  ${CMAKE_CURRENT_LIST_DIR}/RecordingScreenshotActions.h
  ${CMAKE_CURRENT_LIST_DIR}/SearchSettingsShots.h
  ${CMAKE_CURRENT_LIST_DIR}/SharedLabelsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SharedRowTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FocusRingTest.cpp
)
