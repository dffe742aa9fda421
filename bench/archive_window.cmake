# The window's list of stored printouts: refreshing it over a full archive
# folder and showing printouts of growing size, beside a plain listing of
# the same folder.
if(TARGET velko_test_support)
    add_executable(bench_archive_window ${CMAKE_CURRENT_SOURCE_DIR}/archive_window_bench.cpp)
    target_link_libraries(bench_archive_window PRIVATE velko_test_support benchmark::benchmark)
endif()
