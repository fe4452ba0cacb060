// The folder a bundle is written into: it holds what ulhost wrote in this
// run and nothing else, so that no stray file leaves with the bundle.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "host/files/bundle_files.h"

namespace ulhost {

// Creates the folder, or empties one that holds an earlier bundle (known by
// its summary.txt and holding nothing else of ulhost's names). A folder that
// holds anything else is refused with a usage HostError naming what is in
// it; one that cannot be made is a failure.
void PrepareBundleFolder(const std::filesystem::path& folder);

// The files of the bundle ulhost wrote, relative to its folder, "/" between
// folders: the report's outputs that exist and the collected files with
// their index.
std::vector<std::filesystem::path> BundleMembers(const std::filesystem::path& folder,
                                                 const std::vector<BundleFile>& files);

}  // namespace ulhost
