# Turns a net file into a C++ source that defines kDefaultNetData and kDefaultNetSize
# (eval/nnue_default.h): the built-in net. Run as
#   cmake -DINPUT=nets/default.nnue -DOUTPUT=generated.cpp -P cmake/embed_net.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT} by cmake/embed_net.cmake: do not edit.\n"
  "#include \"eval/nnue_default.h\"\n\n"
  "alignas(64) const uint8_t kDefaultNetData[] = {\n${bytes}\n};\n"
  "const size_t kDefaultNetSize = ${size};\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
