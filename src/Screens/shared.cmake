# Shared rows, buttons and banners used by several screens.
target_sources(Screens PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SharedTexts.h
  ${CMAKE_CURRENT_LIST_DIR}/ScreenLook.h ${CMAKE_CURRENT_LIST_DIR}/ScreenLook.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScreenshotLabels.h ${CMAKE_CURRENT_LIST_DIR}/ScreenshotLabels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ElidedLabel.h ${CMAKE_CURRENT_LIST_DIR}/ElidedLabel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IconButton.h ${CMAKE_CURRENT_LIST_DIR}/IconButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RowThumbnail.h ${CMAKE_CURRENT_LIST_DIR}/RowThumbnail.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScreenshotRow.h ${CMAKE_CURRENT_LIST_DIR}/ScreenshotRow.cpp
)
