#include "registry_xml/registry_xml_writer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "registry_xml/attribute_text.h"
#include "registry_xml/export_file.h"
#include "registry_xml/registry_xml_element.h"

namespace wifi {

namespace {
// A block goes to the file once a line ends past this size; its room is
// twice that, so that a line begun in it seldom has to flush part of
// itself first.
constexpr std::size_t kBlockSize = 64 * 1024;
constexpr std::size_t kBlockRoom = 2 * kBlockSize;
// Units of text escaped for each call for room: their worst case is a few
// ten thousand bytes, which a block has room for.
constexpr std::size_t kTextSlice = 4096;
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

bool RegistryXmlWriter::Ready() {
  if (!isOpen) Open();
  if (!isOpen) return false;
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
  return true;
}

void RegistryXmlWriter::Write(std::string_view line) {
  if (!Ready()) return;
  char* const out = Room(line.size());
  std::copy(line.begin(), line.end(), out);
  Took(out + line.size());
  LineDone();
}

bool RegistryXmlWriter::BeginLine(std::size_t indentation) {
  if (!Ready()) return false;
  // Spaces eight at a time, each eight one store: the room has the few
  // bytes more that the last eight may reach beyond the indentation.
  constexpr char kSpaces[] = "        ";
  char* const out = Room(indentation + 8);
  for (std::size_t at = 0; at < indentation; at += 8) std::memcpy(out + at, kSpaces, 8);
  Took(out + indentation);
  return true;
}

char* RegistryXmlWriter::Room(std::size_t most) {
  if (capacity_ - used_ < most) {
    Flush();
    // Only a line longer than a block grows it, and only as far as it needs.
    if (capacity_ < most) {
      capacity_ = std::max(kBlockRoom, most);
      block_ = std::make_unique_for_overwrite<char[]>(capacity_);
    }
  }
  return block_.get() + used_;
}

void RegistryXmlWriter::PutAttributeText(std::u16string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.size(), at + kTextSlice);
    Took(wifi::PutAttributeText(Room(AttributeTextRoom(end - at)), text, at, end));
  }
}

void RegistryXmlWriter::EndLine() {
  char* const out = Room(2);
  out[0] = '\r';
  out[1] = '\n';
  Took(out + 2);
  LineDone();
}

void RegistryXmlWriter::LineDone() {
  if (used_ >= kBlockSize) Flush();
}

void RegistryXmlWriter::Flush() {
  if (used_ != 0 && file) {
    if (const Status written = files_.Write(file.get(), block_.get(), used_); !written) {
      NoteProblem(CannotWrite(written.code()));
    }
  }
  used_ = 0;
}

void RegistryXmlWriter::Close() {
  Flush();
  if (isOpen) file.reset();
  depth = 0;
  isOpen = false;
  declarationWritten = false;
}

}  // namespace wifi
