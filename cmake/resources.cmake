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
    # Eight bits a channel: antialiased drawing can make the 256-pixel PNG image 16 bits a channel,
    # which icon loaders do not all read (Wine's does not).
    COMMAND ${MAGICK_CONVERT} -size 256x256 xc:none ${ARG_ICON_DRAW}
            -depth 8 -define icon:auto-resize=256,48,32,16 ${MOVRA_ICON}
    VERBATIM)
  set_source_files_properties(${dir}/app.rc PROPERTIES OBJECT_DEPENDS "${MOVRA_ICON};${MOVRA_MANIFEST}")
  target_sources(${target} PRIVATE ${dir}/app.rc)
endfunction()
