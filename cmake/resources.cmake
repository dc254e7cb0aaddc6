# Manifest, icon and version resource of a Windows program. The icon is drawn by ImageMagick from the
# shapes given, in the sizes Windows shows in title bars, the task bar and Explorer.
find_program(MAGICK_CONVERT convert REQUIRED)

function(movra_add_resources target)
  cmake_parse_arguments(ARG "" "INTERNAL_NAME;ORIGINAL_FILENAME;DESCRIPTION" "ICON_DRAW" ${ARGN})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources)
  set(MOVRA_INTERNAL_NAME ${ARG_INTERNAL_NAME})
  set(MOVRA_ORIGINAL_FILENAME ${ARG_ORIGINAL_FILENAME})
  set(MOVRA_DESCRIPTION ${ARG_DESCRIPTION})
  set(MOVRA_MANIFEST ${dir}/app.manifest)
  set(MOVRA_ICON ${dir}/app.ico)
  configure_file(${PROJECT_SOURCE_DIR}/resources/app.manifest.in ${MOVRA_MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/resources/app.rc.in ${dir}/app.rc @ONLY)
  add_custom_command(
    OUTPUT ${MOVRA_ICON}
    COMMAND ${MAGICK_CONVERT} -size 256x256 xc:none ${ARG_ICON_DRAW}
            -define icon:auto-resize=256,48,32,16 ${MOVRA_ICON}
    VERBATIM)
  set_source_files_properties(${dir}/app.rc PROPERTIES OBJECT_DEPENDS "${MOVRA_ICON};${MOVRA_MANIFEST}")
  target_sources(${target} PRIVATE ${dir}/app.rc)
endfunction()
