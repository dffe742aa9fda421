# Fuzz targets of the printout archive. Convention shared with scripts/fuzz:
# target fuzz_<name> has its source fuzz_<name>.cpp and its seed inputs in
# corpus/<name>/.
#
# With -DVELKO_LIBFUZZER=ON (clang, set by scripts/fuzz) the targets link
# libFuzzer; otherwise they get the replay main and a test that replays the
# checked-in corpus.
if(NOT COMMAND velko_fuzz_target)
    function(velko_fuzz_target name)
        set(target fuzz_${name})
        add_executable(${target} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_${name}.cpp)
        target_link_libraries(${target} PRIVATE velko_core)
        if(VELKO_LIBFUZZER)
            target_link_options(${target} PRIVATE -fsanitize=fuzzer)
        else()
            target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/replay_main.cpp)
            add_test(NAME ${target}_corpus
                     COMMAND ${target} ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
        endif()
    endfunction()
endif()

velko_fuzz_target(identify)
velko_fuzz_target(file_names)
velko_fuzz_target(display)
