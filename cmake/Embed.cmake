# embed_resources(<out.cpp> <function> <file>...): compiles the files into the program as byte arrays
# and writes `void <function>()` into <out.cpp>, which registers each by its kind: a form
# description (.form) as FORMDATA under the class it describes, a cursor (.cur) as CUR and a
# picture (.png) under its file name without the extension. The list is the only place a file is
# named; what registers it follows from it.
set(_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedScript.cmake)

function(embed_resources out function)
  set(inputs ${ARGN})
  foreach(input IN LISTS inputs)
    if(NOT input MATCHES "\\.(form|cur|png)$")
      message(FATAL_ERROR "embed_resources: ${input} is no form description (.form), cursor (.cur) or picture (.png)")
    endif()
  endforeach()
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DFUNCTION=${function} "-DINPUTS=${inputs}" -P ${_EMBED_SCRIPT}
    DEPENDS ${inputs} ${_EMBED_SCRIPT}
    COMMENT "Embedding the files of ${function}"
    VERBATIM)
endfunction()
