# The long run of many read-outs through the real program over a pseudo-
# terminal (about 45 minutes for 1,000): bench/soak/run.sh BUILD_DIR. Not a
# ctest test; the same count in simulated time is one (tests/e2e).
add_executable(velko_soak_real ${CMAKE_CURRENT_LIST_DIR}/soak/soak_real.cpp)
target_link_libraries(velko_soak_real PRIVATE velko_sim)
target_include_directories(velko_soak_real PRIVATE ${CMAKE_CURRENT_LIST_DIR})
