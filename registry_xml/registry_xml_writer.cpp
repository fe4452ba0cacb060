#include "registry_xml/registry_xml_writer.h"

#include <utility>

#include "registry_xml/attribute_text.h"
#include "registry_xml/export_file.h"
#include "registry_xml/registry_xml_element.h"

namespace wifi {

namespace {
constexpr std::size_t kBlockSize = 64 * 1024;
}  // namespace

void RegistryXmlWriter::SetFileName(std::string name) {
  if (!isOpen) fileName = std::move(name);
}

void RegistryXmlWriter::Open() {
  constexpr ResultCode kInvalidName = 123;  // ERROR_INVALID_NAME
  const auto path = codePages_.AnsiToWide(fileName);
  if (!path) return NoteProblem(CannotCreate(kInvalidName));
  if (auto reason = MakeWayForExport(files_, *path)) return NoteProblem(std::move(*reason));
  auto created = files_.CreateNew(*path);
  if (!created) return NoteProblem(CannotCreate(created.code()));
  file = platform::OpenFile(files_, *created);
  isOpen = true;
}

std::string_view RegistryXmlWriter::Indentation() {
  if (depth <= 0) return {};
  const auto count = static_cast<std::size_t>(depth);
  if (spaces_.size() < count) spaces_ = MakeIndent(depth);
  return std::string_view(spaces_).substr(0, count);
}

void RegistryXmlWriter::NoteProblem(std::u16string reason) {
  if (!problem_) problem_ = std::move(reason);
}

void RegistryXmlWriter::Write(std::string_view line) {
  if (!isOpen) Open();
  if (!isOpen) return;
  if (!declarationWritten) {
    declarationWritten = true;
    // The declaration is never indented, whatever depth the first line has.
    const std::int32_t saved = std::exchange(depth, 0);
    RegistryXmlElement declaration("xml");
    declaration.SetAttribute("version", "1.0");
    declaration.SetAttribute("encoding", "UTF-8");
    declaration.WriteProcessingInstruction(*this);
    depth = saved;
  }
  pending.append(line);
  if (pending.size() >= kBlockSize) Flush();
}

void RegistryXmlWriter::Flush() {
  if (!pending.empty() && file) {
    if (const Status written = files_.Write(file.get(), pending.data(), pending.size()); !written) {
      NoteProblem(CannotWrite(written.code()));
    }
  }
  pending.clear();
}

void RegistryXmlWriter::Close() {
  Flush();
  if (isOpen) file.reset();
  depth = 0;
  isOpen = false;
  declarationWritten = false;
}

}  // namespace wifi
