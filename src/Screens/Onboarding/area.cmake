# The main window root and the welcome guide.
target_sources(Screens PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingMetrics.h
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingTexts.h
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingBackend.h
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingAppState.h ${CMAKE_CURRENT_LIST_DIR}/OnboardingAppState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingState.h ${CMAKE_CURRENT_LIST_DIR}/OnboardingState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingSummary.h ${CMAKE_CURRENT_LIST_DIR}/OnboardingSummary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingControls.h ${CMAKE_CURRENT_LIST_DIR}/OnboardingControls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingPage.h ${CMAKE_CURRENT_LIST_DIR}/OnboardingPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingWelcomePages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingNamingPages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingPracticePages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingDonePage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StepDots.h ${CMAKE_CURRENT_LIST_DIR}/StepDots.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingView.h ${CMAKE_CURRENT_LIST_DIR}/OnboardingView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingStage.h ${CMAKE_CURRENT_LIST_DIR}/OnboardingStage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowView.h ${CMAKE_CURRENT_LIST_DIR}/MainWindowView.cpp
)
target_link_libraries(Screens PUBLIC Platform)
