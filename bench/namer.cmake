# Text recognition: our recognizer against the tesseract command-line program
# on rendered screenshots whose text is known.
plim_bench(namer_bench
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/namer_bench.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/../tests/Namer/RenderedScreenshot.cpp
  LIBS Namer Qt6::Gui)
target_include_directories(namer_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../tests/Namer)
