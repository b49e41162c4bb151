# The library's batch rename view: drop card and one row per file.
target_sources(Screens PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BatchDropCard.h
  ${CMAKE_CURRENT_LIST_DIR}/BatchDropCard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BatchRowColumn.h
  ${CMAKE_CURRENT_LIST_DIR}/BatchRowColumn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BatchRowMarks.h
  ${CMAKE_CURRENT_LIST_DIR}/BatchRowMarks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BatchRowWidget.h
  ${CMAKE_CURRENT_LIST_DIR}/BatchRowWidget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PageSwap.h
  ${CMAKE_CURRENT_LIST_DIR}/PageSwap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BatchRenameMetrics.h
  ${CMAKE_CURRENT_LIST_DIR}/BatchRenameTexts.h
  ${CMAKE_CURRENT_LIST_DIR}/BatchRenameView.h
  ${CMAKE_CURRENT_LIST_DIR}/BatchRenameView.cpp
)
