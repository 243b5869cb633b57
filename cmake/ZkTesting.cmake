# Every test executable runs its tests in a shuffled order, so that a test that passes only
# after another fails. The seed is fixed (one the whole suite passes) unless TONVALE_TEST_SEED
# gives another (scripts/test gives the day's number); it is printed here and by every run.
if(DEFINED ENV{TONVALE_TEST_SEED})
    set(ZK_TEST_SEED $ENV{TONVALE_TEST_SEED})
else()
    set(ZK_TEST_SEED 20804)
endif()
message(STATUS "Tests run shuffled with seed ${ZK_TEST_SEED} (TONVALE_TEST_SEED=<n> runs another order)")

# zk_add_tests(<target> SOURCES <files...> LIBRARIES <libs...> [SHARDS <n>] [RESOURCE_LOCK <name>])
# One GoogleTest executable per library. Every test starts with a fresh configuration folder
# (see src/platform/testing), so no test touches a developer's settings and the tests of one
# executable can share a process. Executables that name one RESOURCE_LOCK never run at once.
function(zk_add_tests target)
    cmake_parse_arguments(ARG "" "SHARDS;RESOURCE_LOCK" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} zk_test_main GTest::gtest GTest::gmock)
    # About one shard per eight test files: enough processes to keep the cores busy, few enough
    # that starting them (a Qt application each, for the window tests) stays a small cost. Tests
    # that each run the program for long ask for more.
    list(LENGTH ARG_SOURCES source_count)
    math(EXPR shards "(${source_count} + 7) / 8")
    if(shards GREATER 4)
        set(shards 4)
    endif()
    if(ARG_SHARDS)
        set(shards ${ARG_SHARDS})
    endif()
    zk_add_test_shards(${target} SHARDS ${shards})
    if(ARG_RESOURCE_LOCK)
        math(EXPR last "${shards} - 1")
        foreach(index RANGE ${last})
            set_tests_properties(${target}/${index} PROPERTIES RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
        endforeach()
    endif()
endfunction()

# How long one shard may run; scripts/sanitize gives its slower sanitized trees longer.
set(ZK_TEST_TIMEOUT 300 CACHE STRING "Seconds one test shard may run")

# zk_add_test_shards(<target> [NAME <name>] [SHARDS <n>])
# Runs a GoogleTest executable as <n> CTest tests named <name>/0 ... <name>/<n-1>, each one
# process running every n-th test (GoogleTest's sharding). A failing shard's output names the
# failed tests; run one alone with `<executable> --gtest_filter=Suite.Test`.
function(zk_add_test_shards target)
    cmake_parse_arguments(ARG "" "NAME;SHARDS" "" ${ARGN})
    if(NOT ARG_NAME)
        set(ARG_NAME ${target})
    endif()
    if(NOT ARG_SHARDS)
        set(ARG_SHARDS 1)
    endif()
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(index RANGE ${last})
        add_test(NAME ${ARG_NAME}/${index} COMMAND ${target})
        set_tests_properties(${ARG_NAME}/${index} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TONVALE_DATA_DIR=${ZK_DATA_DIR};ZK_SOURCE_DIR=${CMAKE_SOURCE_DIR};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index};GTEST_SHUFFLE=1;GTEST_RANDOM_SEED=${ZK_TEST_SEED}"
            TIMEOUT ${ZK_TEST_TIMEOUT})
    endforeach()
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

# zk_sanitize_test(<target> <sanitizers>)
# Builds one test executable of the ordinary build under the given sanitizers. A sanitizer tree
# (TONVALE_SANITIZE) already builds every object under its own, and address and thread cannot
# share a program, so there the executable runs under the tree's sanitizer instead.
function(zk_sanitize_test target sanitizers)
    if(TONVALE_SANITIZE)
        return()
    endif()
    target_compile_options(${target} PRIVATE -fsanitize=${sanitizers} -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=${sanitizers})
    # Sanitizers record each source's path in the object, so an object from the compiler cache
    # would name the folder it was first built in.
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "")
endfunction()

# A bundle of LV2 plug-ins of our own for the tests, built in the build tree
# (build/<folder>/<bundle>) so that the tests never depend on what the machine has installed:
# the module <target> from <source> (named after it), the bundle's manifest made from the
# folder's manifest.ttl.in (which names the module @BUNDLE_BINARY@) and <description> copied.
function(zk_add_test_lv2_bundle target folder bundle source description)
    set(bundle_dir "${CMAKE_BINARY_DIR}/${folder}/${bundle}")
    get_filename_component(module_name "${source}" NAME_WE)
    add_library(${target} MODULE ${source})
    set_target_properties(${target} PROPERTIES
        PREFIX "" OUTPUT_NAME ${module_name}
        LIBRARY_OUTPUT_DIRECTORY "${bundle_dir}" C_VISIBILITY_PRESET hidden)
    set(BUNDLE_BINARY "${module_name}${CMAKE_SHARED_MODULE_SUFFIX}")
    configure_file(manifest.ttl.in "${bundle_dir}/manifest.ttl" @ONLY)
    configure_file(${description} "${bundle_dir}/${description}" COPYONLY)
endfunction()
