# Helpers shared by the folder CMake files.

# olv_library(name folder [RECURSIVE] deps...): a static library of every .cpp in <folder> (with
# RECURSIVE also those of its subfolders).
function(olv_library name folder)
  set(_deps ${ARGN})
  set(_glob GLOB)
  if(_deps AND "${ARGV2}" STREQUAL "RECURSIVE")
    list(REMOVE_AT _deps 0)
    set(_glob GLOB_RECURSE)
  endif()
  file(${_glob} _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  file(${_glob} _hdr CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  if(NOT _src)
    set(_empty ${CMAKE_BINARY_DIR}/empty/${name}.cpp)
    file(WRITE ${_empty} "// ${folder} has no sources yet\n")
    set(_src ${_empty})
  endif()
  add_library(${name} STATIC ${_src} ${_hdr})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${_deps})
endfunction()

# The folder every program runs from: build/<program>/.
function(olv_program_dir prog out)
  set(${out} ${CMAKE_BINARY_DIR}/${prog} PARENT_SCOPE)
endfunction()

# The three programs, and the test areas (tests/<area>/): the platform's layers, the framework,
# the shipped data, then one area per program.
set(OLV_PROGRAMS protractor compass calipers)
set(OLV_AREAS rtl os gfx gui automation framework data ${OLV_PROGRAMS})

# olv_area_library(area out): the library a test area's tests link.
function(olv_area_library area out)
  if(area STREQUAL "data")
    set(${out} olv_framework PARENT_SCOPE)
  else()
    set(${out} olv_${area} PARENT_SCOPE)
  endif()
endfunction()

# olv_program(name): the program in the folder <name>/. Its object code (every .cpp but main.cpp)
# is the library olv_<name>, which the tests link; once the folder has a main.cpp, the executable
# <name> is built into its program folder build/<name>/. A folder without sources (or none yet)
# gives an empty library and no executable.
function(olv_program name)
  set(_dir ${CMAKE_SOURCE_DIR}/${name})
  file(GLOB _src CONFIGURE_DEPENDS ${_dir}/*.cpp)
  list(FILTER _src EXCLUDE REGEX "/main\\.cpp$")
  file(GLOB _hdr CONFIGURE_DEPENDS ${_dir}/*.h)
  if(NOT _src)
    set(_src ${CMAKE_BINARY_DIR}/empty/olv_${name}.cpp)
    file(WRITE ${_src} "// ${name}/ has no sources yet\n")
  endif()
  add_library(olv_${name} STATIC ${_src} ${_hdr})
  target_include_directories(olv_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(olv_${name} PUBLIC olv_framework)
  if(EXISTS ${_dir}/main.cpp)
    add_executable(${name} ${_dir}/main.cpp)
    target_link_libraries(${name} PRIVATE olv_${name})
    olv_program_dir(${name} _out)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${_out})
  endif()
endfunction()
