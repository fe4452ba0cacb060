// The bundle as one zip archive to send: the files ulhost wrote into its
// folder, paths relative to the folder, deflate-compressed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace ulhost {

struct ArchiveProgress {
  std::size_t files = 0;  // members finished
  std::size_t totalFiles = 0;
  std::uintmax_t bytes = 0;  // of the members' contents, read so far
  std::uintmax_t totalBytes = 0;
};

// `archive` stands beside the folder: DIR gives DIR.zip.
std::filesystem::path ArchivePath(const std::filesystem::path& folder);

// `members` are relative to `folder`; nothing else of the folder goes in.
// Each file streams through in pieces, so a large log never sits in memory
// whole. The archive appears only once it is complete; throws a failure
// HostError (and leaves no archive) when it cannot be written.
ArchiveProgress WriteArchive(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& members,
                             const std::filesystem::path& archive,
                             const std::function<void(const ArchiveProgress&)>& progress);

}  // namespace ulhost
