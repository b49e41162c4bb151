list(APPEND SCREENS_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingFakeBackend.h
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingStateTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingViewTest.cpp
  # The walk through the guide over the real application state.
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingWalkTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Namer/RenderedScreenshot.cpp
)
