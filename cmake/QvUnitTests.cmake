# A folder's unit tests run as a few processes (shards, gtest's own sharding) rather than
# one process per case: starting a process that links the engine costs more than most
# cases do. A folder sets its shard count in shards.txt (default: one per 8 test files);
# isolated.txt lists the cases (Suite.Name or Suite.*, one a line) that need a process of their own
# (process-wide state that is set once, such as signal handlers), each its own test and
# left out of the shards.
set(QV_UNIT_TEST_ENV "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
# A shard runs many cases in one process: under the sanitizers each case costs several
# times its normal time, so a shard that takes 30 s on a busy machine can take longer
# than the suite's default limit there.
if(QV_SANITIZE)
  set(QV_UNIT_SHARD_TIMEOUT 400)
else()
  set(QV_UNIT_SHARD_TIMEOUT 120)
endif()

function(qv_add_unit_tests name dir sources)
  list(LENGTH sources files)
  math(EXPR shards "(${files} + 7) / 8")
  if(EXISTS ${dir}/shards.txt)
    file(STRINGS ${dir}/shards.txt shards LIMIT_COUNT 1)
  endif()
  set(isolated "")
  if(EXISTS ${dir}/isolated.txt)
    file(STRINGS ${dir}/isolated.txt isolated REGEX "^[^#]")
  endif()
  set(filter "*")
  if(isolated)
    list(JOIN isolated ":" excluded)
    set(filter "*-${excluded}")
  endif()
  math(EXPR last "${shards} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME unit.${name}.${shard} COMMAND tests_${name} --gtest_brief=1 --gtest_filter=${filter})
    set_tests_properties(unit.${name}.${shard} PROPERTIES
      ENVIRONMENT "${QV_UNIT_TEST_ENV};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}"
      COST 20 TIMEOUT ${QV_UNIT_SHARD_TIMEOUT})
  endforeach()
  foreach(test ${isolated})
    string(REPLACE "*" "all" test_name ${test})
    add_test(NAME unit.${name}.${test_name} COMMAND tests_${name} --gtest_brief=1 --gtest_filter=${test})
    set_tests_properties(unit.${name}.${test_name} PROPERTIES ENVIRONMENT "${QV_UNIT_TEST_ENV}")
  endforeach()
endfunction()
