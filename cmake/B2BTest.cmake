# b2b_add_test(NAME <name> LABEL <subsystem> SOURCES <files...> LIBRARIES <targets...>)
# Registers a Qt Test program with CTest under the subsystem label, on the offscreen platform.
function(b2b_add_test)
  cmake_parse_arguments(T "" "NAME;LABEL;TIMEOUT" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBRARIES})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    LABELS ${T_LABEL}
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;B2B_BUILD_DIR=${CMAKE_BINARY_DIR};B2B_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
