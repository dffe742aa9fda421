# Printout archive: identification and display of large printouts, each
# beside a plain scan or read of the same bytes.
add_executable(bench_archive ${CMAKE_CURRENT_SOURCE_DIR}/archive_bench.cpp)
target_link_libraries(bench_archive PRIVATE velko_core benchmark::benchmark benchmark::benchmark_main)
