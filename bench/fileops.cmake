plim_bench(fileops_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fileops_bench.cpp
  LIBS Pipeline Watcher Qt6::Core)
