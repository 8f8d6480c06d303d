# Writes OUT: a C++ source that registers the bytes of IN as the form resource NAME.
file(READ ${IN} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT} "#include <vcl/Classes.h>\nnamespace {\nconst unsigned char kData[] = {\n${bytes}0};\n"
  "const bool kRegistered = RegisterFormResource(\"${NAME}\", std::string_view(reinterpret_cast<const char*>(kData), sizeof(kData) - 1));\n}\n")
