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
