# The golden run: vorn-render's digest of a fixed run must match the committed one.
# To accept a change of behaviour on purpose, regenerate the file with
# tests/golden/update_digest.sh and commit it with the change.
foreach(var RENDER FRAMES SEED EXPECTED)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

execute_process(COMMAND ${RENDER} --frames ${FRAMES} --seed ${SEED} --digest
  RESULT_VARIABLE rc OUTPUT_VARIABLE actual ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "vorn-render failed (${rc}): ${err}")
endif()
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "the golden run changed.\nexpected:\n${expected}\nactual:\n${actual}\n"
    "If the change is intended, run tests/golden/update_digest.sh and commit the result.")
endif()
