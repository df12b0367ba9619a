# Build speed: a compiler cache when the machine has one, and precompiled Qt headers.
#
# ccache keys its entries by paths relative to the source folder (base_dir), so a second clone or
# worktree of the project, or CI's fresh clone, hits the entries of the first. The sloppiness is
# what ccache needs to cache compilations that use a precompiled header.
find_program(B2B_CCACHE ccache)
if(B2B_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(B2B_LAUNCHER ${CMAKE_COMMAND} -E env
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_NOHASHDIR=1
      ${B2B_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${B2B_LAUNCHER})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${B2B_LAUNCHER})
  message(STATUS "Compiler cache: ${B2B_CCACHE}")
endif()

# Precompiled headers: the Qt modules every client library includes. A library gets its own
# header (its compile definitions differ); every test program reuses one shared header, which is
# why b2b_add_test links every test against the same Qt modules.
set(B2B_PCH_HEADERS <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets> <QtSql/QtSql>)

# b2b_precompile(<target> [<header>...]): the Qt headers given, or all of B2B_PCH_HEADERS for a
# library that sees every one of those modules.
function(b2b_precompile target)
  if(ARGN)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  else()
    target_precompile_headers(${target} PRIVATE ${B2B_PCH_HEADERS})
  endif()
endfunction()
