# Helpers shared by the folder CMake files.

# olv_library(name folder deps...): a static library of every .cpp in <folder> (not recursive).
function(olv_library name folder)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  file(GLOB _hdr CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  if(NOT _src)
    set(_empty ${CMAKE_BINARY_DIR}/empty/${name}.cpp)
    file(WRITE ${_empty} "// ${folder} has no sources yet\n")
    set(_src ${_empty})
  endif()
  add_library(${name} STATIC ${_src} ${_hdr})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# The folder every program runs from: build/<program>/.
function(olv_program_dir prog out)
  set(${out} ${CMAKE_BINARY_DIR}/${prog} PARENT_SCOPE)
endfunction()
