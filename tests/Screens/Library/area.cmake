# The library window's screens, driven by a recording stand-in for the
# application state and by the real state over a real library.
list(APPEND SCREENS_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/LibraryFakes.h
  ${CMAKE_CURRENT_LIST_DIR}/LibraryRulesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LibraryFixture.h
  ${CMAKE_CURRENT_LIST_DIR}/LibraryViewTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LibraryInspectorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LibraryShots.h
  ${CMAKE_CURRENT_LIST_DIR}/LibraryShotsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LibraryRealState.h
  ${CMAKE_CURRENT_LIST_DIR}/LibraryRealStateTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LibraryBehaviourTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LibraryFlowsTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/../Namer/RenderedScreenshot.cpp
)
list(APPEND SCREENS_TEST_LIBS PkgConfig::SQLITE3)

# The library window on its own, for the tests that drive it on a real X server.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
find_package(GTest REQUIRED)
add_executable(library_window_helper ${CMAKE_CURRENT_LIST_DIR}/LibraryWindowHelper.cpp)
target_include_directories(library_window_helper PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/..)
target_link_libraries(library_window_helper PRIVATE plim_config Screens PkgConfig::SQLITE3 GTest::gtest Qt6::Widgets
                      Qt6::Test)
target_compile_definitions(library_window_helper PRIVATE PLIM_TEST_ARTIFACTS_DIR="${CMAKE_BINARY_DIR}/test-artifacts")
list(APPEND SCREENS_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/LibraryXTest.cpp)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/LibraryXTest.cpp PROPERTIES
  COMPILE_DEFINITIONS "PLIM_LIBRARY_WINDOW_HELPER=\"$<TARGET_FILE:library_window_helper>\"")
# The suite runs the helper, so building the suite builds it too.
cmake_language(DEFER CALL add_dependencies test_Screens library_window_helper)
