# The application state over a real library, real folders, inotify and Tesseract.
plim_test_suite(AppState GUI
  SOURCES
    AppStateTest.cpp AppStateNamingTest.cpp AppStateQueueTest.cpp AppStateTestSupport.h
    ${CMAKE_CURRENT_SOURCE_DIR}/../Namer/RenderedScreenshot.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/../Namer/FakeModelServer.cpp
  LIBS AppCore PkgConfig::SQLITE3)
find_package(Qt6 REQUIRED COMPONENTS Network)
target_link_libraries(test_AppState PRIVATE Qt6::Network)
