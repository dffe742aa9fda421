# The tests of the Windows build, run under wine by scripts/test-windows. The
# core tests whose files need nothing of Linux (no pseudo-terminal, mount,
# signal or /proc), built with GoogleTest from its source by the same
# compilers. Left out: the cases on a tmpfs (a full disk, a read-only folder:
# Windows has no such mount), those that lay out symbolic links (wine makes
# none), the Linux port list from /sys, and ten thousand files written one by
# one (minutes under wine, for naming code that is the same on both systems).
set(VELKO_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${VELKO_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(t ${CMAKE_CURRENT_LIST_DIR})
add_library(velko_fakes STATIC ${t}/support/fake_serial_port.cpp ${t}/support/real_part.cpp
                               ${t}/support/scratch_mount_win.cpp)
target_include_directories(velko_fakes PUBLIC ${t})
target_link_libraries(velko_fakes PUBLIC velko_core GTest::gtest)
add_library(velko_test_main STATIC ${t}/support/gtest_main.cpp)
target_link_libraries(velko_test_main PRIVATE velko_fakes GTest::gtest)

# A test binary NAME from SOURCES; FILTER (a gtest filter) leaves cases out.
function(velko_windows_test name)
    cmake_parse_arguments(arg "" "FILTER" "" ${ARGN})
    add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE velko_fakes velko_test_main GTest::gtest GTest::gmock)
    # No DLLs of the compiler beside each test: each binary runs on its own.
    target_link_options(${name} PRIVATE -static)
    set(args)
    if(arg_FILTER)
        set(args --gtest_filter=${arg_FILTER})
    endif()
    add_test(NAME ${name} COMMAND ${name} ${args})
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
endfunction()

velko_windows_test(archive_core_test ${t}/archive_core/file_names_test.cpp
                   ${t}/archive_core/identify_test.cpp ${t}/archive_core/display_rules_test.cpp
                   ${t}/archive_core/printout_file_test.cpp)
velko_windows_test(archive_store_test ${t}/archive_store/file_writer_test.cpp
                   ${t}/archive_store/printout_store_test.cpp
                   ${t}/archive_store/stream_storing_test.cpp
                   FILTER "-RefusingDisk.*:Store.ARefusingDiskKeepsThePrintoutUntilItTakesItAgain:*ADanglingLink*:Store.ANameTakenUnseenByTheNameTestIsPassedOver:Store.ABatchGoesOnBelowTheLastCounterNameWhenAllAreTaken")
velko_windows_test(device_core_test ${t}/device_core/device_answer_test.cpp
                   ${t}/device_core/status_report_test.cpp ${t}/device_core/device_link_test.cpp
                   ${t}/device_core/device_operations_test.cpp
                   ${t}/device_core/device_streams_test.cpp)
velko_windows_test(ports_core_test ${t}/ports/port_reopener_test.cpp)
velko_windows_test(printing_core_test ${t}/printing/page_layout_test.cpp
                   ${t}/printing/size_box_test.cpp)
velko_windows_test(readout_core_test ${t}/readout_core/receive_path_test.cpp
                   ${t}/readout_core/start_sequence_test.cpp
                   ${t}/readout_core/plug_in_watcher_test.cpp)
velko_windows_test(shell_core_test ${t}/shell_core/settings_files_test.cpp
                   ${t}/shell_core/fehtolv_test.cpp ${t}/shell_core/serial_rules_test.cpp
                   ${t}/shell_core/cp1252_test.cpp ${t}/shell_core/sim_clock_test.cpp
                   ${t}/shell_core/file_io_test.cpp ${t}/shell_core/read_out_code_test.cpp)
velko_windows_test(data_files_test ${t}/data/data_files_test.cpp)
target_compile_definitions(data_files_test PRIVATE VELKO_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
