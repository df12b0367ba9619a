# b2b_add_test(NAME <name> LABEL <subsystem> SOURCES <files...> LIBRARIES <targets...>)
# Registers a Qt Test program with CTest under the subsystem label, on the offscreen platform.

# Every test links the same Qt modules so that all of them can reuse one precompiled header.
set(B2B_TEST_QT Qt6::Test Qt6::Widgets Qt6::Sql Qt6::Network Qt6::PrintSupport)
add_library(b2b_test_pch STATIC ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
target_link_libraries(b2b_test_pch PRIVATE ${B2B_TEST_QT})
target_precompile_headers(b2b_test_pch PRIVATE ${B2B_PCH_HEADERS} <QtTest/QtTest>)

function(b2b_add_test)
  cmake_parse_arguments(T "" "NAME;LABEL;TIMEOUT" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${B2B_TEST_QT} ${T_LIBRARIES})
  target_precompile_headers(${T_NAME} REUSE_FROM b2b_test_pch)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    LABELS ${T_LABEL}
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;B2B_BUILD_DIR=${CMAKE_BINARY_DIR};B2B_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
