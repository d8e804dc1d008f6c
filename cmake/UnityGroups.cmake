# Unity build: the sources of a target that calls trovadex_unity_groups (the three libraries,
# the tests and the benchmarks) compile in groups, each group one translation unit, so that the
# Qt, GoogleTest and standard headers are parsed, and their inline code compiled, once a group
# instead of once a file. The program's main.cpp, the tools and the start benchmark compile file
# by file.
#
# Groups are made per folder (a subfolder is a folder of its own). A folder of at most
# TROVADEX_UNITY_GROUP_SIZE sources is one group; a larger one is split into as many groups as
# that size takes to hold its sources, and each file goes to the group a hash of its name picks:
# the groups are about that size, not capped by it, and adding or removing a file moves no other
# file unless the number of groups changes. As any two files of a folder may share a group, the
# file-local names of a folder (anonymous namespaces, `static` functions and variables, `using`
# at file scope, macros) must differ from file to file. A file with `using namespace` at the
# start of a line, or marked SKIP_UNITY_BUILD_INCLUSION, compiles on its own.
option(TROVADEX_UNITY_BUILD "Compile each folder's sources in unity groups" ON)
set(TROVADEX_UNITY_GROUP_SIZE 16 CACHE STRING "Sources of a folder per unity group, about")

function(trovadex_unity_groups target)
  if(NOT TROVADEX_UNITY_BUILD)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(folders)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(cpp|cc|cxx)$")
      continue()
    endif()
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
    get_source_file_property(skip "${path}" SKIP_UNITY_BUILD_INCLUSION)
    if(skip)
      continue()
    endif()
    # A `using namespace` at file scope would reach the files after it in the group, and
    # could silently change what their names mean: such a file compiles on its own.
    file(STRINGS "${path}" directives REGEX "^using namespace ")
    if(directives)
      continue()
    endif()
    get_filename_component(folder "${path}" DIRECTORY)
    string(MAKE_C_IDENTIFIER "${folder}" key)
    list(APPEND folders ${key})
    list(APPEND files_${key} "${path}")
  endforeach()
  list(REMOVE_DUPLICATES folders)
  foreach(key IN LISTS folders)
    list(LENGTH files_${key} count)
    math(EXPR parts "(${count} + ${TROVADEX_UNITY_GROUP_SIZE} - 1) / ${TROVADEX_UNITY_GROUP_SIZE}")
    foreach(path IN LISTS files_${key})
      set(group 0)
      if(parts GREATER 1)
        get_filename_component(name "${path}" NAME)
        string(MD5 hash "${name}")
        string(SUBSTRING "${hash}" 0 6 hash)
        math(EXPR group "0x${hash} % ${parts}")
      endif()
      set_source_files_properties("${path}" TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${key}_${group}")
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # GCC takes every file of a group but the first for a header, and would warn of each
  # class there that derives from or holds a type of an anonymous namespace.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
