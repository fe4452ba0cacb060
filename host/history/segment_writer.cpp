/*
 * Keeps one segment open and changes to another when a line's hour differs from the current one.
 * Opening mends a cut last line, writes the header and applies the retention, in that order.
 */
#include "host/history/segment_writer.h"

#include "base/utf8_text.h"
#include "host/common/host_error.h"

namespace ulhost::history {
namespace {

namespace fs = std::filesystem;

// A line cut short by a crash stays a line of its own: what is appended
// after it must not join it.
bool EndsInsideLine(const fs::path& path) {
  // Opened at its end, so tellg gives the size: a missing or empty file has no cut line.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file || file.tellg() <= 0) return false;
  file.seekg(-1, std::ios::end);
  char last = '\n';
  file.get(last);
  return last != '\n';
}

}  // namespace

SegmentWriter::SegmentWriter(fs::path folder, Retention retention, std::string header)
    : folder_(std::move(folder)), retention_(retention), header_(std::move(header)) {}

void SegmentWriter::Open(WallMs hour, WallMs now) {
  file_.close();
  file_.clear();
  const fs::path path = folder_ / SegmentName(hour);
  const bool cut = EndsInsideLine(path);
  file_.open(path, std::ios::binary | std::ios::app);
  if (!file_) throw Failure("cannot write " + wifi::Utf16ToUtf8(path.u16string()));
  // Set only after the file has opened, so the next line of that hour tries a failed open again.
  hour_ = hour;
  if (cut) file_ << '\n';
  file_ << header_ << '\n';
  file_.flush();
  ApplyRetention(folder_, now, retention_, hour);
}

void SegmentWriter::Write(WallMs time, std::string_view line) {
  const WallMs hour = HourStart(time);
  // Also true for the first line, while hour_ is still empty.
  if (hour != hour_) Open(hour, time);
  file_ << line << '\n';
  if (!file_.flush()) throw Failure("cannot write " + wifi::Utf16ToUtf8((folder_ / SegmentName(hour)).u16string()));
}

}  // namespace ulhost::history
