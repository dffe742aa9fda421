# The Tolvaris status query in real time, against the simulated device on a
# pseudo-terminal: its duration beside the pacing floor, and the CPU it uses
# beside the same time idle.
if(TARGET velko_test_support)
    add_executable(bench_device_status ${CMAKE_CURRENT_LIST_DIR}/device_status_bench.cpp)
    target_link_libraries(bench_device_status PRIVATE velko_test_support velko_sim)
endif()
