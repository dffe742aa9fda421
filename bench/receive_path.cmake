# The receive path fed a long printout at the chunk size of 115200 baud.
if(TARGET velko_test_support)
    add_executable(bench_receive_path ${CMAKE_CURRENT_LIST_DIR}/receive_path_bench.cpp)
    target_link_libraries(bench_receive_path PRIVATE velko_test_support benchmark::benchmark)
endif()
