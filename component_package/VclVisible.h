// Included ahead of every source of the library (see CMakeLists.txt). The library hides its own symbols,
// but vcl's types belong to vcl: declared here first, with default visibility, they stay one type across
// the library, vcl and programs. Without it an enumeration's names (a static of vcl's TEnumInfo type
// inside an exported inline function) would be hidden in the library while their guard variable is
// shared, and the library would read names that the program's copy initialized.
#pragma once

#pragma GCC visibility push(default)
#include <vcl/Buttons.h>
#include <vcl/Classes.h>
#include <vcl/ComCtrls.h>
#include <vcl/Controls.h>
#include <vcl/Dialogs.h>
#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>
#include <vcl/Graphics.h>
#include <vcl/Packages.h>
#include <vcl/Resources.h>
#include <vcl/StdCtrls.h>
#include <vcl/SysUtils.h>
#include <vcl/TypInfo.h>
#include <vcl/WinDrives.h>
#include <vcl/WinFonts.h>
#include <vcl/Windows.h>
#pragma GCC visibility pop
