# Regenerates the object factory's creators into WORK and compares them with the committed
# files under SRC, so an edit of the table without a run of the generator shows up.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND python3 ${TOOLS}/gen_object_table.py ${TOOLS}/object_table.txt ${WORK}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gen_object_table.py failed")
endif()
file(GLOB_RECURSE generated RELATIVE ${WORK} ${WORK}/*)
list(LENGTH generated count)
# At the least a header per folder (six) and the game's table; the stand-in files go as the
# folders write their classes.
if(count LESS 7)
  message(FATAL_ERROR "only ${count} files generated")
endif()
foreach(f ${generated})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${f} ${SRC}/${f} RESULT_VARIABLE diff)
  if(NOT diff EQUAL 0)
    message(FATAL_ERROR "${f} differs from what tools/gen_object_table.py makes of tools/object_table.txt")
  endif()
endforeach()
