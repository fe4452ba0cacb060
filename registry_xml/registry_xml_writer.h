// The registry export's file: created on the first line, the XML declaration
// in front of everything, one line per tag. Lines reach the file in blocks,
// at the latest on Close or destruction: a line per system call would cost
// more than the registry walk that produces them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/owners.h"
#include "platform/port.h"

namespace wifi {

class RegistryXmlWriter {
 public:
  RegistryXmlWriter(platform::Files& files, platform::CodePages& codePages) : files_(files), codePages_(codePages) {}
  RegistryXmlWriter(const RegistryXmlWriter&) = delete;
  RegistryXmlWriter& operator=(const RegistryXmlWriter&) = delete;
  virtual ~RegistryXmlWriter() { Flush(); }

  // Narrow path in the ANSI code page; ignored once the file is open.
  void SetFileName(std::string name);
  // One complete line, its CR LF included. Dropped while the file cannot be
  // created; every later line tries again. The file is made new (see
  // export_file.h).
  virtual void Write(std::string_view line);
  // The next line starts the file anew.
  void Close();

  // A line put together in place, for the walk's many lines: its markup is
  // copied and its texts escaped straight into the block that goes to the
  // file, with no text of their own. BeginLine puts the indentation; it is
  // false when the line is dropped (as for Write), and then nothing more of
  // the line may be put. Room gives at least `most` bytes where the line
  // goes on, Took says where what was put there ends, PutAttributeText puts
  // text of any length escaped (see attribute_text.h), EndLine puts CR LF.
  bool BeginLine(std::size_t indentation);
  char* Room(std::size_t most);
  void Took(const char* end) { used_ = static_cast<std::size_t>(end - block_.get()); }
  void PutAttributeText(std::u16string_view text);
  void EndLine();
  // Why lines were lost, the first reason this writer met: the file could
  // not be made, or not be written. Nothing while every line arrived.
  const std::optional<std::u16string>& problem() const { return problem_; }

  // Nesting depth of the next line; kept by the tag operations of
  // RegistryXmlElement.
  std::int32_t depth = 0;
  // MakeIndent(depth), valid until the next call: a view of spaces kept
  // for the deepest line so far, so that a line costs no text of its own.
  std::string_view Indentation();

 private:
  // Opens the file and writes the declaration first; false while the file
  // cannot be created.
  bool Ready();
  void Open();
  void Flush();
  // After each line: a full block goes to the file.
  void LineDone();
  void NoteProblem(std::u16string reason);

  platform::Files& files_;
  platform::CodePages& codePages_;
  platform::OpenFile file;
  bool isOpen = false;
  bool declarationWritten = false;
  std::string fileName;
  std::unique_ptr<char[]> block_;  // lines not yet handed to the file; made for the first
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
  std::string spaces_;
  std::optional<std::u16string> problem_;
};

}  // namespace wifi
