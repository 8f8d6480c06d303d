// What the vcl libraries show to programs and packages. They are built with hidden symbols, so calls
// inside a library never go through the dynamic linker; each public header brackets its declarations
// with VCL_INTERFACE_BEGIN and VCL_INTERFACE_END, which gives its classes (their methods, vtables and
// type information), routines and variables default visibility. Type information that stays one
// across libraries is what lets a program catch the model's exceptions by type and dynamic_cast the
// components a package made.
#pragma once

#define VCL_INTERFACE_BEGIN _Pragma("GCC visibility push(default)")
#define VCL_INTERFACE_END _Pragma("GCC visibility pop")
