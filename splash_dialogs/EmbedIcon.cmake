# Writes OUT: a C++ source holding the bytes of the icon file IN as ProgramIcon (see ProgramIcon.h).
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT} "#include \"ProgramIcon.h\"\n"
  "static const unsigned char kIcon[] = {\n${bytes}};\n"
  "const unsigned char* const ProgramIconData = kIcon;\n"
  "const unsigned ProgramIconSize = ${size};\n")
