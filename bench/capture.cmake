# Captures arriving in the real plimvale binary: real programs' captures
# spaced out against their warm read, a tall capture ahead of a normal one,
# and quits whatever is in flight.
find_package(Qt6 REQUIRED COMPONENTS Test)
plim_bench(capture_bench
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/capture_bench.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/../tests/Namer/RenderedScreenshot.cpp
  LIBS Namer Store Platform Qt6::Gui Qt6::Test)
target_include_directories(capture_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../tests)
target_compile_definitions(capture_bench PRIVATE PLIMVALE_BINARY="$<TARGET_FILE:plimvale>"
                           PLIM_CAPTURES_DIR="${CMAKE_SOURCE_DIR}/tests/Namer/captures")
add_dependencies(capture_bench plimvale)
