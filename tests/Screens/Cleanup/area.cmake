# The cleanup screen, inside the library window: driven by the
# library's recording stand-in and by the real state over a real library.
list(APPEND SCREENS_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CleanupViewTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CleanupFlowsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CleanupShotsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CleanupRealStateTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/../Namer/RenderedScreenshot.cpp
)
list(APPEND SCREENS_TEST_LIBS PkgConfig::SQLITE3)
