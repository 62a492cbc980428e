# Run by CTest (through a test program's include file) before the tests run:
# lists the program's test suites and adds one CTest test per suite, which
# runs that suite's cases in one process.
#
# A process per case would start Qt and load every library once per case,
# which on a small machine costs more than the cases themselves; a process
# per suite keeps "ctest -R <suite>" and the labels while starting a few
# hundred processes instead of thousands. One case runs with the program's
# own --gtest_filter.
#
# A test is named "<program>:<suite>", since two programs may hold suites of
# one name (the older builds' programs run the same suites).
#
# A value-parameterised suite whose name ends in "Sweep" runs each of its
# parameters as a test of its own, "<program>:<suite>/<parameter>" (for
# example "app_write_path_sweep_tests:Paths/StallSweep/m7310_Send", filter
# "Paths/StallSweep.*/m7310_Send"): each parameter of a sweep runs many whole
# program runs, and alone it stays far from the time-out on a busy machine
# while CTest spreads the sweep over every core.
#
# Expects: program, labels, list_file (where the found suites and cases are
# kept, as CMake code, so
# that the program is asked again only when it was rebuilt), cmake_command
# and build_dir.

get_filename_component(program_name "${program}" NAME)

if(NOT EXISTS "${program}")
  # Not built (for example after ./run, which builds only the program): one
  # placeholder that fails saying how to build it. CMake itself runs it, so
  # that CTest finds its command and lists it without a complaint.
  set(name "${program_name}:NOT_BUILT")
  set(not_built "${program_name} is not built: cmake --build ${build_dir} --target ${program_name}")
  add_test("${name}" "${cmake_command}" -E echo "${not_built}")
  set_tests_properties("${name}" PROPERTIES LABELS "${labels}" FAIL_REGULAR_EXPRESSION "is not built")
  return()
endif()

if(NOT EXISTS "${list_file}" OR "${program}" IS_NEWER_THAN "${list_file}")
  set(ENV{QT_QPA_PLATFORM} offscreen)
  execute_process(
    COMMAND "${program}" --gtest_list_tests
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE listing_errors
    RESULT_VARIABLE result
    TIMEOUT 60)
  if(NOT result EQUAL 0)
    message(WARNING "${program} --gtest_list_tests failed (${result}):\n${listing_errors}")
    add_test("${program_name}:LISTING_FAILED" "${program}" --gtest_list_tests)
    return()
  endif()
  set(suites)
  set(cases)
  set(suite "")
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    # A suite line starts in the first column and ends in a dot, perhaps
    # followed by a comment naming its type parameter; its cases follow,
    # indented, a parameterised one named "<case>/<parameter>".
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      if(NOT suite MATCHES "Sweep$")
        list(APPEND suites "${suite}")
      endif()
    elseif(suite MATCHES "Sweep$" AND line MATCHES "^  [^ /]+/([^ ]+)")
      list(APPEND cases "${suite}|${CMAKE_MATCH_1}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  list(REMOVE_DUPLICATES cases)
  file(WRITE "${list_file}" "set(suites \"${suites}\")\nset(cases \"${cases}\")\n")
endif()

function(ventora_add_suite_test test filter)
  set(name "${program_name}:${test}")
  add_test("${name}" "${program}" "--gtest_filter=${filter}" --gtest_brief=1)
  set_tests_properties("${name}" PROPERTIES
    LABELS "${labels}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

include("${list_file}")
foreach(suite IN LISTS suites)
  ventora_add_suite_test("${suite}" "${suite}.*")
endforeach()
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 suite)
  list(GET parts 1 parameter)
  ventora_add_suite_test("${suite}/${parameter}" "${suite}.*/${parameter}")
endforeach()
