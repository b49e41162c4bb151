find_package(Qt6 REQUIRED COMPONENTS Widgets)
if(TARGET Screens)
plim_bench(grid_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/grid_bench.cpp
  LIBS Screens AppCore Store PkgConfig::SQLITE3 Qt6::Widgets)
endif()

if(TARGET Screens)
plim_bench(batch_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/batch_bench.cpp
  LIBS Screens AppCore Store Qt6::Widgets)
endif()
