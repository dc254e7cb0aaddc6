# Signs PROGRAM in place: osslsigncode writes a signed copy beside it, which then replaces the original, so
# a failed signing leaves no half-written program behind.
set(signed "${PROGRAM}.signed")
file(REMOVE "${signed}")
set(timestamp)
if(TIMESTAMP_URL)
  set(timestamp -ts "${TIMESTAMP_URL}")
endif()
execute_process(
  COMMAND "${OSSLSIGNCODE}" sign -pkcs12 "${PKCS12}" -readpass "${PASSWORD_FILE}" -h sha256
          -n "${DESCRIPTION}" ${timestamp} -in "${PROGRAM}" -out "${signed}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  file(REMOVE "${signed}")
  message(FATAL_ERROR "signing ${PROGRAM} failed (${result}):\n${output}")
endif()
file(RENAME "${signed}" "${PROGRAM}")
