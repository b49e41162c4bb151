# Reads a corpus of captures with each arithmetic path of the recognition
# engine this processor offers, side by side: time, and whether each path
# reads every capture to the same text and name.
plim_bench(arithmetic_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/arithmetic_bench.cpp
  LIBS Namer Qt6::Gui)
