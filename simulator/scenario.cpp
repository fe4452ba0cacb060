/*
 * Turns a scenario's JSON text into the Scenario that the library's functions answer from, and
 * picks the answer for each call. ParseScenario checks the text from the top down: an adapter
 * entry becomes both a byte image in the list and a set of scripts, one per function, whose
 * records are laid out field by field from the Layout tables. A fault throws, from Fail or from
 * the JSON library, so a half-built scenario never reaches the caller. Lookups through Find and
 * FindByMac are not free of effect: a hit advances that script's call counter.
 */
#include "simulator/scenario.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/code_points.h"
#include "base/utf8_text.h"
#include "simulator/library_shapes.h"
#include "simulator/record_layouts.h"

namespace solvi {

namespace {

using nlohmann::json;

// The functions whose entry takes "value" instead of record fields. ParseAnswer tests this list
// first, so a new integer export has to be added here too, or its entry is parsed as a record or
// refused as unknown.
constexpr std::string_view kIntegerFunctions[] = {
    "IsAdapterSupported",       "GetHwRadioState",       "Get802_1xState",          "GetAuthenticationStatus",
    "GetAssociationStatus",     "GetProtocolPreference", "GetConnectionPreference", "GetCcxTpcPower",
    "IsTcpIpInstalledAndBound", "GetSupportedRates",     "GetIbssTxPower",
};

// `where` is the path to the faulty entry, such as "adapters[0].functions.GetHwRadioState.value".
// The exception derives from std::exception, which LoadScenario catches to fall back to a scenario
// that fails every call.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw std::invalid_argument(where + ": " + what);
}

// Expects an object: callers check is_object first, so that a wrong type is reported as such and
// not as an odd key.
void OnlyKeys(const json& entry, std::initializer_list<std::string_view> known, const std::string& where) {
  for (const auto& [key, value] : entry.items()) {
    if (std::find(known.begin(), known.end(), key) == known.end()) Fail(where, "unknown field \"" + key + "\"");
  }
}

bool IsIntegerFunction(std::string_view name) {
  for (std::string_view known : kIntegerFunctions) {
    if (known == name) return true;
  }
  return false;
}

// A number, or a text in decimal or "0x" hexadecimal (JSON has no hex).
std::int64_t Number(const json& value, const std::string& where) {
  // A fraction such as 1.5 is not an integer to the JSON library and falls through to the last
  // Fail.
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_string()) {
    const std::string text = value.get<std::string>();
    std::size_t used = 0;
    long long parsed = 0;
    try {
      // Base 0 lets the prefix choose the base, so "0x10" gives 16. Text without digits, or a
      // value beyond 64 bits, throws and is reported with the scenario's path instead.
      parsed = std::stoll(text, &used, 0);
    } catch (const std::exception&) {
      Fail(where, "not a number: " + text);
    }
    // stoll stops quietly at the first character it can't use: "12ab" gives 12 with `used` at 2 of
    // 4, and is refused here.
    if (used != text.size()) Fail(where, "not a number: " + text);
    return parsed;
  }
  Fail(where, "a number is expected");
}

// Signed or unsigned, as long as it fits `bits`.
std::uint64_t Sized(const json& value, unsigned bits, const std::string& where) {
  const std::int64_t number = Number(value, where);
  // The range joins the signed and unsigned ones: 8 bits take -128 to 255, 32 bits take
  // -2147483648 to 4294967295. That is why PutField can treat Int16 and UInt16 alike. A negative
  // number comes back sign-extended to 64 bits, and callers keep only the low bytes, so -1 in 16
  // bits is stored as FF FF.
  const std::int64_t low = -(std::int64_t{1} << (bits - 1));
  const std::int64_t high = (std::int64_t{1} << bits) - 1;
  if (number < low || number > high) Fail(where, "out of range for " + std::to_string(bits) + " bits");
  return static_cast<std::uint64_t>(number);
}

// The scenario's text as UTF-16 units; the JSON parser has already refused
// bytes that are not UTF-8, so this fails only on a fault of our own.
std::u16string Units(const json& value, const std::string& where) {
  std::optional<std::u16string> units = wifi::DecodeUtf8(value.get<std::string>());
  if (!units) Fail(where, "text is not UTF-8");
  return *std::move(units);
}

// Reads the two characters at `at` and `at` + 1 without a bounds check; MacAddress and Guid check
// the text's length before they call it.
std::uint8_t HexByte(const std::string& text, std::size_t at, const std::string& where) {
  std::uint8_t byte = 0;
  for (std::size_t k = 0; k < 2; ++k) {
    const char c = text[at + k];
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                             : -1;
    if (digit < 0) Fail(where, "not hexadecimal: " + text);
    byte = static_cast<std::uint8_t>(byte * 16 + digit);
  }
  return byte;
}

std::array<std::uint8_t, 6> MacAddress(const json& value, const std::string& where) {
  const std::string text = value.get<std::string>();
  // Six pairs and five colons make 17 characters. Pair i starts at i * 3 with its colon just
  // before it: pair 2 is at 6 and 7, its colon at 5.
  if (text.size() != 17) Fail(where, "a MAC address is written 00:A0:C9:01:02:03");
  std::array<std::uint8_t, 6> mac{};
  for (std::size_t i = 0; i < 6; ++i) {
    if (i > 0 && text[i * 3 - 1] != ':') Fail(where, "a MAC address is written 00:A0:C9:01:02:03");
    mac[i] = HexByte(text, i * 3, where);
  }
  return mac;
}

// The registry form "{01234567-89AB-CDEF-0123-456789ABCDEF}" into the
// in-memory form: three little-endian parts, then eight bytes as written.
std::array<std::uint8_t, 16> Guid(const json& value, const std::string& where) {
  const std::string text = value.get<std::string>();
  // Where each byte's first digit stands, skipping the brace at 0 and the dashes at 9, 14, 19 and
  // 24.
  constexpr std::size_t kDigits[] = {1, 3, 5, 7, 10, 12, 15, 17, 20, 22, 25, 27, 29, 31, 33, 35};
  if (text.size() != 38 || text[0] != '{' || text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-' ||
      text[37] != '}') {
    Fail(where, "a GUID is written {01234567-89AB-CDEF-0123-456789ABCDEF}");
  }
  std::array<std::uint8_t, 16> written{};
  for (std::size_t i = 0; i < 16; ++i) written[i] = HexByte(text, kDigits[i], where);
  // The first three parts are reversed: 01234567-89AB-CDEF is stored as 67 45 23 01, AB 89, EF CD.
  // The last two parts keep their written order.
  return {written[3], written[2], written[1],  written[0],  written[5],  written[4],  written[7],  written[6],
          written[8], written[9], written[10], written[11], written[12], written[13], written[14], written[15]};
}

// Writes the low `width` bytes, lowest first: 0x80045206 in 4 bytes becomes 06 52 04 80. The
// record must already reach to offset + width, since nothing here grows it.
void Put(std::vector<std::uint8_t>& record, std::size_t offset, std::uint64_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) record[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void PutNumbers(std::vector<std::uint8_t>& record, const Field& field, const json& value, std::size_t width,
                const std::string& where) {
  // A shorter array is accepted, and the elements it leaves out stay zero because Record starts
  // from a zeroed image. A longer one would run into the next field.
  if (!value.is_array() || value.size() > field.count) {
    Fail(where, "an array of at most " + std::to_string(field.count) + " numbers is expected");
  }
  for (std::size_t i = 0; i < value.size(); ++i) {
    Put(record, field.offset + i * width, Sized(value[i], static_cast<unsigned>(width * 8), where), width);
  }
}

void PutField(std::vector<std::uint8_t>& record, const Field& field, const json& value, const std::string& where) {
  switch (field.kind) {
    case FieldKind::Int16:
    case FieldKind::UInt16:
      Put(record, field.offset, Sized(value, 16, where), 2);
      break;
    case FieldKind::Int32:
    case FieldKind::UInt32:
      Put(record, field.offset, Sized(value, 32, where), 4);
      break;
    case FieldKind::Bytes:
      PutNumbers(record, field, value, 1, where);
      break;
    case FieldKind::Int32s:
    case FieldKind::UInt32s:
      PutNumbers(record, field, value, 4, where);
      break;
    case FieldKind::Utf16Text: {
      // The limit counts UTF-16 units, not characters: one outside the basic plane is a surrogate
      // pair and takes two of them.
      const std::u16string units = Units(value, where);
      // A text that fills its field has no terminating zero, as a faulty
      // library might hand it out.
      if (units.size() > field.count) Fail(where, "longer than " + std::to_string(field.count) + " units");
      for (std::size_t i = 0; i < units.size(); ++i) Put(record, field.offset + i * 2, units[i], 2);
      break;
    }
    case FieldKind::NarrowText: {
      const std::u16string units = Units(value, where);
      std::u32string points;
      // Surrogate pairs are joined before counting, so the limit is in characters here, and a pair
      // is refused as one character above U+00FF instead of being stored as two halves.
      // NextCodePoint moves `at` on.
      for (std::size_t at = 0; at < units.size();) points.push_back(wifi::NextCodePoint(units, at));
      if (points.size() > field.count) Fail(where, "longer than " + std::to_string(field.count) + " bytes");
      for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i] > 0xFF) Fail(where, "an 8-bit text holds characters up to U+00FF only");
        record[field.offset + i] = static_cast<std::uint8_t>(points[i]);
      }
      break;
    }
    case FieldKind::MacAddress: {
      const auto mac = MacAddress(value, where);
      std::memcpy(record.data() + field.offset, mac.data(), mac.size());
      break;
    }
    case FieldKind::Guid: {
      const auto guid = Guid(value, where);
      std::memcpy(record.data() + field.offset, guid.data(), guid.size());
      break;
    }
  }
}

// The record image of `layout` from the object's keys; `ignored` keys belong
// to the entry, not to the record.
std::vector<std::uint8_t> Record(const json& object, const Layout& layout, const std::string& where,
                                 std::initializer_list<std::string_view> ignored) {
  if (!object.is_object()) Fail(where, "an object is expected");
  // Zeroed at the layout's full size, so fields the scenario leaves out read as zero and PutField
  // can write at fixed offsets.
  std::vector<std::uint8_t> record(layout.size);
  for (const auto& [key, value] : object.items()) {
    if (std::find(ignored.begin(), ignored.end(), key) != ignored.end()) continue;
    const Field* field = nullptr;
    for (const Field& candidate : layout.fields) {
      if (candidate.key == key) field = &candidate;
    }
    if (field == nullptr) Fail(where, "unknown field \"" + key + "\"");
    PutField(record, *field, value, where + "." + key);
  }
  return record;
}

bool Flag(const json& entry, const char* key, const std::string& where) {
  // A missing key counts as false, but one that is present must be a real boolean: null, 0 or
  // "true" are refused.
  const json flag = entry.value(key, json(false));
  if (!flag.is_boolean()) Fail(where + "." + key, "true or false is expected");
  return flag.get<bool>();
}

std::uint32_t Result(const json& entry, const std::string& where) {
  // Without "result" the call succeeds with 0. Codes above 0x7FFFFFFF fit because Sized takes the
  // unsigned range as well.
  return entry.contains("result") ? static_cast<std::uint32_t>(Sized(entry["result"], 32, where + ".result")) : 0;
}

// The function's name decides which keys are legal and whether the answer carries a value, a scan
// list or a single record. A name that fits none of these is refused while parsing, so it can't
// turn into a silent kNoAnswer at call time.
Answer ParseAnswer(const std::string& function, const json& entry, const std::string& where) {
  if (!entry.is_object()) Fail(where, "an object is expected");
  Answer answer;
  answer.result = Result(entry, where);
  answer.throws = Flag(entry, "throws", where);
  if (IsIntegerFunction(function)) {
    OnlyKeys(entry, {"result", "throws", "value"}, where);
    if (entry.contains("value")) {
      answer.value = static_cast<std::int32_t>(Sized(entry["value"], 32, where + ".value"));
    }
  } else if (function == "WifiGetScanList") {
    OnlyKeys(entry, {"result", "throws", "networks", "count", "atMappingEnd"}, where);
    const json networks = entry.value("networks", json::array());
    if (!networks.is_array()) Fail(where + ".networks", "an array is expected");
    // The image begins with a 4-byte count, and the network records follow it without gaps.
    answer.record.resize(4);
    // Only the claimed number changes: with "count": 5 and two networks, the image says 5 but
    // holds two records.
    const std::uint64_t count = entry.contains("count") ? Sized(entry["count"], 32, where + ".count") : networks.size();
    Put(answer.record, 0, count, 4);
    for (std::size_t i = 0; i < networks.size(); ++i) {
      const auto network = Record(networks[i], kNetworkLayout, where + ".networks[" + std::to_string(i) + "]", {});
      answer.record.insert(answer.record.end(), network.begin(), network.end());
    }
    // The copy has to come last, since it is made from the finished image.
    if (Flag(entry, "atMappingEnd", where)) answer.atMappingEnd = std::make_shared<const MappingEndCopy>(answer.record);
  } else if (const Layout* layout = RecordLayout(function)) {
    answer.record = Record(entry, *layout, where, {"result", "throws"});
  } else {
    Fail(where, "no such function");
  }
  return answer;
}

Script ParseScript(const std::string& function, const json& entry, const std::string& where) {
  // An entry without steps becomes a script of one step, which repeats for every call. A
  // non-object also goes this way, so that ParseAnswer reports it.
  if (!entry.is_object() || !entry.contains("steps")) return Script{{ParseAnswer(function, entry, where)}};
  const json& steps = entry["steps"];
  // Script::Next takes the call count modulo the number of steps, so an empty array would divide
  // by zero.
  if (!steps.is_array() || steps.empty()) Fail(where + ".steps", "a non-empty array is expected");
  json base = entry;
  base.erase("steps");
  Script script;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const std::string at = where + ".steps[" + std::to_string(i) + "]";
    if (!steps[i].is_object()) Fail(at, "an object is expected");
    json step = base;
    // A step replaces whole top-level keys of the base: over {"result": 0, "value": 1}, the step
    // {"value": 0} gives result 0 and value 0, while {} repeats the base. A "networks" array in a
    // step replaces the base's array and is not merged with it.
    step.update(steps[i]);
    script.steps.push_back(ParseAnswer(function, step, at));
  }
  return script;
}

// Also hands the adapter's image back through `record`, for ParseScenario to place in the list.
SimulatedAdapter ParseAdapter(const json& entry, std::vector<std::uint8_t>& record, const std::string& where) {
  record = Record(entry, kAdapterLayout, where, {"functions"});
  SimulatedAdapter adapter;
  // The id and MAC address are read back from the image, so lookups match the very bytes the list
  // hands out. Offsets 0 and 4 are fixed here and must agree with kAdapterLayout.
  std::memcpy(&adapter.id, record.data(), 4);
  std::memcpy(adapter.mac.data(), record.data() + 4, 6);
  const json functions = entry.value("functions", json::object());
  if (!functions.is_object()) Fail(where + ".functions", "an object is expected");
  for (const auto& [name, answer] : functions.items()) {
    adapter.answers.emplace(name, ParseScript(name, answer, where + ".functions." + name));
  }
  return adapter;
}

// The first adapter that `matches` picks: its answer for `function`, if any.
template <class Matches>
const Answer* AnswerOf(const std::vector<SimulatedAdapter>& adapters, Matches matches, std::string_view function) {
  // If two adapters share an id or a MAC address, the first one hides the other, even for a
  // function that only the second lists.
  const auto adapter = std::find_if(adapters.begin(), adapters.end(), matches);
  if (adapter == adapters.end()) return nullptr;
  const auto found = adapter->answers.find(function);
  // Next counts this as a call, so look up once per call. The pointer leads into the scenario's
  // own steps and holds as long as those are left unchanged.
  return found == adapter->answers.end() ? nullptr : &found->second.Next();
}

}  // namespace

const Answer* Scenario::Find(std::uint32_t adapterId, std::string_view function) const {
  return AnswerOf(
      adapters, [&](const SimulatedAdapter& adapter) { return adapter.id == adapterId; }, function);
}

const Answer* Scenario::FindByMac(const std::uint8_t* mac, std::string_view function) const {
  // Compares six bytes at `mac`, which must not be null; IsAdapterSupported checks that before
  // calling.
  const auto sameMac = [&](const SimulatedAdapter& adapter) {
    return std::memcmp(adapter.mac.data(), mac, adapter.mac.size()) == 0;
  };
  return AnswerOf(adapters, sameMac, function);
}

Scenario ParseScenario(std::string_view text) {
  const json root = json::parse(text);
  if (!root.is_object()) Fail("scenario", "an object is expected");
  OnlyKeys(root, {"WifiGetAdapterList", "adapters"}, "scenario");
  Scenario scenario;
  if (root.contains("WifiGetAdapterList")) {
    const json& entry = root["WifiGetAdapterList"];
    const std::string where = "WifiGetAdapterList";
    if (!entry.is_object()) Fail(where, "an object is expected");
    // "count" is allowed here but read further down, where the list's image is built.
    OnlyKeys(entry, {"result", "throws", "count", "atMappingEnd", "rebuilds", "reenters"}, where);
    ListAnswer& answer = scenario.listAnswer;
    answer.result = Result(entry, where);
    answer.throws = Flag(entry, "throws", where);
    answer.atMappingEnd = Flag(entry, "atMappingEnd", where);
    answer.rebuilds = Flag(entry, "rebuilds", where);
    if (entry.contains("reenters")) {
      const json& reenters = entry["reenters"];
      // kReentersAlways is 0xFFFFFFFF, so the number -1 ends up meaning the same as "always".
      answer.reenters =
          reenters == "always" ? kReentersAlways : static_cast<std::uint32_t>(Sized(reenters, 32, where + ".reenters"));
    }
  }
  const json adapters = root.value("adapters", json::array());
  if (!adapters.is_array()) Fail("adapters", "an array is expected");
  // The list the caller sizes holds 20 records; more cannot be handed out.
  if (adapters.size() > kMaxAdapters) Fail("adapters", "at most 20 adapters fit into the list");
  // The image always has the full size, with zeros after the last adapter given. listedBytes marks
  // where the given adapters end, and ListImage cuts there when the list must end at the edge of
  // readable memory.
  scenario.list.resize(kAdapterListSize);
  scenario.listedBytes = 4 + adapters.size() * kAdapterLayout.size;
  const json listEntry = root.value("WifiGetAdapterList", json::object());
  // listedBytes above follows the adapters really given, not this claimed count, so the two can
  // disagree on purpose.
  const std::uint64_t count =
      listEntry.contains("count") ? Sized(listEntry["count"], 32, "WifiGetAdapterList.count") : adapters.size();
  Put(scenario.list, 0, count, 4);
  for (std::size_t i = 0; i < adapters.size(); ++i) {
    std::vector<std::uint8_t> record;
    scenario.adapters.push_back(ParseAdapter(adapters[i], record, "adapters[" + std::to_string(i) + "]"));
    // Record i starts at 4 + i times the record size, just after the count. The limit of
    // kMaxAdapters checked above keeps this copy inside the list.
    std::memcpy(scenario.list.data() + 4 + i * kAdapterLayout.size, record.data(), record.size());
  }
  return scenario;
}

}  // namespace solvi
