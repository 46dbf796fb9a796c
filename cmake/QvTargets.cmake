# Targets are made from the folders: a new unit needs no edit here. Every .cpp below a
# folder belongs to that folder's library.

# The platform layer: knows nothing of the runner. Its heavy optional backends are
# modules of their own (below), which it loads when a game first needs them.
file(GLOB_RECURSE QV_PLATFORM_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/*.cpp)
list(FILTER QV_PLATFORM_SOURCES EXCLUDE REGEX "/platform/modules/")
add_library(qvplatform STATIC ${QV_PLATFORM_SOURCES})
target_include_directories(qvplatform PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(qvplatform PUBLIC
  PkgConfig::SDL2 OpenGL::GL ZLIB::ZLIB JPEG::JPEG PNG::PNG GIF::GIF
  PkgConfig::FREETYPE PkgConfig::FONTCONFIG PkgConfig::OPENAL
  PkgConfig::MPG123 PkgConfig::SNDFILE PkgConfig::FFI PkgConfig::IMGUI PkgConfig::ENET Threads::Threads ${CMAKE_DL_LIBS})
# Display modes switched through the X server's RandR extension.
target_link_libraries(qvplatform PUBLIC PkgConfig::XRANDR)
# Every program with the platform layer shows its functions to the modules it loads.
target_link_options(qvplatform INTERFACE "LINKER:--dynamic-list=${PROJECT_SOURCE_DIR}/platform/modules/exports.list")
# Modules are looked for in this build folder too, wherever a game packed from it runs.
set_property(SOURCE ${PROJECT_SOURCE_DIR}/platform/os/Modules.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS QV_MODULE_DIR="${PROJECT_BINARY_DIR}")

# The optional backends: platform/modules/NAME/*.cpp make libqv_NAME.so beside the
# runner, linked against the libraries given. They leave the platform's functions to the
# program that loads them, and are built with the platform, so every runner finds them.
function(qv_module name)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/modules/${name}/*.cpp)
  add_library(qv_${name} SHARED ${sources})
  target_include_directories(qv_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(qv_${name} PRIVATE ${ARGN})
  # The platform's headers name SDL's and OpenAL's types.
  target_include_directories(qv_${name} PRIVATE
    $<TARGET_PROPERTY:PkgConfig::SDL2,INTERFACE_INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:PkgConfig::OPENAL,INTERFACE_INCLUDE_DIRECTORIES>)
  set_target_properties(qv_${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
    INSTALL_RPATH "$ORIGIN")
  add_dependencies(qvplatform qv_${name})
  install(TARGETS qv_${name} LIBRARY DESTINATION bin)
endfunction()
# MIDI songs.
qv_module(midi PkgConfig::FLUIDSYNTH)
# Video splashes.
qv_module(video PkgConfig::FFMPEG)
# CD drives and images other than cue sheets.
qv_module(cd PkgConfig::CDIO)
# Rich text laid out for the game information and text splashes.
qv_module(text PkgConfig::PANGOCAIRO)
# The system's file and colour dialogs, message boxes and printing.
qv_module(gtk PkgConfig::GTK3 PkgConfig::SDL2)
# Web pages, in windows of their own and drawn for splashes: inside the GTK module's GTK.
qv_module(web PkgConfig::WEBKIT qv_gtk PkgConfig::SDL2)

# Streams and records: shared by the runner and the packer.
# The stored font record builds its atlas with the platform's fonts.
set(QV_STREAM_SOURCES ${PROJECT_SOURCE_DIR}/runner/support/Support_Stream.cpp
  ${PROJECT_SOURCE_DIR}/runner/support/Font_Atlas.cpp)
add_library(qvstream STATIC ${QV_STREAM_SOURCES})
target_include_directories(qvstream PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(qvstream PUBLIC ZLIB::ZLIB qvplatform)

# The runner's layers, one library each (runner/layers.txt); qvgame holds them all.
include(${PROJECT_SOURCE_DIR}/cmake/QvLayers.cmake)

add_executable(qvrunner ${PROJECT_SOURCE_DIR}/runner/main.cpp)
target_link_libraries(qvrunner PRIVATE ${QV_TOP_LAYER})
# The assembler's own labels (.LC0 for every literal of every unit, thousands of them)
# name nothing a profiler or a sanitizer report shows, yet each packed game would carry
# them in its symbol table.
target_link_options(qvrunner PRIVATE LINKER:--discard-locals)

# The packer.
file(GLOB_RECURSE QV_PACK_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/qvpack/*.cpp)
list(FILTER QV_PACK_SOURCES EXCLUDE REGEX "_test\\.cpp$")
if(QV_PACK_SOURCES)
  # Everything but the entry goes into a library that the tests link too.
  set(QV_PACK_LIB_SOURCES ${QV_PACK_SOURCES})
  list(REMOVE_ITEM QV_PACK_LIB_SOURCES ${PROJECT_SOURCE_DIR}/tools/qvpack/main.cpp)
  add_library(qvpacklib STATIC ${QV_PACK_LIB_SOURCES})
  target_include_directories(qvpacklib PUBLIC ${PROJECT_SOURCE_DIR})
  # The packer compiles a game's code with the runner's own compiler, lists and built-in
  # names, and links no layer above the model: a call into the drawing device or the
  # engine fails to link.
  target_link_libraries(qvpacklib PUBLIC qvmodel)
  add_executable(qvpack ${PROJECT_SOURCE_DIR}/tools/qvpack/main.cpp)
  target_link_libraries(qvpack PRIVATE qvpacklib qvplatform)
endif()

# The memory-trimming library: libTrimwell.so (soname libTrimwell.so.2) beside the
# runner, exporting its two functions and nothing else.
file(GLOB QV_TRIMWELL_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/trimwell/*.cpp)
add_library(Trimwell SHARED ${QV_TRIMWELL_SOURCES})
target_include_directories(Trimwell PRIVATE ${PROJECT_SOURCE_DIR})
set_target_properties(Trimwell PROPERTIES VERSION 2.0 SOVERSION 2
  LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
  LINK_DEPENDS ${PROJECT_SOURCE_DIR}/trimwell/Trimwell.map)
target_link_options(Trimwell PRIVATE -Wl,--version-script=${PROJECT_SOURCE_DIR}/trimwell/Trimwell.map)

# `cmake --install build --strip [--prefix DIR]`: the runner without its debugging
# symbols, which is what games are packed onto, and qvpack beside it, which takes that
# runner by default.
install(TARGETS qvrunner RUNTIME DESTINATION bin)
if(TARGET qvpack)
  install(TARGETS qvpack RUNTIME DESTINATION bin)
endif()
install(TARGETS Trimwell LIBRARY DESTINATION bin)

# Unit tests: one executable per folder under tests/ (tests/model, tests/script, ...),
# made of that folder's *_test.cpp files. Game tests have their own CMakeLists.
if(QV_TESTS)
  enable_testing()
  include(cmake/QvUnitTests.cmake)
  # One main for them all: it installs the seams as the runner does, then runs gtest.
  add_library(qvtestmain STATIC ${PROJECT_SOURCE_DIR}/tests/common/TestMain.cpp)
  target_link_libraries(qvtestmain PUBLIC ${QV_TOP_LAYER} GTest::gtest)
  file(GLOB QV_TEST_DIRS LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/tests/*)
  foreach(dir ${QV_TEST_DIRS})
    if(IS_DIRECTORY ${dir})
      get_filename_component(name ${dir} NAME)
      file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*_test.cpp)
      if(sources)
        add_executable(tests_${name} ${sources})
        target_link_libraries(tests_${name} PRIVATE qvtestmain GTest::gmock)
        if(TARGET qvpacklib)
          target_link_libraries(tests_${name} PRIVATE qvpacklib)
        endif()
        target_compile_definitions(tests_${name} PRIVATE
          QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QV_BINARY_DIR="${PROJECT_BINARY_DIR}")
        # The tests' own code is built to build quickly, not to run fast: what they time
        # and exercise is the engine, built apart. Light optimisation and line tables only
        # (enough for the sanitizers' and a debugger's stack traces), and the test
        # framework's headers parsed once a folder.
        target_compile_options(tests_${name} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O1> -g1)
        target_precompile_headers(tests_${name} PRIVATE
          <gtest/gtest.h> <gmock/gmock.h> <algorithm> <functional> <map> <memory> <string> <vector>)
        qv_add_unit_tests(${name} ${dir} "${sources}")
      endif()
      if(EXISTS ${dir}/CMakeLists.txt)
        add_subdirectory(${dir} ${PROJECT_BINARY_DIR}/tests/${name})
      endif()
    endif()
  endforeach()
endif()

# Fuzz targets: tests/fuzz/*_fuzz.cpp, each its own libFuzzer binary.
if(QV_FUZZ)
  file(GLOB QV_FUZZ_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp)
  foreach(src ${QV_FUZZ_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${QV_TOP_LAYER})
  endforeach()
endif()

# Benchmarks: bench/*_bench.cpp, each its own Google Benchmark binary.
if(QV_BENCH AND benchmark_FOUND)
  file(GLOB QV_BENCH_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*_bench.cpp)
  foreach(src ${QV_BENCH_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE ${QV_TOP_LAYER} benchmark::benchmark)
    target_compile_definitions(${name} PRIVATE QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QV_BINARY_DIR="${PROJECT_BINARY_DIR}")
    # The interpreter benchmark calls into the tests' shared library.
    if(TARGET qvtestdll)
      add_dependencies(${name} qvtestdll)
    endif()
  endforeach()
endif()
