# The library window's screens, driven by a recording stand-in for the
# application state and by the real state over a real library.
list(APPEND SCREENS_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/LibraryFakes.h
  ${CMAKE_CURRENT_LIST_DIR}/LibraryRulesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LibraryFixture.h
  ${CMAKE_CURRENT_LIST_DIR}/LibraryViewTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LibraryInspectorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LibraryScreensTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LibraryShotsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LibraryRealStateTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Namer/RenderedScreenshot.cpp
)
list(APPEND SCREENS_TEST_LIBS PkgConfig::SQLITE3)
