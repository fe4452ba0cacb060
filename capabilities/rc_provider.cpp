#include "capabilities/rc_provider.h"

#include "base/fixed_text.h"
#include "base/record_view.h"
#include "capabilities/flat_image.h"

namespace wifi {

namespace {

constexpr std::size_t kDllAt = 8, kNameAt = 528, kKeyAt = 2576, kReportSizeAt = 2584, kInitialWaitAt = 2592,
                      kDisplayNameAt = 2596, kCapabilitiesPresence = 3120;

template <std::size_t N>
void StoreArray(ImageHeader<CRCProvider::kHeaderSize>& header, std::size_t offset,
                const std::array<char16_t, N>& text) {
  std::memcpy(header.data() + offset, text.data(), N * sizeof(char16_t));
  // The image's array is zero-terminated even when the object's is full.
  Store(header, offset + (N - 1) * sizeof(char16_t), char16_t{0});
}

template <std::size_t N>
void LoadArray(const RecordView& view, std::size_t offset, std::array<char16_t, N>& text) {
  StoreFixedText(text, view.Utf16Text(offset, N));
}

}  // namespace

CRCProvider::CRCProvider(const CRCProvider& other)
    : Dll(other.Dll),
      Name(other.Name),
      Key(other.Key),
      EstimatedReportSize(other.EstimatedReportSize),
      InitialWait(other.InitialWait),
      DisplayName(other.DisplayName),
      Capabilities(other.Capabilities ? std::make_unique<CRCCapabilities>(*other.Capabilities) : nullptr) {}

std::uint64_t CRCProvider::GetSize() const { return kHeaderSize + (Capabilities ? Capabilities->GetSize() : 0); }

std::uint64_t CRCProvider::Serialize(std::uint8_t* buffer, std::uint64_t& remaining) {
  ImageHeader<kHeaderSize> header{};
  StoreArray(header, kDllAt, Dll);
  StoreArray(header, kNameAt, Name);
  Store(header, kKeyAt, Key);
  Store(header, kReportSizeAt, EstimatedReportSize);
  Store(header, kInitialWaitAt, InitialWait);
  StoreArray(header, kDisplayNameAt, DisplayName);
  Store(header, kCapabilitiesPresence, static_cast<std::uint64_t>(Capabilities != nullptr));
  ImageWriter writer(buffer, remaining);
  writer.Put(header);
  if (Capabilities) writer.Advance(Capabilities->Serialize(writer.Here(), writer.remaining()));
  return writer.written();
}

std::uint64_t CRCProvider::Deserialize(const std::uint8_t* image, std::uint64_t size) {
  const RecordView view(image, size);
  LoadArray(view, kDllAt, Dll);
  LoadArray(view, kNameAt, Name);
  Key = view.I32(kKeyAt);
  EstimatedReportSize = view.Read<std::int64_t>(kReportSizeAt);
  InitialWait = view.I32(kInitialWaitAt);
  LoadArray(view, kDisplayNameAt, DisplayName);
  std::uint64_t offset = kHeaderSize;
  if (view.Read<std::uint64_t>(kCapabilitiesPresence) != 0) {
    Capabilities = std::make_unique<CRCCapabilities>();
    const RecordView rest = view.Slice(kHeaderSize, view.size());
    offset += Capabilities->Deserialize(rest.data(), rest.size());
  }
  return std::min<std::uint64_t>(offset, view.size());
}

}  // namespace wifi
