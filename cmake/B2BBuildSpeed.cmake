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

# Precompiled headers: the Qt headers that nearly every file of a library includes, named one by
# one. The module umbrella headers would make each precompiled header ten times larger and slower
# to build than the files it saves. A library gets its own header (compile definitions differ);
# the tests of one folder share one (cmake/B2BTest.cmake).
set(B2B_PCH_CORE <QObject> <QString> <QStringList> <QVariant> <QList> <QHash> <QMap> <QDateTime>
    <QLocale> <QTimer> <QFile> <QDir> <QRegularExpression> <functional> <memory> <stdexcept>)
set(B2B_PCH_GUI ${B2B_PCH_CORE} <QColor> <QFont> <QImage> <QPainter> <QPixmap>)
set(B2B_PCH_WIDGETS ${B2B_PCH_GUI} <QApplication> <QBoxLayout> <QDialog> <QLabel> <QLineEdit>
    <QMenu> <QPushButton> <QWidget>)

# b2b_precompile(<target> CORE|GUI|WIDGETS): the headers of that level (WIDGETS when not given).
function(b2b_precompile target)
  set(level WIDGETS)
  if(ARGN)
    set(level ${ARGN})
  endif()
  target_precompile_headers(${target} PRIVATE ${B2B_PCH_${level}})
endfunction()
