list(APPEND SCREENS_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/FakeStatusBannersState.h ${CMAKE_CURRENT_LIST_DIR}/SharedBannersTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CapsuleStateTest.cpp ${CMAKE_CURRENT_LIST_DIR}/NamingCapsuleViewTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FakePopoverState.h ${CMAKE_CURRENT_LIST_DIR}/PopoverViewTest.cpp
)
# The real application state renames rendered captures with the real pipeline.
list(APPEND SCREENS_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CapsulePopoverRealStateTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/../Namer/RenderedScreenshot.cpp
)
