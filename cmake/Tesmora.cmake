# One library target per source folder; sources are globbed so that adding a file needs no list edit.

# Qt modules and flags shared by every target, so that one precompiled header fits them all.
add_library(tesmora_common INTERFACE)
target_link_libraries(tesmora_common INTERFACE
  Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Concurrent Qt6::Network Qt6::PrintSupport Qt6::DBus)
target_include_directories(tesmora_common INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
target_compile_definitions(tesmora_common INTERFACE
  QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER QT_NO_CAST_FROM_BYTEARRAY QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
target_compile_options(tesmora_common INTERFACE -Wall -Wextra -Wpedantic -Werror -Wno-error=deprecated-declarations)

# The headers nearly every source includes; the module umbrella headers would make the header larger
# than the time it saves.
set(TESMORA_PCH_HEADERS
  <QObject> <QString> <QStringList> <QVariant> <QDateTime> <QList> <QHash> <QMap> <QFile> <QDir>
  <QWidget> <QDialog> <QAction> <QLabel> <QLineEdit> <QPushButton> <QLayout> <QMainWindow>
  <memory> <vector> <functional> <optional>)

if(TESMORA_USE_PCH)
  add_library(tesmora_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
  target_link_libraries(tesmora_pch PUBLIC tesmora_common)
  target_precompile_headers(tesmora_pch PRIVATE ${TESMORA_PCH_HEADERS})
endif()

# tesmora_reuse_pch(<target> <pch target>): compiles <target> with the shared header when there is one.
function(tesmora_reuse_pch target pch_target)
  if(TESMORA_USE_PCH)
    target_precompile_headers(${target} REUSE_FROM ${pch_target})
  endif()
endfunction()

# tesmora_library(<target> [EXCLUDE_DIRS dir...] [DEPS target...])
#   Builds the .cpp/.h files below the current folder, except the named sub-folders
#   (which are targets of their own) and main.cpp (an executable's entry point).
function(tesmora_library target)
  cmake_parse_arguments(ARG "" "" "EXCLUDE_DIRS;DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  foreach(dir IN LISTS ARG_EXCLUDE_DIRS)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/")
  endforeach()
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC tesmora_common ${ARG_DEPS})
  tesmora_reuse_pch(${target} tesmora_pch)
endfunction()
