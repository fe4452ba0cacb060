#include "capabilities/providers_parser.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "base/decimal_text.h"
#include "base/fixed_text.h"

namespace wifi {

namespace {

static_assert(sizeof(XML_Char) == sizeof(char16_t), "expat must be its UTF-16 build");

enum class Element {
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
  Max,
};

struct NamedElement {
  std::u16string_view name;
  Element element;
};

constexpr NamedElement kElements[] = {
    {u"Providers", Element::Providers},
    {u"Provider", Element::Provider},
    {u"DLL", Element::Dll},
    {u"Name", Element::Name},
    {u"DisplayName", Element::DisplayName},
    {u"Key", Element::Key},
    {u"EstimatedReportSize", Element::EstimatedReportSize},
    {u"InitialWait", Element::InitialWait},
    {u"Capabilities", Element::Capabilities},
    {u"Capability", Element::Capability},
    {u"Value", Element::Value},
    {u"DefaultValue", Element::DefaultValue},
    {u"GroupName", Element::GroupName},
    {u"Visibility", Element::Visibility},
    {u"MetaData", Element::MetaData},
    {u"DataType", Element::DataType},
    {u"Reference", Element::Reference},
    {u"RefPath", Element::RefPath},
    {u"DependentTag", Element::DependentTag},
    {u"Min", Element::Min},
    {u"Max", Element::Max},
};

const Element* Recognise(const char16_t* name) {
  const std::u16string_view text(name);
  for (const auto& known : kElements) {
    if (known.name == text) return &known.element;
  }
  return nullptr;
}

const char16_t* Utf16(const XML_Char* text) { return reinterpret_cast<const char16_t*>(text); }

// expat is C: nothing may unwind through it, so a failure inside a handler
// (only an allocation can fail) stops the parse and keeps what was built.
template <class Work>
void Guarded(void* expatParser, Work work) noexcept {
  const auto expat = static_cast<XML_Parser>(expatParser);
  try {
    work(*static_cast<CProvidersParser*>(XML_GetUserData(expat)));
  } catch (...) {
    XML_StopParser(expat, XML_FALSE);
  }
}

void XMLCALL StartThunk(void* expat, const XML_Char* name, const XML_Char** attributes) {
  Guarded(expat, [&](CProvidersParser& parser) {
    parser.OnStartElement(Utf16(name), reinterpret_cast<const char16_t**>(attributes));
  });
}

void XMLCALL EndThunk(void* expat, const XML_Char* name) {
  Guarded(expat, [&](CProvidersParser& parser) { parser.OnEndElement(Utf16(name)); });
}

void XMLCALL TextThunk(void* expat, const XML_Char* characters, int count) {
  Guarded(expat, [&](CProvidersParser& parser) { parser.OnCharacterData(Utf16(characters), count); });
}

struct ExpatFree {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

}  // namespace

void CProvidersParser::Parse(const char16_t* text) {
  if (text == nullptr) return;
  std::unique_ptr<XML_ParserStruct, ExpatFree> expat(XML_ParserCreate_MM(nullptr, memory_, nullptr));
  if (!expat) return;
  XML_SetUserData(expat.get(), this);
  XML_UseParserAsHandlerArg(expat.get());
  XML_SetElementHandler(expat.get(), StartThunk, EndThunk);
  XML_SetCharacterDataHandler(expat.get(), TextThunk);

  // The text goes to expat in pieces of at most 4000 bytes, the last one
  // marked final. expat's status decides nothing: after an error it calls no
  // more handlers.
  constexpr std::size_t kPieceBytes = 4000;
  const std::size_t bytes = std::char_traits<char16_t>::length(text) * sizeof(char16_t);
  const auto* source = reinterpret_cast<const char*>(text);
  std::size_t offset = 0;
  do {
    const std::size_t size = std::min(kPieceBytes, bytes - offset);
    XML_Parse(expat.get(), source + offset, static_cast<int>(size), offset + size == bytes);
    offset += size;
  } while (offset < bytes);
}

void CProvidersParser::OnCharacterData(const char16_t* characters, int count) {
  if (count <= 0) return;
  const std::size_t room = kTextCapacity - 1 - elementTextLength;
  const std::size_t taken = std::min(room, static_cast<std::size_t>(count));
  std::copy_n(characters, taken, elementText.data() + elementTextLength);
  elementTextLength += taken;
}

void CProvidersParser::OnStartElement(const char16_t* name, const char16_t**) {
  const Element* element = Recognise(name);
  if (element == nullptr) return;  // its text joins what is being collected
  elementTextLength = 0;
  const auto claimRoot = [this](std::uint32_t kind) {
    if (rootKind == kNoRoot) rootKind = kind;
  };
  switch (*element) {
    case Element::Providers:
      claimRoot(kProvidersRoot);
      curProviders = std::make_unique<CRCProviders>();
      break;
    case Element::Provider:
      inProvider = true;
      claimRoot(kProviderRoot);
      curProvider = std::make_unique<CRCProvider>();
      break;
    case Element::Capabilities:
      claimRoot(kCapabilitiesRoot);
      curCapabilities = std::make_unique<CRCCapabilities>();
      break;
    case Element::Capability:
      inCapability = true;
      claimRoot(kCapabilityRoot);
      curCapability = std::make_unique<CRCCapability>();
      break;
    case Element::MetaData:
      inMetaData = true;
      curMeta = std::make_unique<CRCCapabilityMeta>();
      break;
    case Element::DataType:
      inDataType = true;
      break;
    case Element::Reference:
      inReference = true;
      break;
    case Element::RefPath:
      inRefPath = true;
      break;
    case Element::DependentTag:
      inDependentTag = true;
      break;
    case Element::Min:
      inMin = true;
      break;
    case Element::Max:
      inMax = true;
      break;
    default:
      break;
  }
}

void CProvidersParser::OnEndElement(const char16_t* name) {
  const Element* element = Recognise(name);
  if (element == nullptr) return;  // the text stays
  elementText[elementTextLength] = 0;
  const std::u16string_view text(elementText.data(), elementTextLength);
  const char16_t* zeroTerminated = elementText.data();
  const std::int32_t number = DecimalToInt(text);

  // A metadata child tests its own flag before clearing it: the flag is
  // already clear when an element of the same name nested inside ended.
  const auto endMetaChild = [this](bool& flag) {
    const bool own = flag;
    flag = false;
    return inMetaData && curMeta ? std::optional<bool>(own) : std::nullopt;
  };

  switch (*element) {
    case Element::Providers:
      return;
    case Element::Provider:
      inProvider = false;
      if (rootKind != kProviderRoot && curProviders && curProvider) {
        curProviders->InsertFront(*curProvider);
        curProvider.reset();
      }
      break;
    case Element::Capabilities:
      if (rootKind != kCapabilitiesRoot && curProvider && curCapabilities) {
        curProvider->Capabilities = std::move(curCapabilities);
      }
      break;
    case Element::Capability:
      inCapability = false;
      if (rootKind != kCapabilityRoot && curCapabilities && curCapability) {
        curCapabilities->Append(*curCapability);
        curCapability.reset();
      }
      break;
    case Element::MetaData:
      inMetaData = false;
      if (curCapability && curMeta) {
        curCapability->SetMeta(*curMeta);
        curMeta.reset();
      }
      break;
    case Element::Dll:
      if (!inProvider) return;
      if (curProvider) StoreFixedText(curProvider->Dll, text);
      break;
    case Element::EstimatedReportSize:
      if (!inProvider) return;
      if (curProvider) curProvider->EstimatedReportSize = number;
      break;
    case Element::InitialWait:
      if (!inProvider) return;
      if (curProvider) curProvider->InitialWait = number;
      break;
    case Element::Name:
      if (inCapability) {
        if (curCapability) curCapability->SetName(zeroTerminated);
      } else if (curProvider) {
        StoreFixedText(curProvider->Name, text);
      }
      break;
    case Element::DisplayName:
      if (inCapability) {
        if (curCapability) curCapability->SetDisplayName(zeroTerminated);
      } else if (curProvider) {
        StoreFixedText(curProvider->DisplayName, text);
      }
      break;
    case Element::Key:
      if (inCapability) {
        if (curCapability) curCapability->SetKey(static_cast<std::uint32_t>(number));
      } else if (curProvider) {
        curProvider->Key = number;
      }
      break;
    case Element::Value:
      if (curCapability) curCapability->SetValue(zeroTerminated);
      break;
    case Element::DefaultValue:
      if (curCapability) curCapability->SetDefaultValue(zeroTerminated);
      break;
    case Element::GroupName:
      if (curCapability) curCapability->SetGroupName(zeroTerminated);
      break;
    case Element::Visibility:
      if (curCapability) curCapability->SetVisible(number);
      break;
    case Element::DataType:
      if (auto own = endMetaChild(inDataType)) curMeta->DataType = *own ? number : 3;
      break;
    case Element::Reference:
      if (auto own = endMetaChild(inReference)) curMeta->Reference = *own ? number : 0;
      break;
    case Element::RefPath:
      // A reference that does not fit is dropped, not cut: a cut one would
      // run a different command line or name a different file.
      if (auto own = endMetaChild(inRefPath)) {
        StoreFixedText(curMeta->RefPath, *own && text.size() < curMeta->RefPath.size() ? text : u"");
      }
      break;
    case Element::DependentTag:
      if (auto own = endMetaChild(inDependentTag)) StoreFixedText(curMeta->DependentTag, *own ? text : u"");
      break;
    case Element::Min:
      if (auto own = endMetaChild(inMin)) {
        curMeta->Min = *own ? number : -1;
        curMeta->HasRange = *own;
      }
      break;
    case Element::Max:
      if (auto own = endMetaChild(inMax)) {
        curMeta->Max = *own ? number : -1;
        curMeta->HasRange = *own;
      }
      break;
  }
  elementTextLength = 0;
}

}  // namespace wifi
