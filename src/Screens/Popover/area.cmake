# The naming capsule and the tray popover, with its rows and banners.
target_sources(Screens PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PopoverMetrics.h
  ${CMAKE_CURRENT_LIST_DIR}/PopoverTexts.h
  ${CMAKE_CURRENT_LIST_DIR}/CapsuleState.h ${CMAKE_CURRENT_LIST_DIR}/CapsuleState.cpp
)
target_sources(Screens PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/StatusBannersState.h ${CMAKE_CURRENT_LIST_DIR}/AppStateBanners.h
  ${CMAKE_CURRENT_LIST_DIR}/StatusBanners.h ${CMAKE_CURRENT_LIST_DIR}/StatusBanners.cpp
)
target_sources(Screens PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PopoverState.h
  ${CMAKE_CURRENT_LIST_DIR}/AppStatePopover.h ${CMAKE_CURRENT_LIST_DIR}/AppStatePopover.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RowGestures.h ${CMAKE_CURRENT_LIST_DIR}/RowGestures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InlineRenameField.h ${CMAKE_CURRENT_LIST_DIR}/InlineRenameField.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopoverRow.h ${CMAKE_CURRENT_LIST_DIR}/PopoverRow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PopoverView.h ${CMAKE_CURRENT_LIST_DIR}/PopoverView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NamingCapsuleView.h ${CMAKE_CURRENT_LIST_DIR}/NamingCapsuleView.cpp
)
