# Shared helpers of the build: one static library per source folder, warnings as errors.

set(MM_WARNINGS -Wall -Wextra -Werror -Wno-unused-parameter)

# mm_folder_library(NAME DEPS...): a static library of every .cpp below the calling folder.
function(mm_folder_library name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${MM_WARNINGS})
  if(ARGN)
    target_link_libraries(${name} PUBLIC ${ARGN})
  endif()
endfunction()

# The game folders call each other freely (popups call back into the floor scene and so on),
# so they are linked as one group through munchmill_game.
set_property(GLOBAL PROPERTY MM_GAME_LIBS "")
function(mm_game_folder name)
  mm_folder_library(${name} munchmill_engine munchmill_javapart)
  set_property(GLOBAL APPEND PROPERTY MM_GAME_LIBS ${name})
endfunction()

function(mm_finish_game_library)
  get_property(libs GLOBAL PROPERTY MM_GAME_LIBS)
  add_library(munchmill_game INTERFACE)
  if(libs)
    # The Java part's table of natives refers back to the bridge, so it joins the group.
    list(APPEND libs munchmill_javapart)
    list(JOIN libs "," joined)
    target_link_libraries(munchmill_game INTERFACE "$<LINK_GROUP:RESCAN,${joined}>" munchmill_engine munchmill_javapart)
  endif()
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
