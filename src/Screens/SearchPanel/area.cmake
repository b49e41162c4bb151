# The search panel.
target_sources(Screens PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SearchPanelMetrics.h
  ${CMAKE_CURRENT_LIST_DIR}/SearchPanelTexts.h
  ${CMAKE_CURRENT_LIST_DIR}/ResultSubtitle.h ${CMAKE_CURRENT_LIST_DIR}/ResultSubtitle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SearchPanelActions.h
  ${CMAKE_CURRENT_LIST_DIR}/SearchPanelAppState.h ${CMAKE_CURRENT_LIST_DIR}/SearchPanelAppState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SearchResultRow.h ${CMAKE_CURRENT_LIST_DIR}/SearchResultRow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SearchPanelView.h ${CMAKE_CURRENT_LIST_DIR}/SearchPanelView.cpp
)
