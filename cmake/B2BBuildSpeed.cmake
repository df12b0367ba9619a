# Build speed: a compiler cache when the machine has one, and precompiled Qt headers.
#
# ccache keys its entries by paths relative to the source folder (base_dir), so a second clone or
# worktree of the project, or CI's fresh clone, hits the entries of the first. The sloppiness is
# what ccache needs to cache compilations that use a precompiled header. A miss must cost next to
# nothing, since CI always starts with an empty cache: ccache takes the included files from the
# compiler's own dependency list (depend mode) instead of running the preprocessor first, and
# hashes a small checksum file beside each precompiled header (written when the header is built,
# below) instead of the 200 MB header itself.
find_program(B2B_CCACHE ccache)
if(B2B_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(B2B_LAUNCHER ${CMAKE_COMMAND} -E env
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_NOHASHDIR=1
      CCACHE_DEPEND=1
      CCACHE_PCH_EXTSUM=1
      ${B2B_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${B2B_LAUNCHER})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${B2B_LAUNCHER})
  message(STATUS "Compiler cache: ${B2B_CCACHE}")
endif()

# Linking: lld links a test program in a quarter of the time GNU ld takes; used when installed.
find_program(B2B_LLD ld.lld)
if(B2B_LLD)
  add_link_options(-fuse-ld=lld)
  message(STATUS "Linker: ${B2B_LLD}")
endif()

# Precompiled headers: the Qt headers that nearly every file includes, named one by one. The
# module umbrella headers would make each precompiled header ten times larger and slower to build
# than the files it saves. GCC's precompiled headers are large (around 200 MB at the widgets
# level), so each costs as much to build as a dozen files save, and loading one is a second or
# more: there is one header per level, built once and reused by every library, program and test
# of that level. A header is only taken where every macro it reads is defined alike.
set(B2B_PCH_CORE <QObject> <QString> <QStringList> <QVariant> <QList> <QHash> <QMap> <QDateTime>
    <QLocale> <QTimer> <QFile> <QDir> <QRegularExpression> <functional> <memory> <stdexcept>)
set(B2B_PCH_WIDGETS ${B2B_PCH_CORE} <QColor> <QFont> <QImage> <QPainter> <QPixmap> <QApplication>
    <QBoxLayout> <QDialog> <QLabel> <QLineEdit> <QMenu> <QPushButton> <QWidget>)
set(B2B_PCH_QT_CORE Qt6::Core)
set(B2B_PCH_QT_WIDGETS Qt6::Widgets)
set(B2B_PCH_SOURCE ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
set(B2B_PCH_SUM_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/pchsum.cmake)

# b2b_precompile(<target> CORE|WIDGETS|TEST): the shared header of that level (WIDGETS when
# not given), made by its first user. TEST (cmake/B2BTest.cmake) adds Qt Test.
function(b2b_precompile target)
  set(level WIDGETS)
  if(ARGN)
    set(level ${ARGN})
  endif()
  set(pch b2b_pch_${level})
  if(NOT TARGET ${pch})
    add_library(${pch} STATIC ${B2B_PCH_SOURCE})
    set_target_properties(${pch} PROPERTIES AUTOMOC OFF)
    target_link_libraries(${pch} PRIVATE ${B2B_PCH_QT_${level}})
    target_precompile_headers(${pch} PRIVATE ${B2B_PCH_${level}})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      set(header ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${pch}.dir/cmake_pch.hxx.gch)
      add_custom_command(TARGET ${pch} POST_BUILD
                         COMMAND ${CMAKE_COMMAND} -DHEADER=${header} -P ${B2B_PCH_SUM_SCRIPT})
    endif()
    if(COMMAND b2b_pch_${level}_setup)
      cmake_language(CALL b2b_pch_${level}_setup ${pch})
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${pch})
endfunction()
