# The real plimvale binary renaming a stream of rendered screenshots: latency
# from each file's arrival to its rename, and the process's memory.
find_package(Qt6 REQUIRED COMPONENTS Test)
plim_bench(app_bench
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/app_bench.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/../tests/Namer/RenderedScreenshot.cpp
  LIBS Store Platform Qt6::Gui Qt6::Test PkgConfig::SQLITE3)
target_include_directories(app_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../tests)
target_compile_definitions(app_bench PRIVATE PLIMVALE_BINARY="$<TARGET_FILE:plimvale>")
add_dependencies(app_bench plimvale)
