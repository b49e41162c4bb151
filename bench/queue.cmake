# The application state under a pile of new files: how long an undo and a new
# capture wait behind it.
plim_bench(queue_bench
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/queue_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/Namer/RenderedScreenshot.cpp
  LIBS AppCore Store Platform Qt6::Gui)
target_include_directories(queue_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests)
