# The overview of 100,000 printouts from the journal, beside a plain read of
# it, and the window showing and following it.
if(TARGET velko_test_support)
    add_executable(bench_overview ${CMAKE_CURRENT_LIST_DIR}/overview_bench.cpp)
    target_link_libraries(bench_overview PRIVATE velko_test_support benchmark::benchmark)
endif()
