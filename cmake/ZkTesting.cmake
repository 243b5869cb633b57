# zk_add_tests(<target> SOURCES <files...> LIBRARIES <libs...>)
# One GoogleTest executable per library. Each test runs in its own process with a fresh
# configuration folder (see src/platform/testing), so no test touches a developer's settings.
function(zk_add_tests target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} zk_test_main GTest::gtest GTest::gmock)
    gtest_discover_tests(${target}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TONVALE_DATA_DIR=${ZK_DATA_DIR}"
                   TIMEOUT 120)
endfunction()

# zk_add_fuzz_target(<target> SOURCES <files...> LIBRARIES <libs...>)
# A libFuzzer executable, built only with -DTONVALE_FUZZ=ON under clang (scripts/fuzz), never in
# the ordinary build. Its input function lives with the library's tests, which replay its corpus.
function(zk_add_fuzz_target target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    if(TONVALE_FUZZ)
        add_executable(${target} ${ARG_SOURCES})
        target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES})
        target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    endif()
endfunction()
