# Shared rows, buttons and banners used by several screens.
target_sources(Screens PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SharedTexts.h
  ${CMAKE_CURRENT_LIST_DIR}/ScreenshotLabels.h ${CMAKE_CURRENT_LIST_DIR}/ScreenshotLabels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ElidedLabel.h ${CMAKE_CURRENT_LIST_DIR}/ElidedLabel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IconButton.h ${CMAKE_CURRENT_LIST_DIR}/IconButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScreenshotRow.h ${CMAKE_CURRENT_LIST_DIR}/ScreenshotRow.cpp
)
target_sources(Screens PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GlassButton.h ${CMAKE_CURRENT_LIST_DIR}/GlassButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatusBannersState.h ${CMAKE_CURRENT_LIST_DIR}/AppStateBanners.h
  ${CMAKE_CURRENT_LIST_DIR}/StatusBanners.h ${CMAKE_CURRENT_LIST_DIR}/StatusBanners.cpp
)
target_sources(Screens PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FileDrag.h ${CMAKE_CURRENT_LIST_DIR}/FileDrag.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Spinner.h ${CMAKE_CURRENT_LIST_DIR}/Spinner.cpp
)
