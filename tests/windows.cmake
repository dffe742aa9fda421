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

# A test binary NAME from SOURCES; FILTER (a gtest filter) leaves cases out;
# OWN_SESSION runs it under wine in a prefix and session of its own.
function(velko_windows_test name)
    cmake_parse_arguments(arg "OWN_SESSION" "FILTER" "" ${ARGN})
    add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE velko_fakes velko_test_main GTest::gtest GTest::gmock)
    # No DLLs of the compiler beside each test: each binary runs on its own.
    target_link_options(${name} PRIVATE -static)
    set(args)
    if(arg_FILTER)
        set(args --gtest_filter=${arg_FILTER})
    endif()
    if(arg_OWN_SESSION AND CMAKE_CROSSCOMPILING)
        add_test(NAME ${name}
                 COMMAND ${t}/support/own_wine_session.sh ${CMAKE_BINARY_DIR}/wine/${name}
                         $<TARGET_FILE:${name}> ${args})
    else()
        add_test(NAME ${name} COMMAND ${name} ${args})
    endif()
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
endfunction()

velko_windows_test(archive_core_test ${t}/archive/file_names_test.cpp
                   ${t}/archive/identify_test.cpp ${t}/archive/display_rules_test.cpp
                   ${t}/archive/printout_file_test.cpp)
# The journal's bytes pinned by the same literal as on Linux: the same
# journal on both systems, with Windows' own SHA-256.
velko_windows_test(archive_journal_test ${t}/archive/journal_test.cpp
                   ${t}/archive/overview_test.cpp ${t}/archive/period_export_test.cpp)
velko_windows_test(archive_store_test ${t}/archive/printout_store_test.cpp
                   FILTER "-Store.ARefusingDiskKeepsThePrintoutUntilItTakesItAgain:Store.ANameTakenUnseenByTheNameTestIsPassedOver:Store.ABatchGoesOnBelowTheLastCounterNameWhenAllAreTaken")
velko_windows_test(platform_core_test ${t}/platform/file_writer_test.cpp
                   ${t}/platform/cp1252_test.cpp ${t}/platform/sim_clock_test.cpp
                   ${t}/platform/file_io_test.cpp
                   FILTER "-RefusingDisk.*:*ADanglingLink*")
velko_windows_test(device_core_test ${t}/device/device_answer_test.cpp
                   ${t}/device/status_report_test.cpp ${t}/device/device_link_test.cpp
                   ${t}/device/device_operations_test.cpp
                   ${t}/device/device_streams_test.cpp
                   ${t}/device/stream_storing_test.cpp
                   ${t}/device/clear_guard_rules_test.cpp)
velko_windows_test(serial_core_test ${t}/serial/port_reopener_test.cpp
                   ${t}/serial/serial_rules_test.cpp)
velko_windows_test(printing_core_test ${t}/printing/page_layout_test.cpp
                   ${t}/printing/size_box_test.cpp)
velko_windows_test(readout_core_test ${t}/readout/receive_path_test.cpp
                   ${t}/readout/start_sequence_test.cpp
                   ${t}/readout/plug_in_watcher_test.cpp ${t}/readout/read_out_code_test.cpp)
velko_windows_test(settings_core_test ${t}/settings/settings_files_test.cpp)
velko_windows_test(app_core_test ${t}/app/fehtolv_test.cpp)
velko_windows_test(data_files_test ${t}/data/data_files_test.cpp)
target_compile_definitions(data_files_test PRIVATE VELKO_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
# "Löschen" into the recycle bin. Wine keeps it as a trash folder of the
# Linux side, named by XDG_DATA_HOME when its session starts: a session of
# its own, with a folder under the build folder, never the machine's trash.
velko_windows_test(recycle_bin_test ${t}/platform/trash_win_test.cpp OWN_SESSION)
target_link_libraries(recycle_bin_test PRIVATE shell32 shlwapi ole32 uuid)
set_tests_properties(recycle_bin_test PROPERTIES ENVIRONMENT
                     "XDG_DATA_HOME=${CMAKE_BINARY_DIR}/wine/recycle_bin_test-data")
velko_windows_test(ports_win_test ${t}/serial/win_port_locator_test.cpp)
target_link_libraries(ports_win_test PRIVATE advapi32)

# The window tests, driven in-process under Qt's offscreen platform with the
# fakes behind the window, as on Linux. They take Qt's DLLs and plugins from
# beside velko.exe in the build folder.
if(VELKO_WITH_QT)
    find_package(Qt6 REQUIRED COMPONENTS Test)
    # The simulators' line machines (plain C++) for the window tests that put
    # them behind the fake port; their pseudo-terminal runner is Linux only.
    set(s ${CMAKE_SOURCE_DIR}/tools/sim)
    add_library(velko_sim_win STATIC ${s}/adapter_machine.cpp ${s}/device_answers.cpp
                                     ${s}/device_machine.cpp ${s}/device_store.cpp
                                     ${s}/printout_generator.cpp)
    target_include_directories(velko_sim_win PUBLIC ${CMAKE_SOURCE_DIR}/tools)
    add_library(velko_test_support STATIC ${t}/support/form_fixture.cpp
                                          ${t}/support/qt_test_main.cpp)
    target_include_directories(velko_test_support PUBLIC ${t})
    target_link_libraries(velko_test_support PUBLIC velko_fakes velko_ui GTest::gtest GTest::gmock)
    add_library(velko_sim_bridge STATIC ${t}/e2e/sim_peer_bridge.cpp)
    target_link_libraries(velko_sim_bridge PUBLIC velko_sim_win velko_test_support)
    add_library(velko_device_bridge STATIC ${t}/e2e/device_peer_bridge.cpp)
    target_link_libraries(velko_device_bridge PUBLIC velko_sim_win velko_fakes)

    # A window test binary NAME from SOURCES; FILTER as above. CARD_DRIVE runs
    # it in a prefix of its own whose E: is a removable drive.
    function(velko_windows_window_test name)
        cmake_parse_arguments(arg "CARD_DRIVE" "FILTER" "" ${ARGN})
        add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
        target_link_libraries(${name} PRIVATE velko_test_support Qt6::Test GTest::gtest
                                              GTest::gmock)
        set(args)
        if(arg_FILTER)
            set(args --gtest_filter=${arg_FILTER})
        endif()
        if(arg_CARD_DRIVE AND CMAKE_CROSSCOMPILING)
            add_test(NAME ${name}
                     COMMAND ${t}/wine/card_drive_session.sh ${CMAKE_BINARY_DIR}/wine/${name}
                             ${CMAKE_BINARY_DIR}/wine/${name}-card $<TARGET_FILE:${name}> ${args})
        else()
            add_test(NAME ${name} COMMAND ${name} ${args})
        endif()
        # Qt's test library from Qt's own folder: it is not shipped beside velko.exe.
        string(REPLACE "/" "\\" qt_bin "Z:${QT6_INSTALL_PREFIX}/bin")
        set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77
                             ENVIRONMENT "QT_QPA_PLATFORM=offscreen;WINEPATH=${qt_bin}")
        add_dependencies(${name} velko_beside)
    endfunction()

    # Left out on Windows, each for a Linux thing: the desktop's trash folder
    # (Windows has its recycle bin, which recycle_bin_test tries), names that
    # differ only in case (one file on Windows), a read-only folder and a full
    # disk made as tmpfs mounts, the user's folders and shipped files found
    # through XDG variables.
    # And names on disk that are bytes of another code page, not UTF-8: only
    # a Linux file system holds them.
    set(w ${t}/app)
    velko_windows_window_test(app_window_test ${w}/startup_window_test.cpp ${w}/controls_window_test.cpp
                              ${w}/help_window_test.cpp ${w}/german_dialogs_window_test.cpp
                              ${w}/window_size_window_test.cpp ${w}/status_line_window_test.cpp
                              ${w}/command_line_window_test.cpp)
    velko_windows_window_test(settings_window_test ${t}/settings/settings_window_test.cpp)
    velko_windows_window_test(serial_window_test ${t}/serial/port_messages_window_test.cpp
                              ${t}/serial/serial_window_test.cpp)
    velko_windows_window_test(platform_window_test ${t}/platform/caret_rest_window_test.cpp)
    set(w ${t}/readout)
    velko_windows_window_test(readout_window_test ${w}/code_window_test.cpp
                              ${w}/start_sequence_window_test.cpp
                              ${w}/receive_path_window_test.cpp)
    velko_windows_window_test(device_window_test ${t}/device/device_tab_window_test.cpp
                              ${t}/device/clear_guard_window_test.cpp)
    target_link_libraries(device_window_test PRIVATE velko_device_bridge)
    velko_windows_window_test(card_drive_test ${t}/device/card_drive_win_test.cpp CARD_DRIVE)
    set(w ${t}/archive)
    velko_windows_window_test(archive_window_test ${w}/file_list_window_test.cpp ${w}/show_window_test.cpp
                              ${w}/rename_delete_window_test.cpp ${w}/store_window_test.cpp
                              ${w}/journal_window_test.cpp ${w}/overview_window_test.cpp
                              FILTER "-StorePrintout.AReadOnlyFolder*:StorePrintout.AFullDisk*:ReadOnlyFolder.*:Trash.*:FileList.ListsTheTxtFilesOfTheFolderSortedByName:FileList.NamesFromOtherSystemsAreListedShownAndDeleted")
    velko_windows_window_test(printing_window_test ${t}/printing/print_tab_window_test.cpp)
    velko_windows_window_test(work_folder_test ${t}/install/work_folder_window_test.cpp
                              FILTER "-WorkFolder.TheUsersFolderLiesInTheDocumentsFolderTheDesktopNames:WorkFolder.TheShippedFilesAreFoundWhereTheInstallationPutThem")
    velko_windows_window_test(sim_bridge_test ${t}/e2e/sim_bridge_window_test.cpp)
    target_link_libraries(sim_bridge_test PRIVATE velko_sim_bridge)
    velko_windows_window_test(soak_test ${t}/e2e/soak_window_test.cpp)
    target_link_libraries(soak_test PRIVATE velko_sim_bridge)
endif()
