# The batch rename screen, its drop card and rows, inside the library window: driven by the
# library's recording stand-in and by the real state over a real library.
list(APPEND SCREENS_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BatchRenameViewTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BatchRenameFlowsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BatchRenameShotsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BatchRenameRealStateTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/../Namer/RenderedScreenshot.cpp
)
list(APPEND SCREENS_TEST_LIBS PkgConfig::SQLITE3)
