plim_bench(pipeline_bench
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/pipeline_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/Namer/RenderedScreenshot.cpp
  LIBS Pipeline Store Namer Qt6::Gui)
target_include_directories(pipeline_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests)
