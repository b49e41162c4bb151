# Controls, rows and labels used by several screens.
target_sources(Screens PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SharedTexts.h
  ${CMAKE_CURRENT_LIST_DIR}/ScreenshotLabels.h ${CMAKE_CURRENT_LIST_DIR}/ScreenshotLabels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ElidedLabel.h ${CMAKE_CURRENT_LIST_DIR}/ElidedLabel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IconButton.h ${CMAKE_CURRENT_LIST_DIR}/IconButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScreenshotRow.h ${CMAKE_CURRENT_LIST_DIR}/ScreenshotRow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScreenshotActions.h ${CMAKE_CURRENT_LIST_DIR}/ScreenshotActions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GlassButton.h ${CMAKE_CURRENT_LIST_DIR}/GlassButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SwitchButton.h ${CMAKE_CURRENT_LIST_DIR}/SwitchButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileDrag.h ${CMAKE_CURRENT_LIST_DIR}/FileDrag.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Spinner.h ${CMAKE_CURRENT_LIST_DIR}/Spinner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ThumbnailLabel.h ${CMAKE_CURRENT_LIST_DIR}/ThumbnailLabel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SymbolLabel.h ${CMAKE_CURRENT_LIST_DIR}/SymbolLabel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScaledPicture.h ${CMAKE_CURRENT_LIST_DIR}/ScaledPicture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LocalModelLine.h ${CMAKE_CURRENT_LIST_DIR}/LocalModelLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OwnedWindow.h ${CMAKE_CURRENT_LIST_DIR}/OwnedWindow.cpp
)
