# zk_add_link_checks(<libraries...>)
# A library's link list is its layering: it may use only the libraries its CMake file lists.
# For each library given, a program that does nothing (cmake/LinkCheckMain.cpp) links every
# object of the library (whole archive) and, through the library's own link list, nothing
# else. A use of a library it does not list leaves a symbol undefined and fails the build;
# the CTest test of the same name runs the program, so ctest reports a check that was not built.
function(zk_add_link_checks)
    foreach(library ${ARGN})
        add_executable(zk_link_check_${library} ${CMAKE_SOURCE_DIR}/cmake/LinkCheckMain.cpp)
        target_link_libraries(zk_link_check_${library}
                              PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
        add_test(NAME link_check_${library} COMMAND zk_link_check_${library})
    endforeach()
endfunction()
