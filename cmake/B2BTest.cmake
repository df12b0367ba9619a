# b2b_add_test(NAME <name> LABEL <subsystem> SOURCES <files...> LIBRARIES <targets...>
#              [MARIADB | MARIADB_TLS])
# Registers a Qt Test program with CTest under the subsystem label, on the offscreen platform.
# MARIADB: the test reaches MariaDB servers (MariaDbServer), which a test under Wine cannot start
# itself: there scripts/wine-mariadb.sh starts them for the program (MARIADB_TLS: TLS servers
# too).

# Every test links the same Qt modules (Qt Test's headers read which are linked), so that all
# tests share one precompiled header with Qt Test in it; parsing Qt Test alone takes a test
# source as long as compiling the rest of it.
set(B2B_TEST_QT Qt6::Test Qt6::Widgets Qt6::Sql Qt6::Network Qt6::PrintSupport)
set(B2B_PCH_TEST ${B2B_PCH_WIDGETS} <QTest> <QSignalSpy>)
set(B2B_PCH_QT_TEST ${B2B_TEST_QT})

# Qt Test defines the test's build and source folders for every test, and a precompiled header
# with Qt Test in it is valid only where they are the same. No test looks up files through them
# (tests find their data through B2B_SOURCE_DIR), so every test and the header get the roots.
function(b2b_pch_TEST_setup target)
  b2b_test_folders(${target})
endfunction()
function(b2b_test_folders target)
  set_target_properties(${target} PROPERTIES QT_TESTCASE_BUILDDIR ${CMAKE_BINARY_DIR}/tests)
  target_compile_options(${target} PRIVATE -UQT_TESTCASE_SOURCEDIR
                         "-DQT_TESTCASE_SOURCEDIR=\"${B2B_RUN_SOURCE_DIR}/tests\"")
endfunction()

function(b2b_add_test)
  cmake_parse_arguments(T "MARIADB;MARIADB_TLS" "NAME;LABEL;TIMEOUT" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  # A test is one file, as a rule: batching gains nothing, and inside a batch GCC takes the test's
  # classes for a header's and warns about their use of the file's anonymous namespace.
  set_target_properties(${T_NAME} PROPERTIES UNITY_BUILD OFF)
  target_link_libraries(${T_NAME} PRIVATE ${B2B_TEST_QT} ${T_LIBRARIES})
  b2b_test_folders(${T_NAME})
  b2b_precompile(${T_NAME} TEST)
  # A test's moc output is included by its own source, so the generated collection of mocs is
  # empty: compiling it with the precompiled header would only load that header for nothing.
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_autogen/mocs_compilation.cpp
                              PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  if(CMAKE_CROSSCOMPILING_EMULATOR AND (T_MARIADB OR T_MARIADB_TLS))
    set(servers ${CMAKE_SOURCE_DIR}/scripts/wine-mariadb.sh)
    if(T_MARIADB_TLS)
      list(APPEND servers --tls)
    endif()
    set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR "${servers};${CMAKE_CROSSCOMPILING_EMULATOR}")
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    LABELS ${T_LABEL}
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;B2B_BUILD_DIR=${B2B_RUN_BINARY_DIR};B2B_SOURCE_DIR=${B2B_RUN_SOURCE_DIR}")
  # The shell's fixture starts each test without the dealer's key for remembered passwords, and
  # its main window switches Caps Lock on. On Linux that key lives under the test's own
  # XDG_DATA_HOME and the offscreen platform has no keyboard; on Windows both belong to the
  # user's session, which every test under Wine shares, so those tests take turns.
  if(WIN32 AND shelltestsupport IN_LIST T_LIBRARIES)
    b2b_test_uses_windows_session(${T_NAME})
  endif()
endfunction()

# Marks a test that changes what the Windows user's session keeps: the files of the user's
# profile (the key of remembered passwords) or the keyboard's lock state.
function(b2b_test_uses_windows_session name)
  if(WIN32)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK windows-session)
  endif()
endfunction()
