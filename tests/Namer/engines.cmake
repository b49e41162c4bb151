# Text recognition, image loading, the model namers, model status and routing.
plim_test_suite(NamerEngines GUI
  SOURCES
    RecognizedTextTest.cpp
    TextRecognizerTest.cpp
    CaptureNamingTest.cpp
    ImageLoaderTest.cpp
    ModelNamersTest.cpp
    HeuristicNamerTest.cpp
    DesktopCaptureTest.cpp
    PaintedTitlesTest.cpp
    FakeModelServer.h FakeModelServer.cpp
    RenderedScreenshot.h RenderedScreenshot.cpp
    TestFiles.h
  LIBS Namer)
find_package(Qt6 REQUIRED COMPONENTS Network)
pkg_check_modules(TEST_LIBHEIF REQUIRED IMPORTED_TARGET libheif)
target_link_libraries(test_NamerEngines PRIVATE Qt6::Network PkgConfig::TEST_LIBHEIF)
target_compile_definitions(test_NamerEngines PRIVATE PLIM_DESKTOP_CAPTURES="${CMAKE_CURRENT_SOURCE_DIR}/captures")
