# The search panel: against recording fakes and against the application state
# over a real library with rendered screenshots.
list(APPEND SCREENS_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SearchPanelViewTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/../Namer/RenderedScreenshot.cpp
)
list(APPEND SCREENS_TEST_LIBS PkgConfig::SQLITE3)
# The shell with the real search panel, driven on a private X server by
# SearchPanelXTest; built next to the suite, which finds it there.
if(TARGET Plimvale)
  add_executable(search_panel_probe
    ${CMAKE_CURRENT_LIST_DIR}/SearchPanelProbe.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/../Namer/RenderedScreenshot.cpp)
  target_include_directories(search_panel_probe PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/..)
  target_link_libraries(search_panel_probe PRIVATE plim_config Screens Plimvale)
  list(APPEND SCREENS_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/SearchPanelXTest.cpp)
endif()
