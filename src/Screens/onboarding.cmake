# The main window root and the welcome guide.
target_sources(Screens PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingTexts.h
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingBackend.h
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingAppState.h ${CMAKE_CURRENT_LIST_DIR}/OnboardingAppState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingState.h ${CMAKE_CURRENT_LIST_DIR}/OnboardingState.cpp
)
target_link_libraries(Screens PUBLIC Platform)
