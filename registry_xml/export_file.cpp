#include "registry_xml/export_file.h"

#include "base/decimal_text.h"

namespace wifi {

namespace {
std::u16string WithCode(std::u16string_view reason, ResultCode code) {
  return std::u16string(reason) + u" (error " + SignedDecimal(code) + u")";
}
}  // namespace

std::optional<std::u16string> NoPlainFile(platform::PathKind kind) {
  if (kind == platform::PathKind::kReparsePoint) return u"it is a reparse point";
  if (kind == platform::PathKind::kFolder) return u"it is a folder";
  return std::nullopt;
}

std::optional<std::u16string> MakeWayForExport(platform::Files& files, std::u16string_view path) {
  const platform::PathKind kind = files.Inspect(path);
  if (kind == platform::PathKind::kMissing) return std::nullopt;
  if (auto refused = NoPlainFile(kind)) return refused;
  // A read-only file stays: whoever made it so meant it to.
  if (const Status removed = files.Remove(path); !removed) {
    return WithCode(u"an earlier file cannot be removed", removed.code());
  }
  return std::nullopt;
}

std::u16string CannotCreate(ResultCode code) { return WithCode(u"the file cannot be created", code); }
std::u16string CannotWrite(ResultCode code) { return WithCode(u"the file cannot be written", code); }

}  // namespace wifi
