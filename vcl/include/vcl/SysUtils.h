// Run-time routines: exceptions, string helpers, file search.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

using String = std::string;

// The root of every error the model raises; `Message` is what the user sees.
class Exception : public std::exception {
public:
  explicit Exception(String message) : Message(std::move(message)) {}
  const char* what() const noexcept override { return Message.c_str(); }
  virtual ~Exception() = default;
  String Message;
};

#define VCL_DECLARE_EXCEPTION(Name, Base)                                                                   \
  class Name : public Base {                                                                                \
  public:                                                                                                   \
    using Base::Base;                                                                                       \
  };

VCL_DECLARE_EXCEPTION(EAbort, Exception)
VCL_DECLARE_EXCEPTION(EAbstractError, Exception)
VCL_DECLARE_EXCEPTION(EConvertError, Exception)
VCL_DECLARE_EXCEPTION(EListError, Exception)
VCL_DECLARE_EXCEPTION(EStringListError, EListError)
VCL_DECLARE_EXCEPTION(EInvalidOperation, Exception)
VCL_DECLARE_EXCEPTION(EInvalidCast, Exception)
VCL_DECLARE_EXCEPTION(EComponentError, Exception)
VCL_DECLARE_EXCEPTION(EClassNotFound, Exception)
VCL_DECLARE_EXCEPTION(EPropertyError, Exception)
VCL_DECLARE_EXCEPTION(EResNotFound, Exception)
VCL_DECLARE_EXCEPTION(EFormFileError, Exception)
VCL_DECLARE_EXCEPTION(EOutOfResources, Exception)
VCL_DECLARE_EXCEPTION(EInOutError, Exception)
VCL_DECLARE_EXCEPTION(EDatabaseError, Exception)

// Drops leading and trailing characters up to and including the space (controls and blanks).
String Trim(std::string_view s);
String TrimLeft(std::string_view s);
String TrimRight(std::string_view s);
// Maps a-z to A-Z and leaves every other byte alone (UTF-8 sequences pass through).
String UpperCase(std::string_view s);
String LowerCase(std::string_view s);
// Compares ignoring the case of a-z: <0, 0, >0.
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);
String IntToStr(int64_t value);
// Raises EConvertError naming the text when it is not a whole number.
int StrToInt(std::string_view s);
int StrToIntDef(std::string_view s, int fallback);
String IntToHex(uint64_t value, int digits);

// Cuts `s` to at most `maxBytes` bytes without splitting a UTF-8 character.
String CutUtf8(std::string_view s, size_t maxBytes);

constexpr char PathDelim = '/';
String IncludeTrailingPathDelimiter(std::string_view path);
String ExtractFileName(std::string_view path);
String ExtractFilePath(std::string_view path);
String ChangeFileExt(std::string_view path, std::string_view ext);
bool FileExists(const String& path);
bool DirectoryExists(const String& path);
bool DeleteFile(const String& path);
