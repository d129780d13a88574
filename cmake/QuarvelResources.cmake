# Windows resources of the program files.

# A program file's resources: icon, version information and, with
# `manifest`, the window's manifest.
function(quarvel_resources target description manifest)
  set(QUARVEL_WIN32_DIR ${PROJECT_SOURCE_DIR}/ui/win32)
  set(QUARVEL_RC_NAME ${target})
  set(QUARVEL_RC_DESCRIPTION ${description})
  if(manifest)
    set(QUARVEL_RC_MANIFEST
        "CREATEPROCESS_MANIFEST_RESOURCE_ID RT_MANIFEST \"${QUARVEL_WIN32_DIR}/quarvel.manifest\"")
  else()
    set(QUARVEL_RC_MANIFEST "")
  endif()
  configure_file(${QUARVEL_WIN32_DIR}/quarvel.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc APPEND PROPERTY OBJECT_DEPENDS
               ${QUARVEL_WIN32_DIR}/quarvel.ico ${QUARVEL_WIN32_DIR}/quarvel.manifest)
endfunction()
