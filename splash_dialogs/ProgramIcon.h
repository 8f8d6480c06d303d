// The program's own icon, compiled in from icons/prismdemo.ico: the .ico file's bytes.
#pragma once

extern const unsigned char* const ProgramIconData;
extern const unsigned ProgramIconSize;
