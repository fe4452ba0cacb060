#include "host/watch/watch_csv.h"

#include <cstdio>

#include "host/common/host_error.h"
#include "host/watch/sample_columns.h"

namespace ulhost::watch {
namespace {

// Quoted when it holds a separator, a quote or a line break. A text that a
// spreadsheet would take for a formula gets an apostrophe first: adapter
// names come from the adapter library.
std::string Field(const std::string& text) {
  std::string field = text;
  if (!field.empty() && std::string_view("=+-@\t\r").find(field[0]) != std::string_view::npos) {
    field.insert(0, "'");
  }
  if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
  std::string quoted = "\"";
  for (const char c : field) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

struct Cell {
  std::string operator()(std::monostate) const { return ""; }
  std::string operator()(bool on) const { return on ? "1" : "0"; }
  std::string operator()(long long number) const { return std::to_string(number); }
  std::string operator()(double number) const {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", number);
    return text;
  }
  std::string operator()(const std::string& text) const { return Field(text); }
};

}  // namespace

WatchCsv::WatchCsv(const std::filesystem::path& path) : file_(path, std::ios::binary | std::ios::trunc) {
  std::string header;
  for (const SampleColumn& column : SampleColumns()) header += (header.empty() ? "" : ",") + std::string(column.name);
  if (!(file_ << header << "\r\n").flush()) throw Failure("cannot write " + path.string());
}

void WatchCsv::Row(const WatchSample& sample) {
  std::string row;
  bool first = true;
  for (const SampleColumn& column : SampleColumns()) {
    if (!first) row += ',';
    first = false;
    row += std::visit(Cell{}, column.value(sample));
  }
  file_ << row << "\r\n";
  file_.flush();
}

}  // namespace ulhost::watch
