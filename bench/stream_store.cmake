# The window storing a card file of 2,000 printouts and a whole 64 MB card,
# each beside plain files with one sync: time, the longest stop of the event
# loop, peak memory.
if(TARGET velko_test_support)
    add_executable(bench_stream_store ${CMAKE_CURRENT_LIST_DIR}/stream_store_bench.cpp)
    target_link_libraries(bench_stream_store PRIVATE velko_test_support velko_sim benchmark::benchmark)
endif()
