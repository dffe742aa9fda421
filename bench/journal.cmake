# The archive journal: adopting 100,000 printouts and checking them, each
# beside sha256sum over the same files.
if(TARGET velko_ui_platform)
    add_executable(bench_journal ${CMAKE_CURRENT_LIST_DIR}/journal_bench.cpp)
    target_link_libraries(bench_journal PRIVATE velko_ui_platform velko_core_archive velko_sim
                                                benchmark::benchmark)
    target_include_directories(bench_journal PRIVATE ${CMAKE_SOURCE_DIR}/tools)
endif()
