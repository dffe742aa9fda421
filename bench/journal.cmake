# The archive journal: adopting 100,000 printouts and checking them, each
# beside sha256sum over the same files.
add_executable(bench_journal ${CMAKE_CURRENT_LIST_DIR}/journal_bench.cpp)
target_link_libraries(bench_journal PRIVATE velko_core velko_sim benchmark::benchmark)
