# Runs one packed game headless in a fresh working folder and compares what it
# observed with the expected files of its test folder:
#   expected.txt         the file output.txt that the game writes in its working folder
#   expected_stderr.txt  the runner's standard error (modal boxes, with QV_TRACE the
#                        loading progress)
#   answers.txt          (optional) the answer queue for the modal boxes
#   input.txt            (optional) the keyboard and mouse events, by step (QV_INPUT)
#   debugger.txt         (optional) the debugger's commands, by step (QV_DEBUGGER)
#   registry/            (optional) the registry store the game starts with (its files
#                        as the platform layer writes them); every game gets a store of
#                        its own in the working folder, empty without this folder
#   audio.txt            (optional) the QV_AUDIO_DEVICE choice (default loopback)
#   cd.txt               (optional) the CD image the game's drive holds (QV_CD_IMAGE)
#   modules.txt          (optional) "none": the game runs without the runner's modules,
#                        as on a machine without the optional libraries
#   runs.txt             (optional) how many times the game runs, one run after the
#                        other in the same working folder (default 1); standard error
#                        holds every run's in turn
#   exit_code.txt        (optional) the exit code every run must end with (default 0:
#                        the game ended normally)
#   signal.txt           (optional) a signal (TERM, QUIT...) sent to the game once it
#                        has written ready.txt, then the files that must be gone after
#                        the run: signal_game.py runs it and checks that it ended soon
#                        after, as that signal ends it, and left no temp folder
#   kill.txt             (optional) a number of kills, then the files the game replaces
#                        by rename: kill_game.py kills the game (SIGKILL) that many
#                        times once it has written ready.txt, then runs it to its end
#                        with final.txt in its working folder and checks that no new
#                        file of a dead writer is left beside those files
#   load.txt             (optional) loads run in turn at the game once it has written
#                        ready.txt (floods and garbage from the peers of qvflood at the
#                        port ready.txt names, or the game loading itself): load_game.py
#                        watches its resident memory meanwhile, then writes stop.txt, and
#                        checks the game's longest step (steps.txt) and its memory
#                        (reported, not judged, when SANITIZED: the sanitizer's allocator
#                        holds freed memory back)
#   time_limit.txt       (optional) seconds each run may take (default 30; doubled
#                        under the sanitizers, cmake/QvGameLimit.cmake)
# At least one expected file must exist. The game must end by itself within its limit.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(ENV{SDL_VIDEODRIVER} offscreen)
set(ENV{SDL_AUDIODRIVER} dummy)
set(ENV{QV_TRACE} 1)
set(ENV{QV_NO_FRAME_WAIT} 1)
# Sound goes to the loopback device (nothing is heard); audio.txt may name another
# QV_AUDIO_DEVICE choice, such as "none" for a run without any device.
set(audio loopback)
if(EXISTS ${TEST_DIR}/audio.txt)
  file(STRINGS ${TEST_DIR}/audio.txt audio LIMIT_COUNT 1)
endif()
set(ENV{QV_AUDIO_DEVICE} ${audio})
# The CD drive is an image: the one cd.txt names (relative to the test folder), else a
# missing file, so that no real drive takes part.
if(EXISTS ${TEST_DIR}/cd.txt)
  file(STRINGS ${TEST_DIR}/cd.txt cd LIMIT_COUNT 1)
  set(ENV{QV_CD_IMAGE} ${TEST_DIR}/${cd})
else()
  set(ENV{QV_CD_IMAGE} ${WORK_DIR}/no-cd.cue)
endif()
# Modules are looked for in an empty folder only, or where the runner finds them.
if(EXISTS ${TEST_DIR}/modules.txt)
  file(MAKE_DIRECTORY ${WORK_DIR}/no-modules)
  set(ENV{QV_MODULE_PATH} ${WORK_DIR}/no-modules)
else()
  unset(ENV{QV_MODULE_PATH})
endif()
set(ENV{XDG_CONFIG_HOME} ${WORK_DIR}/config)
if(IS_DIRECTORY ${TEST_DIR}/registry)
  file(MAKE_DIRECTORY ${WORK_DIR}/config/quorvik)
  file(COPY ${TEST_DIR}/registry DESTINATION ${WORK_DIR}/config/quorvik)
endif()
if(EXISTS ${TEST_DIR}/answers.txt)
  set(ENV{QV_ANSWERS} ${TEST_DIR}/answers.txt)
else()
  unset(ENV{QV_ANSWERS})
endif()
if(EXISTS ${TEST_DIR}/debugger.txt)
  set(ENV{QV_DEBUGGER} ${TEST_DIR}/debugger.txt)
else()
  unset(ENV{QV_DEBUGGER})
endif()
if(EXISTS ${TEST_DIR}/input.txt)
  set(ENV{QV_INPUT} ${TEST_DIR}/input.txt)
else()
  unset(ENV{QV_INPUT})
endif()
set(runs 1)
if(EXISTS ${TEST_DIR}/runs.txt)
  file(STRINGS ${TEST_DIR}/runs.txt runs LIMIT_COUNT 1)
endif()
set(exit_code 0)
if(EXISTS ${TEST_DIR}/exit_code.txt)
  file(STRINGS ${TEST_DIR}/exit_code.txt exit_code LIMIT_COUNT 1)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/QvGameLimit.cmake)
qv_game_run_limit(${TEST_DIR} "${SANITIZED}" time_limit)
set(load_options "")
if(SANITIZED)
  set(load_options --sanitized)
endif()
set(all_err "")
foreach(run RANGE 1 ${runs})
  if(EXISTS ${TEST_DIR}/kill.txt)
    execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/kill_game.py ${GAME} ${WORK_DIR}
      ${TEST_DIR}/kill.txt RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE problem TIMEOUT 50)
    file(READ ${WORK_DIR}/stderr.txt err)
    string(APPEND err "${problem}")
  elseif(EXISTS ${TEST_DIR}/load.txt)
    execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/load_game.py ${GAME} ${WORK_DIR}
      ${TEST_DIR}/load.txt ${FLOOD_TOOL} ${load_options} RESULT_VARIABLE rc OUTPUT_VARIABLE figures ERROR_VARIABLE problem
      TIMEOUT ${time_limit})
    message(STATUS "${figures}")
    file(READ ${WORK_DIR}/stderr.txt err)
    string(APPEND err "${problem}")
  elseif(EXISTS ${TEST_DIR}/signal.txt)
    execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/signal_game.py ${GAME} ${WORK_DIR}
      ${TEST_DIR}/signal.txt RESULT_VARIABLE rc ERROR_VARIABLE problem TIMEOUT ${time_limit})
    file(READ ${WORK_DIR}/stderr.txt err)
    string(APPEND err "${problem}")
  else()
    execute_process(COMMAND ${GAME} WORKING_DIRECTORY ${WORK_DIR}
      RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${time_limit})
  endif()
  string(APPEND all_err "${err}")
  file(WRITE ${WORK_DIR}/stderr.txt "${all_err}")
  if(NOT rc STREQUAL "${exit_code}")
    message(FATAL_ERROR "game ended with ${rc}, not ${exit_code}, in run ${run}\nstderr:\n${all_err}")
  endif()
endforeach()
set(compared 0)
foreach(pair "expected.txt;output.txt" "expected_stderr.txt;stderr.txt")
  list(GET pair 0 expected)
  list(GET pair 1 actual)
  if(EXISTS ${TEST_DIR}/${expected})
    math(EXPR compared "${compared} + 1")
    if(NOT EXISTS ${WORK_DIR}/${actual})
      message(FATAL_ERROR "the game wrote no ${actual}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${TEST_DIR}/${expected} ${WORK_DIR}/${actual}
      RESULT_VARIABLE diff)
    if(NOT diff EQUAL 0)
      file(READ ${WORK_DIR}/${actual} got)
      message(FATAL_ERROR "${actual} differs from ${expected}; it holds:\n${got}")
    endif()
  endif()
endforeach()
if(compared EQUAL 0)
  message(FATAL_ERROR "no expected file in ${TEST_DIR}")
endif()
