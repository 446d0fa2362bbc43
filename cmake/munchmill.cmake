# Shared helpers of the build: one static library per source folder, warnings as errors, and
# real dependencies between the folders.

set(MM_WARNINGS -Wall -Wextra -Werror -Wno-unused-parameter)

# Every folder of the project whose headers others may include; an include of one of them that
# the including folder does not declare fails the build.
set(MM_PROJECT_FOLDERS engine javapart core app bridge ui floor progression shop events screens host tests tools bench fuzz)

# The library of a folder.
function(mm_folder_target folder out)
  if(folder STREQUAL "engine" OR folder STREQUAL "javapart")
    set(${out} munchmill_${folder} PARENT_SCOPE)
  else()
    set(${out} mm_${folder} PARENT_SCOPE)
  endif()
endfunction()

# mm_folder(FOLDER USES folder... [LIBS target...]): the static library of every .cpp below the
# calling folder, linked to the libraries of the folders it uses (and to LIBS). A folder without
# sources yet is an interface library that already carries its dependencies. The folder's
# sources are checked before it builds: they include only their own folder and the folders of
# USES.
function(mm_folder folder)
  cmake_parse_arguments(F "" "" "USES;LIBS" ${ARGN})
  mm_folder_target(${folder} name)
  set(deps "")
  foreach(used IN LISTS F_USES)
    mm_folder_target(${used} t)
    list(APPEND deps ${t})
  endforeach()
  list(APPEND deps ${F_LIBS})

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${MM_WARNINGS})
    if(deps)
      target_link_libraries(${name} PUBLIC ${deps})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    if(deps)
      target_link_libraries(${name} INTERFACE ${deps})
    endif()
  endif()

  set(allowed ${folder} ${F_USES})
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${folder}_includes.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DFOLDER=${folder}
            "-DFOLDERS=${MM_PROJECT_FOLDERS}" "-DALLOWED=${allowed}" -DSTAMP=${stamp}
            -P ${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake
    DEPENDS ${sources} ${headers} ${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake
            ${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt
    COMMENT "Checking the includes of ${folder}/"
    VERBATIM)
  add_custom_target(${name}_includes DEPENDS ${stamp})
  add_dependencies(${name} ${name}_includes)

  if(NOT folder STREQUAL "engine" AND NOT folder STREQUAL "javapart")
    set_property(GLOBAL APPEND PROPERTY MM_GAME_LIBS ${name})
  endif()
endfunction()

set_property(GLOBAL PROPERTY MM_GAME_LIBS "")

# munchmill_game: every game folder, for the programs and tests that use the whole library.
function(mm_finish_game_library)
  get_property(libs GLOBAL PROPERTY MM_GAME_LIBS)
  add_library(munchmill_game INTERFACE)
  target_link_libraries(munchmill_game INTERFACE ${libs} munchmill_engine munchmill_javapart)
endfunction()

# mm_test_folder(NAME DEPS...): one GoogleTest executable from the .cpp files of the calling folder.
function(mm_test_folder name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${MM_WARNINGS})
  target_link_libraries(${name} PRIVATE mm_test_support ${ARGN} GTest::gtest GTest::gmock Threads::Threads)
  target_compile_definitions(${name} PRIVATE MM_ASSET_DIR="${MM_ASSET_DIR}" MM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "TZ=UTC")
endfunction()

# The form before folders declared what they use; kept only to say what to write instead.
function(mm_game_folder name)
  message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt: write mm_folder(<folder> USES <folders it includes>); "
                      "the order of the folders is in docs/screens.md")
endfunction()
