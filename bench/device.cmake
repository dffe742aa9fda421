# The Tolvaris status query in real time, against the simulated device on a
# pseudo-terminal: its duration beside the pacing floor, and the CPU it uses
# beside the same time idle.
if(TARGET velko_test_support)
    add_executable(bench_device_status ${CMAKE_CURRENT_LIST_DIR}/device_status_bench.cpp)
    target_link_libraries(bench_device_status PRIVATE velko_test_support velko_sim)
endif()
# An "s002" stream of a whole card split and saved through the printout store,
# beside a plain copy of the same bytes to the same disk.
add_executable(bench_device_streams ${CMAKE_CURRENT_LIST_DIR}/device_streams_bench.cpp)
target_link_libraries(bench_device_streams PRIVATE velko_core velko_sim benchmark::benchmark)
