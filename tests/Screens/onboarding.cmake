list(APPEND SCREENS_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingFakeBackend.h
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingStateTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingViewTest.cpp
)
