include(GoogleTest)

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
# One GoogleTest executable whose cases CTest lists one by one (in the
# sanitizer build, one CTest test per executable). LEGACY compiles the test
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
  set(variant_args)
  if(ARG_LEGACY)
    target_compile_definitions(${name} PRIVATE VENTORA_LEGACY_BUILD)
    # The older build runs the same cases: its names carry a prefix so that
    # each name stands for one case of one build.
    set(variant_args TEST_PREFIX "legacy:")
  endif()
  if(NOT VENTORA_SANITIZE)
    # The code under test is optimised; optimising the test cases themselves
    # only costs compile time.
    target_compile_options(${name} PRIVATE -O0)
  endif()
  # A test program's files are compiled a few at a time in one unit, so that
  # GoogleTest's and Qt's headers are parsed once per batch, not per file.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 6)
  if(VENTORA_SANITIZE)
    # Under the sanitizers each program runs whole, once: starting a
    # sanitized process per case would cost more than the cases themselves.
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}"
                                            ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    return()
  endif()
  # Parameterised cases are named by their own name generators: the printed
  # parameter stays out of the CTest name, since a struct without a printer
  # prints as a dump of its bytes, padding included, which changes per run.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES
    ${variant_args}
    TEST_LIST ${name}_TESTS
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  # The labels are set by a script CTest runs after the discovery: passed as a
  # test property, a list of labels would be split into separate arguments
  # and only its first label kept.
  if(ARG_LABELS)
    set(label_script "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
    file(WRITE "${label_script}"
         "if(${name}_TESTS)\n"
         "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${ARG_LABELS}\")\n"
         "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${label_script}")
  endif()
endfunction()
