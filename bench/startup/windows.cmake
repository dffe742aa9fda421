# The bare Qt window that bench/startup/windows.sh sets velko.exe against,
# built with the same compilers and Qt and placed beside velko.exe, so both
# load the same DLLs and plugins. Built only when asked for.
add_executable(bench_minimal_window EXCLUDE_FROM_ALL
               ${CMAKE_CURRENT_LIST_DIR}/minimal_window.cpp)
target_link_libraries(bench_minimal_window PRIVATE Qt6::Widgets)
set_target_properties(bench_minimal_window PROPERTIES WIN32_EXECUTABLE ON
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
