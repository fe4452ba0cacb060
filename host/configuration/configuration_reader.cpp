#include "host/configuration/configuration_reader.h"

#include <expat.h>

#include <algorithm>
#include <array>
#include <memory>

#include "base/decimal_text.h"

namespace ulhost {
namespace {

static_assert(sizeof(XML_Char) == sizeof(char16_t), "expat's 16-bit character build");

// The elements of the format; any other element is markup inside the text
// being collected, and its own text joins that text.
enum class Tag : std::uint8_t {
  Providers,
  Provider,
  Dll,
  Name,
  DisplayName,
  Key,
  EstimatedReportSize,
  InitialWait,
  Capabilities,
  Capability,
  Value,
  DefaultValue,
  GroupName,
  Visibility,
  MetaData,
  DataType,
  Reference,
  RefPath,
  DependentTag,
  Min,
  Max,  // the metadata's own, in this order
  Other,
};
constexpr std::array<std::u16string_view, static_cast<std::size_t>(Tag::Other)> kTagNames = {
    u"Providers",   u"Provider",     u"DLL",        u"Name",    u"DisplayName",  u"Key",       u"EstimatedReportSize",
    u"InitialWait", u"Capabilities", u"Capability", u"Value",   u"DefaultValue", u"GroupName", u"Visibility",
    u"MetaData",    u"DataType",     u"Reference",  u"RefPath", u"DependentTag", u"Min",       u"Max"};

Tag TagNamed(const XML_Char* name) {
  const std::u16string_view text(reinterpret_cast<const char16_t*>(name));
  return static_cast<Tag>(std::find(kTagNames.begin(), kTagNames.end(), text) - kTagNames.begin());
}

bool IsMetaChild(Tag tag) { return tag >= Tag::DataType && tag <= Tag::Max; }

// The provider keeps what fits into its buffers: an element's text up to
// 3999 units, the provider's name up to 1023, its library, its display name
// and the metadata texts up to 259.
constexpr std::size_t kTextRoom = 3999;
constexpr std::size_t kNameRoom = 1023;
constexpr std::size_t kShortRoom = 259;

std::u16string Cut(const std::u16string& text, std::size_t room) { return text.substr(0, room); }

// How the provider's model copies metadata: the bounds go only with data
// type 2, the path only with reference 1 or 2, the rest always. A
// capability's first metadata is copied onto an empty one, a later one onto
// the earlier, and the finished capability is copied with its metadata
// into the list.
void CopyMeta(CapabilityMeta& into, const CapabilityMeta& from) {
  into.dataType = from.dataType;
  into.reference = from.reference;
  into.hasRange = from.hasRange;
  into.dependentTag = from.dependentTag;
  if (from.dataType == 2) {
    into.min = from.min;
    into.max = from.max;
  }
  if (from.reference == 1 || from.reference == 2) into.refPath = from.refPath;
}

enum class Root { None, Providers, Provider, Capabilities, Capability };

// The document as the provider's parser walks it: one object under
// construction for each level, and the first container to start holds the
// result. A level's end tag acts only while the level's object is there.
class Reader {
 public:
  void Read(std::u16string_view document);

  Root root = Root::None;
  std::optional<std::vector<ProviderInfo>> providers;  // in the document's order
  std::optional<ProviderInfo> provider;
  std::optional<std::vector<ConfiguredCapability>> capabilities;

 private:
  static void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char**);
  static void XMLCALL OnEnd(void* data, const XML_Char* name);
  static void XMLCALL OnText(void* data, const XML_Char* text, int length);
  // Nothing may unwind through expat: a failure (only memory can run out)
  // stops the reading and keeps what was finished.
  template <class Step>
  static void Guarded(void* data, Step step) noexcept;

  void Start(Tag tag);
  void End(Tag tag);
  void EndInMetaData(Tag tag);
  std::int32_t Number() const { return wifi::DecimalToInt(text_); }
  bool& Open(Tag metaChild) {
    return openInMetaData_[static_cast<std::size_t>(metaChild) - static_cast<std::size_t>(Tag::DataType)];
  }
  void Claim(Root kind) {
    if (root == Root::None) root = kind;
  }

  XML_Parser parser_ = nullptr;
  std::optional<ConfiguredCapability> capability_;
  std::optional<CapabilityMeta> meta_;
  std::u16string text_;
  bool inProvider_ = false;
  bool inCapability_ = false;
  bool inMetaData_ = false;
  // Open metadata children: one of them closes when an element of its name
  // nested inside it ends, and its own end then finds it closed.
  std::array<bool, 6> openInMetaData_{};
};

template <class Step>
void Reader::Guarded(void* data, Step step) noexcept {
  auto& reader = *static_cast<Reader*>(data);
  try {
    step(reader);
  } catch (...) {
    XML_StopParser(reader.parser_, XML_FALSE);
  }
}

void XMLCALL Reader::OnStart(void* data, const XML_Char* name, const XML_Char**) {
  Guarded(data, [name](Reader& reader) { reader.Start(TagNamed(name)); });
}

void XMLCALL Reader::OnEnd(void* data, const XML_Char* name) {
  Guarded(data, [name](Reader& reader) { reader.End(TagNamed(name)); });
}

void XMLCALL Reader::OnText(void* data, const XML_Char* text, int length) {
  Guarded(data, [text, length](Reader& reader) {
    if (length <= 0) return;
    const std::size_t taken = std::min(kTextRoom - reader.text_.size(), static_cast<std::size_t>(length));
    reader.text_.append(reinterpret_cast<const char16_t*>(text), taken);
  });
}

struct ParserFree {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

void Reader::Read(std::u16string_view document) {
  // No encoding named: expat takes UTF-16LE from the text's first bytes.
  std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate(nullptr));
  if (!parser) return;
  parser_ = parser.get();
  XML_SetUserData(parser_, this);
  XML_SetElementHandler(parser_, OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser_, OnText);
  // Whether the text was well-formed decides nothing: what was finished
  // before a fault stays.
  XML_Parse(parser_, reinterpret_cast<const char*>(document.data()),
            static_cast<int>(document.size() * sizeof(char16_t)), XML_TRUE);
  parser_ = nullptr;
}

void Reader::Start(Tag tag) {
  if (tag == Tag::Other) return;
  text_.clear();
  switch (tag) {
    case Tag::Providers:
      Claim(Root::Providers);
      providers.emplace();
      break;
    case Tag::Provider:
      inProvider_ = true;
      Claim(Root::Provider);
      provider.emplace();
      break;
    case Tag::Capabilities:
      Claim(Root::Capabilities);
      capabilities.emplace();
      break;
    case Tag::Capability:
      inCapability_ = true;
      Claim(Root::Capability);
      capability_.emplace();
      break;
    case Tag::MetaData:
      inMetaData_ = true;
      meta_.emplace();
      break;
    default:
      if (IsMetaChild(tag)) Open(tag) = true;
      break;
  }
}

void Reader::End(Tag tag) {
  switch (tag) {
    case Tag::Other:
    case Tag::Providers:
      return;  // the text collected so far stays
    case Tag::Provider:
      inProvider_ = false;
      if (root != Root::Provider && providers && provider) {
        providers->push_back(std::move(*provider));
        provider.reset();
      }
      break;
    case Tag::Capabilities:
      // Inside a provider the capabilities become the provider's, which
      // ulhost reads from their own slice.
      break;
    case Tag::Capability:
      inCapability_ = false;
      if (root != Root::Capability && capabilities && capability_) {
        if (const std::optional<CapabilityMeta> built = capability_->meta)
          CopyMeta(capability_->meta.emplace(), *built);
        capabilities->push_back(std::move(*capability_));
        capability_.reset();
      }
      break;
    case Tag::MetaData:
      inMetaData_ = false;
      if (capability_ && meta_) {
        CopyMeta(capability_->meta ? *capability_->meta : capability_->meta.emplace(), *meta_);
        meta_.reset();
      }
      break;
    // A provider's own numbers and library count only inside a provider;
    // elsewhere their end leaves even the text in place.
    case Tag::Dll:
      if (!inProvider_) return;
      if (provider) provider->library = Cut(text_, kShortRoom);
      break;
    case Tag::EstimatedReportSize:
      if (!inProvider_) return;
      if (provider) provider->estimatedReportSize = Number();
      break;
    case Tag::InitialWait:
      if (!inProvider_) return;
      if (provider) provider->initialWait = Number();
      break;
    case Tag::Name:
      if (inCapability_) {
        if (capability_) capability_->name = text_;
      } else if (provider) {
        provider->name = Cut(text_, kNameRoom);
      }
      break;
    case Tag::DisplayName:
      if (inCapability_) {
        if (capability_) capability_->displayName = text_;
      } else if (provider) {
        provider->displayName = Cut(text_, kShortRoom);
      }
      break;
    case Tag::Key:
      // The provider's own key tells ulhost nothing.
      if (inCapability_ && capability_) capability_->key = static_cast<std::uint32_t>(Number());
      break;
    case Tag::Value:
      if (capability_) capability_->value = text_;
      break;
    case Tag::DefaultValue:
      if (capability_) capability_->defaultValue = text_;
      break;
    case Tag::GroupName:
      if (capability_) capability_->groupName = text_;
      break;
    case Tag::Visibility:
      if (capability_) capability_->visible = Number() != 0;
      break;
    default:
      EndInMetaData(tag);
      break;
  }
  text_.clear();
}

void Reader::EndInMetaData(Tag tag) {
  bool& open = Open(tag);
  const bool own = open;
  open = false;
  if (!inMetaData_ || !meta_) return;
  CapabilityMeta& meta = *meta_;
  switch (tag) {
    case Tag::DataType:
      meta.dataType = own ? Number() : 3;
      break;
    case Tag::Reference:
      meta.reference = own ? Number() : 0;
      break;
    case Tag::RefPath:
      // A path that does not fit is dropped, never cut: a cut one would
      // name another file or run another command.
      meta.refPath = own && text_.size() <= kShortRoom ? text_ : u"";
      break;
    case Tag::DependentTag:
      meta.dependentTag = own ? Cut(text_, kShortRoom) : u"";
      break;
    case Tag::Min:
      meta.min = own ? Number() : -1;
      meta.hasRange = own;
      break;
    case Tag::Max:
      meta.max = own ? Number() : -1;
      meta.hasRange = own;
      break;
    default:
      break;
  }
}

}  // namespace

std::vector<ConfiguredCapability> ReadCapabilities(std::u16string_view text) {
  Reader reader;
  reader.Read(text);
  if (reader.root != Root::Capabilities || !reader.capabilities) return {};
  return std::move(*reader.capabilities);
}

std::optional<std::string> ConfigurationFault(std::u16string_view document) {
  std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate(nullptr));
  if (!parser) return "no memory for the XML parser";
  if (XML_Parse(parser.get(), reinterpret_cast<const char*>(document.data()),
                static_cast<int>(document.size() * sizeof(char16_t)), XML_TRUE) == XML_STATUS_OK) {
    return std::nullopt;
  }
  // expat's messages are ASCII, whatever its character width.
  std::string message;
  for (const XML_LChar* c = XML_ErrorString(XML_GetErrorCode(parser.get())); c != nullptr && *c != 0; ++c) {
    message += static_cast<char>(*c);
  }
  // Columns count from 1, as editors count them; expat counts a byte-order
  // mark as a character of the first line, an editor does not.
  const XML_Size line = XML_GetCurrentLineNumber(parser.get());
  XML_Size column = XML_GetCurrentColumnNumber(parser.get()) + 1;
  if (line == 1 && document.starts_with(u'\xFEFF') && column > 1) --column;
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

std::optional<ProviderInfo> ReadProvider(std::u16string_view text) {
  Reader reader;
  reader.Read(text);
  if (reader.root == Root::Providers && reader.providers && !reader.providers->empty()) {
    return reader.providers->front();
  }
  if (reader.root == Root::Provider) return reader.provider;
  return std::nullopt;
}

}  // namespace ulhost
