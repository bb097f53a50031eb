# Precompiled headers: the standard, Qt and test-framework headers that most
# files include are parsed once per library (and once for all test programs of
# one kind) instead of once for every file.
#
# Only headers from outside the project go in (by <name>), so a file that
# forgets one of the project's own headers still fails, and the PCH's
# preprocessed text holds no path of the source tree: its checksum, which the
# compiler cache hashes in its place (cmake/compile_with_cache.sh), is the
# same in a clone in another folder. A file that leans on a standard or Qt header it does not include
# itself compiles here; -DWAVO_PCH=OFF builds without them and shows such a file.
#
# Under clang the PCH is named to the compiler through "-include <header>",
# as for GCC (clang then reads "<header>.pch" in its place), instead of
# CMake's "-Xclang -include -Xclang <absolute path>", which the compiler cache
# cannot make relative: a clone in another folder would miss in every file.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -include <PCH_HEADER>)
endif()
option(WAVO_PCH "Precompile the common standard, Qt and test headers" ON)

set(WAVO_PCH_ENGINE_HEADERS
  <algorithm> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <functional> <limits> <memory> <string>
  <utility> <vector>
  <QByteArray> <QDebug> <QDir> <QFile> <QFileInfo> <QString> <QStringList>)
set(WAVO_PCH_GUI_HEADERS ${WAVO_PCH_ENGINE_HEADERS}
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QDialogButtonBox> <QGraphicsScene>
  <QGraphicsView> <QGroupBox> <QHBoxLayout> <QIcon> <QImage> <QLabel> <QLineEdit> <QMainWindow> <QMenu>
  <QMessageBox> <QPainter> <QPointer> <QPushButton> <QRadioButton> <QSpinBox> <QTimer> <QVBoxLayout>
  <QWidget>)
set(WAVO_PCH_TEST_HEADERS <gtest/gtest.h> <QTemporaryDir>)
set(WAVO_PCH_GUI_TEST_HEADERS <QSignalSpy> <QTest>)

# The cache needs clang's PCH without the modification times of the headers
# it was made from (they differ between clones).
if(WAVO_PCH AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(_wavo_pch_flags -Xclang -fno-pch-timestamp)
endif()

# wavo_precompile(<target> <header>...): <target> precompiles the headers.
function(wavo_precompile target)
  if(WAVO_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
    target_compile_options(${target} PRIVATE ${_wavo_pch_flags})
  endif()
endfunction()

# wavo_precompile_reuse(<target> <from>): <target> uses the PCH of <from>,
# a target with the same compile flags.
function(wavo_precompile_reuse target from)
  if(WAVO_PCH)
    target_precompile_headers(${target} REUSE_FROM ${from})
    target_compile_options(${target} PRIVATE ${_wavo_pch_flags})
  endif()
endfunction()
