list(APPEND SCREENS_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingFakeBackend.h
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingStateTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingViewTest.cpp
  # The walk through the guide over the real application state.
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingWalkTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/../Namer/RenderedScreenshot.cpp
  # Real key presses on an X server, against the helper below.
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingKeysTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingFocusTest.cpp
  # The settings over the guide, under a real window manager.
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingSettingsXTest.cpp
)

# The guide in a window of its own, driven by OnboardingKeysTest; built next
# to the suite, where the test looks for it.
add_executable(onboarding_window_helper ${CMAKE_CURRENT_LIST_DIR}/OnboardingWindowHelper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingFakeBackend.h ${CMAKE_CURRENT_LIST_DIR}/../Settings/SettingsFakes.h)
target_include_directories(onboarding_window_helper PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/..)
target_link_libraries(onboarding_window_helper PRIVATE plim_config Screens Qt6::Test)
