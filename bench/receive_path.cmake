# The receive path fed a long printout at the chunk size of 115200 baud.
if(TARGET velko_test_support)
    add_executable(bench_receive_path ${CMAKE_CURRENT_LIST_DIR}/receive_path_bench.cpp)
    target_link_libraries(bench_receive_path PRIVATE velko_test_support benchmark::benchmark)
endif()
# The receive path holding a whole card's "s002" stream at 115200 baud, in
# simulated time: the cost of a tick in slices of the transfer.
if(TARGET velko_fakes)
    add_executable(bench_receive_long_stream ${CMAKE_CURRENT_LIST_DIR}/receive_long_stream_bench.cpp)
    target_link_libraries(bench_receive_long_stream PRIVATE velko_fakes velko_sim benchmark::benchmark)
endif()
