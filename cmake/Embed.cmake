# embed_files(<out.cpp> <symbol-prefix> <file>...): turns files into byte arrays compiled into the binary.
# Each file F becomes `extern const unsigned char <prefix>_<stem>[]` and `<prefix>_<stem>_size`,
# where <stem> is F's name with every non-identifier character replaced by '_'.
set(_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedScript.cmake)

function(embed_files out prefix)
  set(inputs ${ARGN})
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DPREFIX=${prefix} "-DINPUTS=${inputs}" -P ${_EMBED_SCRIPT}
    DEPENDS ${inputs} ${_EMBED_SCRIPT}
    COMMENT "Embedding ${prefix} resources"
    VERBATIM)
endfunction()
