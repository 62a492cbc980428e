set(VENTORA_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TestSuites.cmake)

# ventora_dual_library(<name> SOURCES ... [LINK ...] [LINK2 ...])
# Builds <name> and its older variant <name>2 from the same sources. The older
# variant is compiled with VENTORA_LEGACY_BUILD, which moves every class into
# its own namespace (see common/BuildVariant.h), so both live in one process.
# LINK lists the libraries of the current build; LINK2 those of the older one
# (defaults to LINK).
function(ventora_dual_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK;LINK2;PUBLIC_INCLUDE" ${ARGN})
  if(NOT ARG_LINK2)
    set(ARG_LINK2 ${ARG_LINK})
  endif()
  foreach(variant IN ITEMS "" "2")
    set(target ${name}${variant})
    add_library(${target} SHARED ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${ARG_PUBLIC_INCLUDE})
    if(variant STREQUAL "2")
      target_compile_definitions(${target} PRIVATE VENTORA_LEGACY_BUILD)
      target_link_libraries(${target} PUBLIC ${ARG_LINK2})
    else()
      target_link_libraries(${target} PUBLIC ${ARG_LINK})
    endif()
  endforeach()
endfunction()

# ventora_test(<name> SOURCES ... LINK ... [LEGACY] [LABELS ...])
# One GoogleTest executable; CTest runs each of its suites as one test (in the
# sanitizer build, the whole executable as one test). LEGACY compiles the test
# sources against the older builds' namespaces.
#
# The sanitizer build (VENTORA_SANITIZE) keeps only the tests labelled
# "sanitize": those that feed outside input and device replies to the code.
# The others, widget tests among them, run once in the normal build.
function(ventora_test name)
  cmake_parse_arguments(ARG "LEGACY" "" "SOURCES;LINK;LABELS" ${ARGN})
  if(VENTORA_SANITIZE AND NOT "sanitize" IN_LIST ARG_LABELS)
    # Still a target, so that the area's own target_* lines apply, but
    # neither built nor run.
    add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  set_property(GLOBAL APPEND PROPERTY VENTORA_TEST_TARGETS ${name})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} ventora_test_main GTest::gtest GTest::gmock)
  if(ARG_LEGACY)
    # The older build runs the same cases in a program of its own name.
    target_compile_definitions(${name} PRIVATE VENTORA_LEGACY_BUILD)
  endif()
  # The code under test is optimised (in the sanitizer build too);
  # optimising the test cases themselves only costs compile time.
  target_compile_options(${name} PRIVATE -O0)
  # GoogleTest's, Qt's and the standard library's headers, parsed once for
  # every test program (tests/support/TestHeaders.h).
  target_precompile_headers(${name} REUSE_FROM ventora_test_headers)
  # A test program's files are compiled in one unit, so that GoogleTest's
  # and Qt's headers, five seconds of every unit, are parsed once per program.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  if(VENTORA_SANITIZE)
    # Under the sanitizers each program runs whole, once: starting a
    # sanitized process per case would cost more than the cases themselves.
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}"
                                            ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    return()
  endif()
  # CTest lists the program's suites when it runs (cmake/TestSuites.cmake) and
  # runs each suite in one process. Parameterised cases are named by their
  # own name generators, so that a filter or a failure names the same case
  # on every run.
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake")
  string(CONCAT include_text
         "set(program \"$<TARGET_FILE:${name}>\")\n"
         "set(labels \"${ARG_LABELS}\")\n"
         "set(list_file \"${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake\")\n"
         "set(cmake_command \"${CMAKE_COMMAND}\")\n"
         "set(build_dir \"${CMAKE_BINARY_DIR}\")\n"
         "include(\"${VENTORA_TEST_SUITES_SCRIPT}\")\n")
  file(GENERATE OUTPUT "${include_file}" CONTENT "${include_text}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# ventora_fold_mocs(<directory>)
# Compiles each batched target's moc output inside its last batch instead of
# in a unit of its own. The moc files include the classes' headers, and with
# them Qt's widgets and the standard library: a unit of their own parsed all
# of that once more for every target, a quarter of a cold build's CPU time.
# Walks the directory and those below it; call it after every area is added.
function(ventora_fold_mocs directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(SHARED_LIBRARY|STATIC_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(automoc ${target} AUTOMOC)
    get_target_property(unity ${target} UNITY_BUILD)
    if(NOT automoc OR NOT unity)
      continue()
    endif()
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(mocs "${binary_dir}/${target}_autogen/mocs_compilation.cpp")
    set(folded "${binary_dir}/${target}_autogen_mocs.cpp")
    file(GENERATE OUTPUT "${folded}" CONTENT "#include \"${mocs}\"\n")
    target_sources(${target} PRIVATE "${folded}")
    set_source_files_properties("${mocs}" TARGET_DIRECTORY ${target}
                                PROPERTIES HEADER_FILE_ONLY ON)
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    ventora_fold_mocs(${subdirectory})
  endforeach()
endfunction()
