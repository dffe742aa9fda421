# Start-up and idle cost of the window, measured against a bare Qt window:
# bench/startup/run.sh BUILD_DIR runs it (under a virtual X server). Not a
# ctest test: one run takes about half a minute.
add_executable(bench_minimal_window ${CMAKE_CURRENT_SOURCE_DIR}/startup/minimal_window.cpp)
target_link_libraries(bench_minimal_window PRIVATE Qt6::Widgets)

find_package(X11)
if(X11_FOUND)
    add_executable(velko_startup_bench ${CMAKE_CURRENT_SOURCE_DIR}/startup/startup_bench.cpp
                                       ${CMAKE_CURRENT_SOURCE_DIR}/startup/proc_stats.cpp)
    target_link_libraries(velko_startup_bench PRIVATE X11::X11)
else()
    message(STATUS "velko_startup_bench skipped: no X11 development files")
endif()
