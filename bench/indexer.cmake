find_package(benchmark REQUIRED)
plim_bench(indexer_bench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/IndexerBench.cpp
  LIBS Indexer benchmark::benchmark Qt6::Gui)
