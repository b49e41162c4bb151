plim_bench(models_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/models_bench.cpp
  LIBS AppCore Store PkgConfig::SQLITE3 Qt6::Core)
