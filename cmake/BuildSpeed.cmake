# How the project compiles and links: the compiler cache, batched (unity) compilation, the debug-information
# level and the linker. Measured by scripts/build-times.sh.

# A fresh clone in another folder hits the cache too: scripts/ccache-env.sh sets CCACHE_BASEDIR.
option(TESMORA_CCACHE "Compile through ccache where it is installed" ON)
if(TESMORA_CCACHE)
  find_program(CCACHE_PROGRAM ccache)
endif()
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

# __FILE__ (the test frameworks' failure messages) names files from the checkout's root, so that a fresh
# clone in another folder compiles to the same text and hits the cache.
add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)

# Each target compiles its sources in batches, so the Qt headers are parsed once a batch instead of once a
# file. A file whose local names clash with a neighbour's gets distinct names rather than leaving the batch.
option(TESMORA_UNITY_BUILD "Compile each target's sources in batches" ON)
set(TESMORA_UNITY_BATCH_SIZE 16 CACHE STRING "Source files per batch of a unity build")
if(TESMORA_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${TESMORA_UNITY_BATCH_SIZE})
  # GCC warns when a class of another file derives from a file-local one, which in a batch is every test
  # fixture: the warning is meant for headers, and each batched source now counts as one.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
  endif()
endif()

# A precompiled header only without the compiler cache: the cache hashes the whole header (190 MB) on every
# lookup and cannot reuse one made in another folder, so with it a hit cost more than a compile.
if(CCACHE_PROGRAM)
  set(TESMORA_USE_PCH OFF)
else()
  set(TESMORA_USE_PCH ON)
endif()

# "lines" keeps file and line tables (back traces, profiles) without variables and types: the test command
# compiles and links much less with it. Developers' default builds keep full debug information.
set(TESMORA_DEBUG_INFO full CACHE STRING "Debug information in RelWithDebInfo builds: full or lines")
set_property(CACHE TESMORA_DEBUG_INFO PROPERTY STRINGS full lines)
if(TESMORA_DEBUG_INFO STREQUAL "lines")
  foreach(_lang C CXX)
    string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_${_lang}_FLAGS_RELWITHDEBINFO
      "${CMAKE_${_lang}_FLAGS_RELWITHDEBINFO}")
  endforeach()
elseif(NOT TESMORA_DEBUG_INFO STREQUAL "full")
  message(FATAL_ERROR "TESMORA_DEBUG_INFO must be full or lines, not ${TESMORA_DEBUG_INFO}")
endif()

# The fastest linker Debian ships, where installed.
find_program(TESMORA_MOLD mold)
find_program(TESMORA_LLD ld.lld)
if(TESMORA_MOLD)
  add_link_options(-fuse-ld=mold)
elseif(TESMORA_LLD)
  add_link_options(-fuse-ld=lld)
endif()
