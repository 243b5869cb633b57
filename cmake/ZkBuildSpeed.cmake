# How the build stays fast as the code grows: a compiler cache shared between checkouts, unity
# batches, a fast linker and lean debug information. Each piece is optional: without ccache or
# mold the build is the same, only slower.

# The compiler cache. Every checkout of the project (the working tree, CI's fresh clone, a
# benchmark build) hashes its paths relative to its own root, so one folder's objects serve
# another's. The objects themselves name no folder (see the prefix maps below), so an object
# made in one folder is correct in any other. The project uses no precompiled headers: a header
# image differs from folder to folder, so every object built on one would miss, and unity
# batches already parse the shared headers once per batch.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(ZK_CCACHE_LAUNCHER "${CMAKE_BINARY_DIR}/ccache-launcher")
    file(CONFIGURE OUTPUT "${ZK_CCACHE_LAUNCHER}" @ONLY CONTENT [[#!/bin/sh
# Written by CMake: runs the compiler through ccache with the project's cache settings.
export CCACHE_BASEDIR="@CMAKE_SOURCE_DIR@"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-12G}"
exec "@CCACHE_PROGRAM@" "$@"
]])
    file(CHMOD "${ZK_CCACHE_LAUNCHER}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
         GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(CMAKE_CXX_COMPILER_LAUNCHER "${ZK_CCACHE_LAUNCHER}")
endif()

# Paths in debug information and __FILE__ are relative to the checkout, the same in every folder.
add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}/="
                    "-ffile-prefix-map=${CMAKE_BINARY_DIR}/=")

# Unity batches: each library and test executable compiles its sources a batch at a time, which
# parses the shared headers once per batch instead of once per file. -DCMAKE_UNITY_BUILD=OFF
# builds file by file; both must build and pass.
if(NOT DEFINED CMAKE_UNITY_BUILD)
    set(CMAKE_UNITY_BUILD ON)
endif()
if(NOT DEFINED CMAKE_UNITY_BUILD_BATCH_SIZE)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
endif()
# In a batch every source is an included file, so GCC takes a test fixture in an anonymous
# namespace for one defined in a header and warns about each test derived from it. The build
# file by file keeps the warning, where it still finds such types in real headers.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()

# Line tables are all the debug information tests and crash reports use (file and line in
# backtraces and sanitizer reports); full -g costs a fifth more compile time and three times the
# object size. A build folder configured with its own flags keeps them.
if(CMAKE_CXX_FLAGS_RELWITHDEBINFO STREQUAL "-O2 -g -DNDEBUG")
    set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG" CACHE STRING
        "Flags used by the compiler during RelWithDebInfo builds." FORCE)
endif()

# The fastest linker the machine has.
foreach(linker mold lld)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -fuse-ld=${linker} -Wl,--version
                    OUTPUT_VARIABLE linker_version ERROR_QUIET RESULT_VARIABLE linker_status)
    if(linker_status EQUAL 0)
        add_link_options(-fuse-ld=${linker})
        message(STATUS "Linking with ${linker}")
        break()
    endif()
endforeach()
