file(WRITE ${OUT}.tmp "// Generated from resources/; do not edit.\n#include <cstddef>\n")
foreach(input IN LISTS INPUTS)
  get_filename_component(name ${input} NAME)
  string(MAKE_C_IDENTIFIER ${name} stem)
  file(READ ${input} hex HEX)
  string(LENGTH "${hex}" hexlen)
  math(EXPR size "${hexlen} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
  file(APPEND ${OUT}.tmp
    "extern const unsigned char ${PREFIX}_${stem}[];\nextern const std::size_t ${PREFIX}_${stem}_size;\n"
    "alignas(8) const unsigned char ${PREFIX}_${stem}[] = {\n${bytes}0};\n"
    "const std::size_t ${PREFIX}_${stem}_size = ${size};\n")
endforeach()
file(RENAME ${OUT}.tmp ${OUT})
