# One CTest test per GoogleTest suite: the suite's tests run in one process, which starts Qt
# once for all of them, and a failing test's name stands in that process's output
# ("[  FAILED  ] Suite.Test").
#
# In the build: trovadex_suite_tests(target) makes CTest list the target's suites when it
# starts (again whenever the executable is newer than the list). Each suite's cost for
# CTest's order, before CTest has measured it, is its number of tests; its time-out grows
# with that number.

function(trovadex_suite_tests target)
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(executable [==[$<TARGET_FILE:${target}>]==])
set(list_file [==[${list_file}]==])
if(NOT EXISTS \"\${list_file}\" OR \"\${executable}\" IS_NEWER_THAN \"\${list_file}\")
  set(working_directory [==[${CMAKE_CURRENT_BINARY_DIR}]==])
  include([==[${CMAKE_CURRENT_FUNCTION_LIST_FILE}]==])
  trovadex_write_suite_list(\"\${executable}\" \"\${list_file}\" \"\${working_directory}\")
endif()
include(\"\${list_file}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# Run by CTest: lists the suites of the executable and writes their add_test lines.
function(trovadex_write_suite_list executable list_file working_directory)
  set(ENV{QT_QPA_PLATFORM} offscreen)
  execute_process(COMMAND "${executable}" --gtest_list_tests
    WORKING_DIRECTORY "${working_directory}"
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 120)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Cannot list the tests of ${executable} (${result}):\n${listing}\n${errors}")
  endif()
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set(count_${suite} 0)
    elseif(line MATCHES "^  [^ ]" AND DEFINED suite)
      math(EXPR count_${suite} "${count_${suite}} + 1")
    endif()
  endforeach()
  set(content "")
  foreach(suite IN LISTS suites)
    set(count ${count_${suite}})
    math(EXPR timeout "60 + 20 * ${count}")
    string(APPEND content
      "add_test([==[${suite}]==] [==[${executable}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES"
      " WORKING_DIRECTORY [==[${working_directory}]==]"
      " ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT ${timeout} COST ${count})\n")
  endforeach()
  file(WRITE "${list_file}" "${content}")
endfunction()
