list(APPEND SCREENS_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CapsuleStateTest.cpp ${CMAKE_CURRENT_LIST_DIR}/NamingCapsuleViewTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FakePopoverState.h ${CMAKE_CURRENT_LIST_DIR}/PopoverViewTest.cpp
)
