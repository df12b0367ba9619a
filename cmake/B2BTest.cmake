# b2b_add_test(NAME <name> LABEL <subsystem> SOURCES <files...> LIBRARIES <targets...>)
# Registers a Qt Test program with CTest under the subsystem label, on the offscreen platform.

# Every test links the same Qt modules so that the tests of one folder can reuse one precompiled
# header (Qt Test defines the folder's build path, so the header cannot span folders).
set(B2B_TEST_QT Qt6::Test Qt6::Widgets Qt6::Sql Qt6::Network Qt6::PrintSupport)
set(B2B_TEST_PCH_SOURCE ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)

# The precompiled header of the test folder being configured, made on its first test.
function(b2b_test_pch out)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(MAKE_C_IDENTIFIER "b2b_pch_${folder}" pch)
  if(NOT TARGET ${pch})
    add_library(${pch} STATIC ${B2B_TEST_PCH_SOURCE})
    target_link_libraries(${pch} PRIVATE ${B2B_TEST_QT})
    target_precompile_headers(${pch} PRIVATE ${B2B_PCH_WIDGETS} <QTest> <QSignalSpy>)
  endif()
  set(${out} ${pch} PARENT_SCOPE)
endfunction()

function(b2b_add_test)
  cmake_parse_arguments(T "" "NAME;LABEL;TIMEOUT" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${B2B_TEST_QT} ${T_LIBRARIES})
  b2b_test_pch(pch)
  target_precompile_headers(${T_NAME} REUSE_FROM ${pch})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    LABELS ${T_LABEL}
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;B2B_BUILD_DIR=${CMAKE_BINARY_DIR};B2B_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
