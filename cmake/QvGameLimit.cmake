# The seconds one run of a game test may take: its folder's time_limit.txt (default 30),
# twice that under the sanitizers, which run every game several times slower (the games
# that start several runners wait on each other's starts, and so most of all). Read both
# by the build, for the test's own time-out, and by RunGameTest.cmake, for each run.
function(qv_game_run_limit test_dir sanitized out)
  set(limit 30)
  if(EXISTS ${test_dir}/time_limit.txt)
    file(STRINGS ${test_dir}/time_limit.txt limit LIMIT_COUNT 1)
  endif()
  if(NOT limit MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "${test_dir}/time_limit.txt: a whole number of seconds expected, not \"${limit}\"")
  endif()
  if(sanitized)
    math(EXPR limit "${limit} * 2")
  endif()
  set(${out} ${limit} PARENT_SCOPE)
endfunction()
