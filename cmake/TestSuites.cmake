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
# Expects: program, labels, list_file (where the found suites are kept, so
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
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    # A suite line starts in the first column and ends in a dot, perhaps
    # followed by a comment naming its type parameter.
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      list(APPEND suites "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  file(WRITE "${list_file}" "${suites}")
endif()

file(READ "${list_file}" suites)
foreach(suite IN LISTS suites)
  set(name "${program_name}:${suite}")
  add_test("${name}" "${program}" "--gtest_filter=${suite}.*" --gtest_brief=1)
  set_tests_properties("${name}" PROPERTIES
    LABELS "${labels}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endforeach()
