#include "host/archive/bundle_archive.h"

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <zip.h>
// After zip.h, which it builds on.
#include <iowin32.h>

#include "base/unique_handle.h"
#include "base/utf8_text.h"
#include "host/common/host_error.h"

namespace ulhost {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kPiece = 256 * 1024;
// Bit 11 of the general purpose flags: member names are UTF-8.
constexpr uLong kUtf8Names = 1u << 11;
constexpr std::uintmax_t kZip64From = 0xFFFFFFFFu;

std::string Shown(const fs::path& path) { return wifi::Utf16ToUtf8(path.u16string()); }

struct ZipTraits {
  using Handle = zipFile;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle file) { zipClose(file, nullptr); }
};
using Zip = wifi::UniqueHandle<ZipTraits>;

struct Member {
  fs::path path;
  std::string name;  // relative, with "/" between folders, UTF-8
  std::uintmax_t size = 0;
};

std::vector<Member> Members(const fs::path& folder, const std::vector<fs::path>& relative) {
  std::vector<Member> members;
  for (const fs::path& name : relative) {
    Member member;
    member.path = folder / name;
    member.name = wifi::Utf16ToUtf8(name.generic_u16string());
    std::error_code error;
    member.size = fs::file_size(member.path, error);
    if (error) throw Failure("cannot read " + Shown(member.path) + ": " + error.message());
    members.push_back(std::move(member));
  }
  std::sort(members.begin(), members.end(), [](const Member& a, const Member& b) { return a.name < b.name; });
  return members;
}

// The file's own time, as zip keeps it: local time, to two seconds.
zip_fileinfo InfoFor(const fs::path& path) {
  zip_fileinfo info{};
  WIN32_FILE_ATTRIBUTE_DATA data;
  FILETIME local;
  SYSTEMTIME time;
  if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) &&
      FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) && FileTimeToSystemTime(&local, &time)) {
    info.tmz_date = {time.wSecond, time.wMinute, time.wHour, time.wDay, time.wMonth - 1u, time.wYear};
  } else {
    info.tmz_date = {0, 0, 0, 1, 0, 1980};
  }
  return info;
}

void AddMember(zipFile zip, const Member& member, ArchiveProgress& done,
               const std::function<void(const ArchiveProgress&)>& progress) {
  std::ifstream in(member.path, std::ios::binary);
  if (!in) throw Failure("cannot read " + Shown(member.path));
  const zip_fileinfo info = InfoFor(member.path);
  if (zipOpenNewFileInZip4_64(zip, member.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                              kUtf8Names, member.size >= kZip64From ? 1 : 0) != ZIP_OK) {
    throw Failure("cannot add " + member.name + " to the archive");
  }
  std::vector<char> piece(kPiece);
  while (in) {
    in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
    const auto got = static_cast<unsigned>(in.gcount());
    if (got == 0) break;
    if (zipWriteInFileInZip(zip, piece.data(), got) != ZIP_OK) {
      throw Failure("cannot write " + member.name + " into the archive");
    }
    done.bytes += got;
    progress(done);
  }
  if (in.bad() || zipCloseFileInZip(zip) != ZIP_OK) throw Failure("cannot archive " + member.name);
  ++done.files;
  progress(done);
}

}  // namespace

fs::path ArchivePath(const fs::path& folder) {
  fs::path clean = folder.lexically_normal();
  if (!clean.has_filename()) clean = clean.parent_path();
  return clean.parent_path() / (clean.filename().u16string() + u".zip");
}

ArchiveProgress WriteArchive(const fs::path& folder, const std::vector<fs::path>& relative, const fs::path& archive,
                             const std::function<void(const ArchiveProgress&)>& progress) {
  const std::vector<Member> members = Members(folder, relative);
  ArchiveProgress done;
  done.totalFiles = members.size();
  for (const Member& member : members) done.totalBytes += member.size;

  // Written under a name of its own, so that a half-written archive is never
  // taken for the bundle.
  const fs::path partial = fs::path(archive).concat(u".partial");
  std::error_code error;
  fs::remove(archive, error);
  try {
    zlib_filefunc64_def files;
    fill_win32_filefunc64W(&files);
    Zip zip(zipOpen2_64(partial.c_str(), APPEND_STATUS_CREATE, nullptr, &files));
    if (!zip) throw Failure("cannot create the archive " + Shown(partial));
    for (const Member& member : members) AddMember(zip.get(), member, done, progress);
    if (zipClose(zip.release(), nullptr) != ZIP_OK) throw Failure("cannot finish the archive " + Shown(partial));
    fs::rename(partial, archive, error);
    if (error) throw Failure("cannot name the archive " + Shown(archive) + ": " + error.message());
  } catch (const HostError&) {
    fs::remove(partial, error);
    throw;
  }
  return done;
}

}  // namespace ulhost
