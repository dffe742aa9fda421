# The traffic log: a chunk formatted and appended, flushed per line.
add_executable(bench_traffic_log ${CMAKE_CURRENT_LIST_DIR}/traffic_log_bench.cpp)
target_link_libraries(bench_traffic_log PRIVATE velko_core benchmark::benchmark)
