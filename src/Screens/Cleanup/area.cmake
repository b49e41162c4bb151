# The library's cleanup view and its cards.
target_sources(Screens PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CleanupCardDelegate.h
  ${CMAKE_CURRENT_LIST_DIR}/CleanupCardDelegate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CleanupMetrics.h
  ${CMAKE_CURRENT_LIST_DIR}/CleanupTexts.h
  ${CMAKE_CURRENT_LIST_DIR}/CleanupView.h
  ${CMAKE_CURRENT_LIST_DIR}/CleanupView.cpp
)
