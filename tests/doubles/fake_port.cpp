/*
 * Answers the platform's registry, library, file, process and other calls from tables in memory,
 * so that tests need nothing from the real machine. A test fills the public tables, lets the code
 * under test run, and then reads logs such as calls, loads and runs. Handles are numbers from a
 * counter that lead to an entry in a map, so a closed handle is treated like one that was never
 * given out. Sets such as failOpen and failWrite force an error for the names they hold. Time
 * passes only in the clock that waiting for a program moves forward.
 */
#include "tests/doubles/fake_port.h"

#include <algorithm>
#include <cstring>

#include "base/ascii_case.h"

namespace wifi::testing {

namespace {

// These are the Windows system error numbers, so code that compares against the real values takes
// the same branch here.
constexpr long kNotFound = 2;
constexpr long kAccessDenied = 5;
constexpr long kInvalidHandle = 6;
constexpr long kFileExists = 80;
constexpr long kDiskFull = 112;
constexpr long kModuleNotFound = 126;
constexpr long kMoreData = 234;
constexpr long kNoMoreItems = 259;

// An empty result means that the handle is not a predefined root; PathOf and Open rely on that.
std::u16string RootName(platform::KeyHandle key) {
  if (key == platform::kClassesRoot) return u"HKEY_CLASSES_ROOT";
  if (key == platform::kCurrentUser) return u"HKEY_CURRENT_USER";
  if (key == platform::kLocalMachine) return u"HKEY_LOCAL_MACHINE";
  if (key == platform::kUsers) return u"HKEY_USERS";
  if (key == platform::kCurrentConfig) return u"HKEY_CURRENT_CONFIG";
  return u"";
}

}  // namespace

// Loses what does not fit: units from 256 up become '?'. Those below keep their value as one byte,
// which Wide turns back into the same unit.
std::string Narrow(std::u16string_view text) {
  std::string narrow;
  for (char16_t c : text) narrow.push_back(c < 256 ? static_cast<char>(c) : '?');
  return narrow;
}

std::u16string Wide(std::string_view text) {
  std::u16string wide;
  // Without the cast, a byte such as 0xE9 would be negative where char is signed and would widen
  // to 0xFFE9 instead of 0x00E9.
  for (char c : text) wide.push_back(static_cast<unsigned char>(c));
  return wide;
}

// Returns the key, creating whatever levels are missing. For A\B\C it enters A, then A\B, then
// A\B\C, and lists each new one under the key above it. Map entries are stored in lower case,
// while the subkey lists keep the spelling first used.
FakeKey& FakeRegistry::AddKey(std::u16string_view path) {
  // A key that exists has every key above it: one look-up instead of one per
  // level, which a value set in a deep key would pay again for each value.
  if (FakeKey* existing = Find(path)) return *existing;
  std::u16string soFar;
  FakeKey* parent = nullptr;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = path.find(u'\\', start);
    const std::u16string_view part =
        path.substr(start, slash == std::u16string_view::npos ? std::u16string_view::npos : slash - start);
    soFar += (soFar.empty() ? u"" : u"\\") + std::u16string(part);
    // Leaves an existing entry alone, so values and subkeys already there survive.
    auto [it, isNew] = keys_.try_emplace(AsciiLower(soFar));
    // Only a new key is added to its parent's list; otherwise enumeration would report it twice.
    // The first part has no parent.
    if (isNew && parent != nullptr) parent->subkeys.emplace_back(part);
    // The pointer stays good through the next round because a standard map does not move its
    // elements when others are added.
    parent = &it->second;
    if (slash == std::u16string_view::npos) return *parent;
    start = slash + 1;
  }
}

// Creates the key if needed. A value of the same name, whatever its case, is replaced in place and
// so keeps its position in the enumeration; a new one goes to the end.
void FakeRegistry::SetValue(std::u16string_view keyPath, std::u16string_view name, std::uint32_t type,
                            std::vector<std::uint8_t> data) {
  FakeKey& key = AddKey(keyPath);
  for (auto& value : key.values) {
    if (EqualNoCase(value.name, name)) {
      value.type = type;
      value.data = std::move(data);
      return;
    }
  }
  key.values.push_back({std::u16string(name), type, std::move(data)});
}

void FakeRegistry::SetDword(std::u16string_view keyPath, std::u16string_view name, std::uint32_t value) {
  std::vector<std::uint8_t> data(4);
  std::memcpy(data.data(), &value, 4);
  // Type 4 is REG_DWORD, whose data is always these four bytes.
  SetValue(keyPath, name, 4, std::move(data));
}

void FakeRegistry::SetString(std::u16string_view keyPath, std::u16string_view name, std::u16string_view text) {
  std::vector<std::uint8_t> data;
  for (char16_t c : text) {
    // Low byte first: "AB" is stored as 41 00 42 00 and then 00 00 for the closing zero, six bytes
    // in all. Type 1 below is REG_SZ.
    data.push_back(static_cast<std::uint8_t>(c & 0xFF));
    data.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  data.push_back(0);
  data.push_back(0);
  SetValue(keyPath, name, 1, std::move(data));
}

const FakeKey* FakeRegistry::FindKey(std::u16string_view path) const {
  auto it = keys_.find(AsciiLower(path));
  return it == keys_.end() ? nullptr : &it->second;
}

FakeKey* FakeRegistry::Find(std::u16string_view path) {
  auto it = keys_.find(AsciiLower(path));
  return it == keys_.end() ? nullptr : &it->second;
}

// Null stands for a missing key as well as a missing value. The pointer leads into the key's own
// list and may go stale once a value is added to that key.
const FakeValue* FakeRegistry::FindValue(std::u16string_view keyPath, std::u16string_view name) const {
  const FakeKey* key = FindKey(keyPath);
  if (key == nullptr) return nullptr;
  for (const auto& value : key->values) {
    if (EqualNoCase(value.name, name)) return &value;
  }
  return nullptr;
}

// Roots come first because they are valid without ever being opened and have no entry in the
// handle map. Nothing is returned for a handle that is closed or unknown.
std::optional<std::u16string> FakeRegistry::PathOf(platform::KeyHandle key) const {
  if (auto root = RootName(key); !root.empty()) return root;
  auto it = handles_.find(static_cast<std::uintptr_t>(key));
  if (it == handles_.end()) return std::nullopt;
  return it->second;
}

// Every opening gets its own number, even for the same key, so closing one handle leaves the
// others usable. A handle stores the path and not the key, which is looked up again on each use.
platform::KeyHandle FakeRegistry::NewHandle(std::u16string path) {
  const std::uintptr_t handle = nextHandle_++;
  handles_[handle] = std::move(path);
  return platform::KeyHandle(handle);
}

// An empty path means the parent itself. The current-user root with "Software" gives
// HKEY_CURRENT_USER\Software.
std::optional<std::u16string> FakeRegistry::FullPath(platform::KeyHandle parent, std::u16string_view path) const {
  auto base = PathOf(parent);
  if (!base || path.empty()) return base;
  return *base + u"\\" + std::u16string(path);
}

Result<platform::KeyHandle> FakeRegistry::Open(platform::KeyHandle parent, std::u16string_view path) {
  const auto full = FullPath(parent, path);
  if (!full) return Result<platform::KeyHandle>::Failed(kInvalidHandle);
  // Comes before the look-up, so a key listed here is refused with access denied whether or not it
  // exists.
  if (failOpen.count(*full) != 0) return Result<platform::KeyHandle>::Failed(kAccessDenied);
  // A root can be opened even if no test has put anything under it, when the map has no entry for
  // it.
  const bool isRoot = path.empty() && !RootName(parent).empty();
  if (!isRoot && Find(*full) == nullptr) return Result<platform::KeyHandle>::Failed(kNotFound);
  return NewHandle(*full);
}

Result<platform::KeyHandle> FakeRegistry::OpenKey(platform::KeyHandle parent, std::u16string_view path,
                                                  std::uint32_t access) {
  constexpr std::uint32_t kWriteRights = 0x00010006;  // KEY_SET_VALUE | KEY_CREATE_SUB_KEY | DELETE
  // One of these rights is enough to be refused on a read-only key; a request for reading alone
  // passes. An unknown parent falls through to Open, which reports the invalid handle.
  if ((access & kWriteRights) != 0) {
    if (const auto full = FullPath(parent, path); full && readOnly.count(*full) != 0) {
      return Result<platform::KeyHandle>::Failed(kAccessDenied);
    }
  }
  return Open(parent, path);
}

Result<platform::CreatedKey> FakeRegistry::CreateKey(platform::KeyHandle parent, std::u16string_view path,
                                                     std::uint32_t) {
  const auto full = FullPath(parent, path);
  if (!full) return Result<platform::CreatedKey>::Failed(kInvalidHandle);
  // Logged before the forced failure, so refused attempts show in the log too.
  calls.push_back(u"create " + *full);
  if (failCreate.count(*full) != 0) return Result<platform::CreatedKey>::Failed(kAccessDenied);
  // Must be asked before AddKey, after which the key always exists.
  const bool isNew = Find(*full) == nullptr;
  AddKey(*full);
  return platform::CreatedKey{NewHandle(*full), isNew};
}

// Returns the raw bytes whatever their type. Data larger than the capacity gives an error and no
// partial copy: four bytes fail with a capacity of 3 and pass with 4.
Result<std::vector<std::uint8_t>> FakeRegistry::ReadValue(platform::KeyHandle key, std::u16string_view name,
                                                          std::size_t capacity) {
  using Data = Result<std::vector<std::uint8_t>>;
  auto path = PathOf(key);
  if (!path) return Data::Failed(kInvalidHandle);
  calls.push_back(u"read " + *path + u"|" + std::u16string(name));
  const FakeValue* value = FindValue(*path, name);
  if (value == nullptr) return Data::Failed(kNotFound);
  if (value->data.size() > capacity) return Data::Failed(kMoreData);
  return value->data;
}

// Reads a string value up to its first zero and, for the expandable type, replaces %NAME% parts
// from the test's table. Other types are refused.
Result<std::u16string> FakeRegistry::ReadText(platform::KeyHandle key, std::u16string_view name) {
  using Text = Result<std::u16string>;
  auto path = PathOf(key);
  if (!path) return Text::Failed(kInvalidHandle);
  calls.push_back(u"read " + *path + u"|" + std::u16string(name));
  const FakeValue* value = FindValue(*path, name);
  if (value == nullptr) return Text::Failed(kNotFound);
  constexpr std::uint32_t kString = 1, kExpandable = 2;
  constexpr long kUnsupportedType = 1630;
  if (value->type != kString && value->type != kExpandable) return Text::Failed(kUnsupportedType);
  std::u16string stored;
  // Joins two bytes to a unit, low byte first. The bound skips an odd last byte, so five bytes
  // give at most two units.
  for (std::size_t at = 0; at + 1 < value->data.size(); at += 2) {
    const auto unit = static_cast<char16_t>(value->data[at] | (value->data[at + 1] << 8));
    if (unit == 0) break;
    stored.push_back(unit);
  }
  // Plain strings keep their percent signs, and so do expandable ones when the test supplies no
  // table.
  if (value->type == kString || expansions == nullptr) return stored;
  std::u16string expanded;
  for (std::size_t at = 0; at < stored.size();) {
    const std::size_t open = stored.find(u'%', at);
    const std::size_t close = open == std::u16string::npos ? open : stored.find(u'%', open + 1);
    // Also true when there is no opening sign at all, since close then takes over npos. The rest
    // of the text is copied as it stands.
    if (close == std::u16string::npos) {
      expanded.append(stored, at);
      break;
    }
    expanded.append(stored, at, open - at);
    const auto found = expansions->find(stored.substr(open + 1, close - open - 1));
    if (found != expansions->end()) {
      expanded.append(found->second);
      // Goes on behind the closing sign in the stored text, so percent signs inside a replacement
      // are not expanded again.
      at = close + 1;
    } else {
      // Only the opening sign is copied, because the closing one may open the next name. With only
      // B known, "%A%B%" yields "%A" followed by the value of B.
      expanded.push_back(u'%');
      at = open + 1;
    }
  }
  return expanded;
}

Status FakeRegistry::WriteDword(platform::KeyHandle key, std::u16string_view name, std::uint32_t value) {
  auto path = PathOf(key);
  if (!path) return kInvalidHandle;
  // The log entry has the form "write path|name=7", with the number in decimal.
  calls.push_back(u"write " + *path + u"|" + std::u16string(name) + u"=" + Wide(std::to_string(value)));
  SetDword(*path, name, value);
  return kSuccess;
}

// Takes no access rights, so the read-only set plays no part here.
Result<platform::KeyHandle> FakeRegistry::OpenSubkey(platform::KeyHandle parent, std::u16string_view path) {
  return Open(parent, path);
}

Result<platform::KeyCounts> FakeRegistry::QueryCounts(platform::KeyHandle key) {
  auto path = PathOf(key);
  if (!path) return Result<platform::KeyCounts>::Failed(kInvalidHandle);
  if (failCounts.count(*path) != 0) return Result<platform::KeyCounts>::Failed(kAccessDenied);
  const FakeKey* found = FindKey(*path);
  // An opened root that holds nothing has no entry in the map; it counts as empty and not as an
  // error.
  if (found == nullptr) return platform::KeyCounts{};
  platform::KeyCounts counts;
  counts.subkeys = static_cast<std::uint32_t>(found->subkeys.size());
  counts.values = static_cast<std::uint32_t>(found->values.size());
  for (const auto& name : found->subkeys) {
    // Lengths are in units without the closing zero, so a caller sizing a buffer for EnumKeyName
    // has to add one. Value data is measured in bytes.
    counts.longestSubkeyName = std::max(counts.longestSubkeyName, static_cast<std::uint32_t>(name.size()));
  }
  for (const auto& value : found->values) {
    counts.longestValueName = std::max(counts.longestValueName, static_cast<std::uint32_t>(value.name.size()));
    counts.longestValueData = std::max(counts.longestValueData, static_cast<std::uint32_t>(value.data.size()));
  }
  return counts;
}

// On entry the length is the room in units, closing zero included; on return it is the name's
// length without it. The name "abc" needs 4 and reports 3. If the room is too small, nothing is
// written.
long FakeRegistry::EnumKeyName(platform::KeyHandle key, std::uint32_t index, char16_t* name,
                               std::uint32_t* nameLength) {
  auto path = PathOf(key);
  const FakeKey* found = path ? FindKey(*path) : nullptr;
  if (found == nullptr) return kNotFound;
  if (index >= found->subkeys.size()) return kNoMoreItems;
  const std::u16string& subkey = found->subkeys[index];
  if (subkey.size() + 1 > *nameLength) return kMoreData;
  std::copy(subkey.begin(), subkey.end(), name);
  name[subkey.size()] = 0;
  *nameLength = static_cast<std::uint32_t>(subkey.size());
  return 0;
}

long FakeRegistry::EnumValue(platform::KeyHandle key, std::uint32_t index, char16_t* name, std::uint32_t* nameLength,
                             std::uint32_t* type, std::uint8_t* data, std::uint32_t* dataLength) {
  auto path = PathOf(key);
  const FakeKey* found = path ? FindKey(*path) : nullptr;
  if (found == nullptr) return kNotFound;
  if (index >= found->values.size()) return kNoMoreItems;
  const FakeValue& value = found->values[index];
  // The name needs one unit more for its zero, while the data must merely fit. Both are checked
  // before anything is written, so a failed call changes no output.
  if (value.name.size() + 1 > *nameLength || value.data.size() > *dataLength) return kMoreData;
  std::copy(value.name.begin(), value.name.end(), name);
  name[value.name.size()] = 0;
  *nameLength = static_cast<std::uint32_t>(value.name.size());
  *type = value.type;
  // An empty vector may give a null pointer, which memcpy does not accept even for zero bytes.
  if (!value.data.empty()) std::memcpy(data, value.data.data(), value.data.size());
  *dataLength = static_cast<std::uint32_t>(value.data.size());
  return 0;
}

// Forgets the handle only; the key and its values remain. A root has no entry, so closing it
// changes nothing.
void FakeRegistry::CloseKey(platform::KeyHandle key) { handles_.erase(static_cast<std::uintptr_t>(key)); }

// A single module counts as already loaded, and its name must match exactly, case included.
Result<platform::ModuleHandle> FakeLibraries::FindLoaded(std::u16string_view name) {
  if (name == u"WiFiProvider.dll") return platform::ModuleHandle(0x400000);
  return Result<platform::ModuleHandle>::Failed(kModuleNotFound);
}

// Shared by the three loaders, which differ only in the table they pass. The attempt is logged
// before the look-up, so a test also sees names that were not found.
Result<platform::ModuleHandle> FakeLibraries::LoadFrom(std::map<std::u16string, FakeModule>& place,
                                                       std::u16string_view name) {
  loads.emplace_back(name);
  auto it = place.find(std::u16string(name));
  if (it == place.end()) return Result<platform::ModuleHandle>::Failed(kModuleNotFound);
  const std::uintptr_t handle = next_++;
  // Keeps a pointer into the test's table, so a module must not be removed from there while it is
  // loaded.
  loaded_[handle] = {std::u16string(name), &it->second};
  return platform::ModuleHandle(handle);
}

Result<platform::ModuleHandle> FakeLibraries::LoadFromSafeDirectories(std::u16string_view name) {
  return LoadFrom(searchPath, name);
}

Result<platform::ModuleHandle> FakeLibraries::LoadByFullPath(std::u16string_view path) {
  return LoadFrom(fullPaths, path);
}

Result<platform::ModuleHandle> FakeLibraries::LoadFromSystemDirectory(std::u16string_view name) {
  return LoadFrom(systemDirectory, name);
}

// An unknown module and an unknown function both give null, as GetProcAddress does.
platform::ProcAddress FakeLibraries::FindFunction(platform::ModuleHandle module, const char* name) {
  auto it = loaded_.find(static_cast<std::uintptr_t>(module));
  if (it == loaded_.end()) return nullptr;
  auto function = it->second.second->functions.find(name);
  return function == it->second.second->functions.end() ? nullptr : function->second;
}

void FakeLibraries::Unload(platform::ModuleHandle module) {
  auto it = loaded_.find(static_cast<std::uintptr_t>(module));
  if (it == loaded_.end()) return;
  // Logged only for a handle that is still loaded, so a second unload of the same one leaves no
  // trace.
  unloads.push_back(it->second.first);
  loaded_.erase(it);
}

std::u16string FakeResources::LoadText(platform::ModuleHandle, std::uint32_t id, std::size_t capacity) {
  auto it = table.find(id);
  // The capacity includes the closing zero: "Hello" with 4 gives "Hel". Zero is caught first, as
  // subtracting one would wrap and return the whole text.
  if (it == table.end() || capacity == 0) return u"";
  return it->second.substr(0, capacity - 1);
}

// Tells an unset variable, which gives nothing, from one that is set to an empty text.
std::optional<std::u16string> FakeEnvironment::Variable(std::u16string_view name) {
  auto it = variables.find(std::u16string(name));
  if (it == variables.end()) return std::nullopt;
  return it->second;
}

bool FakeEnvironment::PathExists(std::u16string_view path) { return existingPaths.count(std::u16string(path)) != 0; }

Result<std::u16string> FakeFiles::ReadUnits(std::u16string_view path, std::size_t maxUnits) {
  auto it = contents.find(std::u16string(path));
  if (it == contents.end()) return Result<std::u16string>::Failed(kNotFound);
  // Counts whole units, so an odd last byte is dropped: five bytes give two units. The bytes are
  // copied unconverted, and a byte order mark stays in as the first unit.
  const std::size_t units = std::min(maxUnits, it->second.size() / 2);
  std::u16string text(units, u'\0');
  std::memcpy(text.data(), it->second.data(), units * 2);
  return text;
}

Result<platform::FileHandle> FakeFiles::CreateNew(std::u16string_view path) {
  const std::u16string name(path);
  if (failCreate.count(name) != 0) return Result<platform::FileHandle>::Failed(kAccessDenied);
  // Anything at the path blocks the creation, a folder or reparse point as much as a file.
  if (Inspect(path) != platform::PathKind::kMissing) return Result<platform::FileHandle>::Failed(kFileExists);
  // Enters an empty file at once, so Inspect finds it before the first write.
  contents[name].clear();
  const std::uintptr_t handle = next_++;
  open_[handle] = name;
  return platform::FileHandle(handle);
}

// Logs the attempt whatever its outcome. A reparse point is tried first and goes by itself, even
// if the same name is also listed as a folder, which would otherwise be refused.
Status FakeFiles::Remove(std::u16string_view path) {
  const std::u16string name(path);
  removals.push_back(name);
  if (reparsePoints.count(name) != 0) {
    reparsePoints.erase(name);
    return kSuccess;
  }
  if (directories.count(name) != 0 || undeletable.count(name) != 0) return kAccessDenied;
  return contents.erase(name) != 0 ? kSuccess : kNotFound;
}

platform::PathKind FakeFiles::Inspect(std::u16string_view path) {
  const std::u16string name(path);
  // Asked before the other tables, so a link that is also listed as a folder or file is reported
  // as a link.
  if (reparsePoints.count(name) != 0) return platform::PathKind::kReparsePoint;
  if (directories.count(name) != 0) return platform::PathKind::kFolder;
  return contents.count(name) != 0 ? platform::PathKind::kFile : platform::PathKind::kMissing;
}

Status FakeFiles::Write(platform::FileHandle file, const void* bytes, std::size_t count) {
  auto it = open_.find(static_cast<std::uintptr_t>(file));
  if (it == open_.end()) return kInvalidHandle;
  // A forced disk-full error leaves what was written earlier in place.
  if (failWrite.count(it->second) != 0) return kDiskFull;
  contents[it->second].append(static_cast<const char*>(bytes), count);
  return kSuccess;
}

void FakeFiles::Close(platform::FileHandle file) { open_.erase(static_cast<std::uintptr_t>(file)); }

platform::FolderState FakeFiles::CheckFolder(std::u16string_view path) {
  auto it = folders.find(std::u16string(path));
  // Folders are writable unless the test says otherwise, so a test lists only the exceptions.
  return it == folders.end() ? platform::FolderState::kWritable : it->second;
}

Result<platform::ProcessHandle> FakeProcesses::Start(std::u16string_view application, std::u16string_view commandLine,
                                                     const std::vector<platform::ChildVariable>& variables) {
  // A program that cannot start is not entered in the runs.
  if (failStart.count(std::u16string(application)) != 0) return Result<platform::ProcessHandle>::Failed(kNotFound);
  runs.push_back({std::u16string(application), std::u16string(commandLine), variables});
  // Called while the program is being started, before it has a handle or an end time, so a test
  // can leave behind the files the program would write.
  if (onRun) onRun(runs.back());
  const std::uint64_t duration = runsFor ? runsFor(runs.back()) : 0;
  // The never-ending mark must not be added to the clock: the sum would no longer equal the mark,
  // and the program would seem to end.
  const std::uint64_t endsAt = duration == kNeverEnds ? kNeverEnds : clock_.now + duration;
  const std::uintptr_t handle = next_++;
  // Stores the position in the runs and not a pointer, since the list may move its elements as it
  // grows.
  programs_[handle] = {runs.size() - 1, endsAt};
  return platform::ProcessHandle(handle);
}

// Moves the clock instead of sleeping. With the clock at 100 and an end at 350, a wait of 200
// returns false at 300, and a second one returns true at 350. An unknown handle counts as ended.
bool FakeProcesses::WaitForEnd(platform::ProcessHandle process, std::uint32_t milliseconds) {
  auto it = programs_.find(static_cast<std::uintptr_t>(process));
  if (it == programs_.end()) return true;
  if (it->second.endsAt != kNeverEnds && it->second.endsAt <= clock_.now + milliseconds) {
    // A program may have ended before now; the maximum keeps the clock from going back.
    clock_.now = std::max(clock_.now, it->second.endsAt);
    return true;
  }
  clock_.now += milliseconds;
  return false;
}

void FakeProcesses::End(platform::ProcessHandle process) {
  auto it = programs_.find(static_cast<std::uintptr_t>(process));
  if (it == programs_.end()) return;
  ended.push_back(it->second.run);
  // The entry stays, so the next wait succeeds at once and the handle still has to be closed.
  it->second.endsAt = clock_.now;
}

void FakeProcesses::Close(platform::ProcessHandle process) { programs_.erase(static_cast<std::uintptr_t>(process)); }

// Maps each byte to one unit and never fails, so the optional always holds a text.
std::optional<std::u16string> FakeCodePages::AnsiToWide(std::string_view text) { return Wide(text); }

std::optional<std::string> FakeCodePages::WideToAnsi(std::u16string_view text) { return Narrow(text); }

std::optional<platform::QueuedMessage> FakeMessageQueue::DispatchOne() {
  // Counts looks at an empty queue too, so a test can tell how often the queue was polled.
  ++checks;
  if (pending.empty()) return std::nullopt;
  dispatched.push_back(pending.front());
  // The message leaves the queue before the callback runs, so a callback that dispatches again
  // gets the next one.
  pending.pop_front();
  // A copy, because a callback that dispatches more would grow the list and could leave a
  // reference dangling.
  const platform::QueuedMessage message = dispatched.back();
  if (onDispatch) onDispatch(message);
  return message;
}

namespace {
// Blocks nobody and only counts in its owner: depth is back at 0 when entries and leaves balance,
// and above 0 while the lock is held. The owner must outlive the lock.
class CountingLock final : public platform::Lock {
 public:
  explicit CountingLock(FakeLocks& owner) : owner_(owner) {}
  void Enter() override {
    ++owner_.enters;
    ++owner_.depth;
  }
  void Leave() override {
    ++owner_.leaves;
    --owner_.depth;
  }

 private:
  FakeLocks& owner_;
};
}  // namespace

std::unique_ptr<platform::Lock> FakeLocks::CreateNotificationLock() {
  ++created;
  return std::make_unique<CountingLock>(*this);
}

// Registers a stretch of memory whose end counts as the start of unreadable memory.
void FakeMemory::AddBlock(const void* start, std::size_t size) {
  blocks_[reinterpret_cast<std::uintptr_t>(start)] = size;
}

// Tells how many of the wanted bytes can be read. Null gives 0, and an address outside the
// registered blocks counts as fully readable, so tests register only the blocks whose end matters.
std::size_t FakeMemory::ReadableBytes(const void* address, std::size_t wanted) {
  asked.push_back({address, wanted});
  if (address == nullptr) return 0;
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  // Finds the first block that starts after the address; the one before it is the only one that
  // could contain it, if blocks do not overlap.
  auto block = blocks_.upper_bound(at);
  if (block == blocks_.begin()) return wanted;
  --block;
  // The block's end itself is already the unreadable memory after it.
  if (at > block->first + block->second) return wanted;
  // For a block at 1000 of 16 bytes, address 1010 leaves 6: a request for 10 gets 6, one for 4
  // gets 4. At 1016 nothing is left.
  const std::size_t left = block->first + block->second - at;
  return left < wanted ? left : wanted;
}

}  // namespace wifi::testing
