# The library window: root view, sidebar, grid, cards, inspector and the
# preview window.
target_sources(Screens PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LibraryMetrics.h
  ${CMAKE_CURRENT_LIST_DIR}/LibraryTexts.h
  ${CMAKE_CURRENT_LIST_DIR}/LibraryActions.h
  ${CMAKE_CURRENT_LIST_DIR}/AppStateLibraryActions.h
  ${CMAKE_CURRENT_LIST_DIR}/AppStateLibraryActions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LibraryViewState.h
  ${CMAKE_CURRENT_LIST_DIR}/LibraryViewState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LibraryGridModel.h
  ${CMAKE_CURRENT_LIST_DIR}/LibraryGridModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LibraryPainting.h
  ${CMAKE_CURRENT_LIST_DIR}/LibraryPainting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LibraryGridView.h
  ${CMAKE_CURRENT_LIST_DIR}/LibraryGridView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LibraryCardDelegate.h
  ${CMAKE_CURRENT_LIST_DIR}/LibraryCardDelegate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LibrarySymbols.h
  ${CMAKE_CURRENT_LIST_DIR}/LibrarySymbols.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LibraryEmptyState.h
  ${CMAKE_CURRENT_LIST_DIR}/LibraryEmptyState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LibraryInspector.h
  ${CMAKE_CURRENT_LIST_DIR}/LibraryInspector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LibraryGrid.h
  ${CMAKE_CURRENT_LIST_DIR}/LibraryGrid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LibrarySidebar.h
  ${CMAKE_CURRENT_LIST_DIR}/LibrarySidebar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuickLookWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/QuickLookWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LibraryView.h
  ${CMAKE_CURRENT_LIST_DIR}/LibraryView.cpp
)
