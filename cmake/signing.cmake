# Authenticode signing of the programs with osslsigncode, when a PKCS#12 file is given. Without one the
# programs stay unsigned and a build is byte-for-byte reproducible; a signature carries its own time, so a
# signed build is not.
set(MOVRA_SIGN_PKCS12 "" CACHE FILEPATH "PKCS#12 file (certificate and key) that signs the programs; empty: unsigned")
set(MOVRA_SIGN_PASSWORD_FILE "" CACHE FILEPATH "File whose first line is the PKCS#12 file's password")
set(MOVRA_SIGN_TIMESTAMP_URL "" CACHE STRING "RFC 3161 time-stamp server for the signatures; empty: none")

if(MOVRA_SIGN_PKCS12)
  find_program(MOVRA_OSSLSIGNCODE osslsigncode REQUIRED)
  # The password is read from its file by osslsigncode itself, so it never stands on a command line.
  if(NOT MOVRA_SIGN_PASSWORD_FILE)
    message(FATAL_ERROR "MOVRA_SIGN_PKCS12 is set: MOVRA_SIGN_PASSWORD_FILE must name the file with its password")
  endif()
  foreach(file IN ITEMS "${MOVRA_SIGN_PKCS12}" "${MOVRA_SIGN_PASSWORD_FILE}")
    if(NOT EXISTS "${file}")
      message(FATAL_ERROR "signing: ${file} does not exist")
    endif()
  endforeach()
endif()

# Signs the program that TARGET builds, right after each link, so everything that copies or bundles it
# takes the signed file.
function(movra_sign_program target description)
  if(NOT MOVRA_SIGN_PKCS12)
    return()
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
            -DOSSLSIGNCODE=${MOVRA_OSSLSIGNCODE}
            -DPKCS12=${MOVRA_SIGN_PKCS12}
            -DPASSWORD_FILE=${MOVRA_SIGN_PASSWORD_FILE}
            -DTIMESTAMP_URL=${MOVRA_SIGN_TIMESTAMP_URL}
            -DDESCRIPTION=${description}
            -DPROGRAM=$<TARGET_FILE:${target}>
            -P ${PROJECT_SOURCE_DIR}/cmake/sign_program.cmake
    VERBATIM)
endfunction()
