#include "registry_xml/export_file.h"

#include "base/decimal_text.h"

namespace wifi {

namespace {
std::u16string WithCode(std::u16string_view reason, ResultCode code) {
  return std::u16string(reason) + u" (error " + SignedDecimal(code) + u")";
}
}  // namespace

std::optional<std::u16string> MakeWayForExport(platform::Files& files, std::u16string_view path) {
  switch (files.Inspect(path)) {
    case platform::PathKind::kMissing:
      return std::nullopt;
    case platform::PathKind::kReparsePoint:
      return u"it is a reparse point";
    case platform::PathKind::kFolder:
      return u"it is a folder";
    case platform::PathKind::kFile:
      break;
  }
  // A read-only file stays: whoever made it so meant it to.
  if (const Status removed = files.Remove(path); !removed) {
    return WithCode(u"an earlier file cannot be removed", removed.code());
  }
  return std::nullopt;
}

std::u16string CannotCreate(ResultCode code) { return WithCode(u"the file cannot be created", code); }
std::u16string CannotWrite(ResultCode code) { return WithCode(u"the file cannot be written", code); }

}  // namespace wifi
