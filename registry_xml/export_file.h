// A registry export's file is always made new: an earlier file of its name
// goes first, so that no file from another run passes for this report's, and
// a folder or a reparse point in its place is refused, so that no export
// writes through a link into a file outside TEMP.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "platform/port.h"

namespace wifi {

// Why a name of this kind is no place for an export: a folder or a reparse
// point stands there. Nothing for a file or a missing name.
std::optional<std::u16string> NoPlainFile(platform::PathKind kind);

// Why `path` cannot take a fresh export, or nothing once it can.
std::optional<std::u16string> MakeWayForExport(platform::Files& files, std::u16string_view path);

// The reasons for a file that could not be made or written, with the
// system's code.
std::u16string CannotCreate(ResultCode code);
std::u16string CannotWrite(ResultCode code);

}  // namespace wifi
