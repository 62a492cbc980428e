# cmake -DLIBRARY=<path> -P LinksNoWidgets.cmake
# Fails when the library, or anything it loads, needs Qt Widgets: the engine
# must run where there is no display.
execute_process(COMMAND ldd ${LIBRARY} OUTPUT_VARIABLE needed RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ldd ${LIBRARY} failed (${result})")
endif()
string(REGEX MATCHALL "[^\n]*[Ww]idgets[^\n]*" widgets "${needed}")
if(widgets)
  message(FATAL_ERROR "${LIBRARY} loads Qt Widgets:\n${widgets}")
endif()
message(STATUS "${LIBRARY} loads no Qt Widgets")
