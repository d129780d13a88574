# Headers are included by their path from the top, "conversion/x.h", yet a
# target sees only its own folder and those of what it links: each library
# has a folder of its own in the build tree holding one link, named as its
# source folder, to that folder, and passes it on to whoever links it.

# `folder` (e.g. conversion, ui/commands) as the include root of `target`.
function(quarvel_include_root target folder)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
