# The naming capsule and the tray popover.
target_sources(Screens PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PopoverTexts.h
  ${CMAKE_CURRENT_LIST_DIR}/CapsuleState.h ${CMAKE_CURRENT_LIST_DIR}/CapsuleState.cpp
)
