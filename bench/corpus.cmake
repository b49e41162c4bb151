# Names real desktop captures as the pipeline does and checks the names and
# the recognized words against each capture's ground truth, next to the
# tesseract program; makes the captures with bench/corpus/make-corpus.sh, of
# real programs with bench/corpus/real/make-corpus.sh (--real), or of many
# program families under four window managers with
# bench/corpus/broad/make-corpus.sh (--broad).
plim_bench(corpus_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/corpus_bench.cpp
  LIBS Namer Qt6::Gui)
target_include_directories(corpus_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../tests)
target_compile_definitions(corpus_bench PRIVATE
  PLIM_CORPUS_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/corpus/make-corpus.sh"
  PLIM_REAL_CORPUS_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/corpus/real/make-corpus.sh"
  PLIM_BROAD_CORPUS_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/corpus/broad/make-corpus.sh")
