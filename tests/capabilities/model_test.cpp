// Flat images, copies and getters of the capability model.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "capabilities/rc_capabilities.h"
#include "capabilities/rc_capability.h"
#include "capabilities/rc_capability_meta.h"
#include "capabilities/rc_provider.h"
#include "capabilities/rc_providers.h"

namespace wifi {
namespace {

// Serializes capabilities, providers and their collections into flat byte images, checks fields at
// fixed offsets and decodes the images again. Images are packed: a header with presence words
// comes first, then the zero-terminated texts that are present, then metadata, and an owner's
// header is followed by what it owns. Metadata images hold addresses of their texts and not the
// characters, so the source object must outlive the decoding. The remaining tests pin down the
// copy rules, under which DataType and Reference decide what a target takes over, and the getters'
// handling of short buffers.
template <class T>
T At(const std::vector<std::uint8_t>& image, std::size_t offset) {
  T value{};
  // Copying the bytes avoids a misaligned read, since parts follow texts without padding and can
  // start at an offset such as 84. There is no bounds check, so the offset must leave room for a
  // whole T.
  std::memcpy(&value, image.data() + offset, sizeof value);
  return value;
}

// Reads 16-bit units up to the zero that ends the text. It relies on that zero being in the image.
std::u16string TextAt(const std::vector<std::uint8_t>& image, std::size_t offset) {
  std::u16string text;
  for (char16_t unit; (unit = At<char16_t>(image, offset)) != 0; offset += 2) text.push_back(unit);
  return text;
}

std::vector<std::uint8_t> ImageOf(ISocketObj& object) {
  // The buffer has exactly the announced size, and the 0xCC fill makes a byte that Serialize
  // skipped show up as non-zero.
  std::vector<std::uint8_t> image(object.GetSize(), 0xCC);
  std::uint64_t remaining = image.size();
  EXPECT_EQ(object.Serialize(image.data(), remaining), image.size());
  // Serialize counts the room down as it writes; zero left means that GetSize and Serialize agree.
  EXPECT_EQ(remaining, 0u);
  return image;
}

// The bounds are set whatever the kinds say, so that tests can see whether a copy takes them. The
// texts must be shorter than the fixed arrays, because std::copy does not check and the terminator
// is a unit it leaves alone.
CRCCapabilityMeta Meta(std::int32_t dataType, std::int32_t reference, std::u16string_view refPath,
                       std::u16string_view dependentTag) {
  CRCCapabilityMeta meta;
  meta.DataType = dataType;
  meta.Reference = reference;
  std::copy(refPath.begin(), refPath.end(), meta.RefPath.begin());
  std::copy(dependentTag.begin(), dependentTag.end(), meta.DependentTag.begin());
  meta.HasRange = true;
  meta.Min = -4;
  meta.Max = 9;
  return meta;
}

std::u16string Text(const CRCCapabilityMeta::Text& text) { return std::u16string(text.data()); }

// Name, value and group name are set and the other texts are not, which gives a mix of present and
// absent parts. The Reference of 1 lets SetMeta carry the path over.
CRCCapability Sample() {
  CRCCapability capability;
  capability.SetKey(0x01020304);
  capability.SetVisible(0);
  capability.SetName(u"GENREG");
  capability.SetValue(u"1");
  capability.SetGroupName(u"Registry");
  capability.SetMeta(Meta(3, 1, u"HKEY_CURRENT_USER\\Software|Level", u"LOG"));
  return capability;
}

// Name "A" takes 4 bytes with its terminator and metadata takes 48, so the named capability is 80
// + 4 + 48 = 132. An owned collection adds its own 40-byte header even though its owner is already
// counted.
TEST(CapabilityImage, SizesFollowTheOwnedParts) {
  CRCCapability empty;
  CRCCapability named;
  named.SetName(u"A");
  named.SetMeta(CRCCapabilityMeta());
  CRCCapabilities collection;
  CRCProvider provider;
  CRCProvider withCapabilities;
  withCapabilities.Capabilities = std::make_unique<CRCCapabilities>();
  withCapabilities.Capabilities->Append(named);
  struct Case {
    const char* what;
    ISocketObj& object;
    std::uint64_t size;
  } cases[] = {
      {"empty capability", empty, 80},
      {"name A and metadata", named, 132},
      {"empty collection", collection, 40},
      {"provider alone", provider, 3128},
      {"provider with one capability", withCapabilities, 3128 + 40 + 132},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.object.GetSize(), c.size);
    EXPECT_EQ(ImageOf(c.object).size(), c.size);
  }
}

TEST(CapabilityImage, EmptyCapabilityIsAHeaderWithoutPresence) {
  CRCCapability empty;
  const auto image = ImageOf(empty);
  EXPECT_EQ(image[16], 1);  // visible by default
  // Seven words are checked: six for the texts at 24 to 64 and one for the metadata at 72.
  for (std::size_t word = 24; word < 80; word += 8) EXPECT_EQ(At<std::uint64_t>(image, word), 0u) << word;
}

// Texts follow the 80-byte header in the order of their presence words, two bytes a unit with a
// terminator: GENREG takes 14 bytes and ends at 94, "1" takes 4 and ends at 98, Registry takes 18
// and ends at 116, where the metadata begins.
TEST(CapabilityImage, LaysOutHeaderTextsAndMetadata) {
  CRCCapability capability = Sample();
  capability.GetMeta()->Min = -4;  // a DataType of 3 does not carry the bounds over from Sample's
  capability.GetMeta()->Max = 9;
  const auto image = ImageOf(capability);
  EXPECT_EQ(At<std::uint32_t>(image, 8), 0x01020304u);
  EXPECT_EQ(image[16], 0);
  const bool present[] = {true, false, false, true, false, true};  // Name ... GroupName
  // A presence word is tested just for being non-zero, so its exact value is not part of what is
  // checked.
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(At<std::uint64_t>(image, 24 + 8 * i) != 0, present[i]) << i;
  EXPECT_NE(At<std::uint64_t>(image, 72), 0u);
  EXPECT_EQ(TextAt(image, 80), u"GENREG");
  EXPECT_EQ(TextAt(image, 94), u"1");
  EXPECT_EQ(TextAt(image, 98), u"Registry");
  const std::size_t meta = 98 + 18;
  ASSERT_EQ(image.size(), meta + 48);
  EXPECT_EQ(At<std::int32_t>(image, meta + 8), 3);
  EXPECT_EQ(At<std::int32_t>(image, meta + 12), 1);
  // The image carries the address of the live array here, which ties it to this capability and
  // this process.
  EXPECT_EQ(At<std::uint64_t>(image, meta + 16),
            reinterpret_cast<std::uintptr_t>(capability.GetMeta()->RefPath.data()));
  EXPECT_EQ(At<std::uint64_t>(image, meta + 24),
            reinterpret_cast<std::uintptr_t>(capability.GetMeta()->DependentTag.data()));
  EXPECT_EQ(image[meta + 32], 1);
  EXPECT_EQ(At<std::int32_t>(image, meta + 36), -4);
  EXPECT_EQ(At<std::int32_t>(image, meta + 40), 9);
}

TEST(CapabilityImage, MetadataOfANameAStartsAtByte84) {
  CRCCapability capability;
  capability.SetName(u"A");
  capability.SetMeta(Meta(7, 0, u"", u""));
  const auto image = ImageOf(capability);
  EXPECT_EQ(TextAt(image, 80), u"A");
  // 80 + 4 = 84, which is not a multiple of 8: metadata is not aligned to a boundary after the
  // texts.
  EXPECT_EQ(At<std::int32_t>(image, 84 + 8), 7);
}

// Decoding puts each item in front of the earlier ones, so the first one appended comes out last.
// A second round trip would restore the order.
TEST(CapabilityImage, CollectionRoundTripReversesTheItems) {
  CRCCapabilities source;
  CRCCapability first = Sample();
  CRCCapability second;
  second.SetName(u"SCANLIST");
  second.SetDisplayName(u"Scan list");
  second.ReservedText = u"kept";
  second.SetDefaultValue(u"0");
  source.Append(first);
  source.Append(second);
  const auto image = ImageOf(source);
  EXPECT_EQ(At<std::uint64_t>(image, 8), 2u);
  EXPECT_EQ(source.Count, 2u);

  CRCCapabilities decoded;
  // The return value is the number of bytes consumed, here the whole image.
  EXPECT_EQ(decoded.Deserialize(image.data(), image.size()), image.size());
  ASSERT_EQ(decoded.Items.size(), 2u);
  const CRCCapability& back = decoded.Items.back();
  EXPECT_EQ(decoded.Items.front().Name, u"SCANLIST");
  EXPECT_EQ(decoded.Items.front().DisplayName, u"Scan list");
  EXPECT_EQ(decoded.Items.front().ReservedText, u"kept");
  EXPECT_EQ(decoded.Items.front().DefaultValue, u"0");
  EXPECT_EQ(decoded.Items.front().GetMeta(), nullptr);
  EXPECT_EQ(back.Key, 0x01020304u);
  EXPECT_FALSE(back.IsVisible());
  EXPECT_EQ(back.Name, u"GENREG");
  EXPECT_EQ(back.Value, u"1");
  EXPECT_EQ(back.GroupName, u"Registry");
  // An absent text comes back as absent and not as an empty string.
  EXPECT_FALSE(back.DisplayName.has_value());
  ASSERT_NE(back.GetMeta(), nullptr);
  // The 48 bytes of metadata have no room for this path, so it was read through the stored
  // address. That works because source is still alive.
  EXPECT_EQ(Text(back.GetMeta()->RefPath), u"HKEY_CURRENT_USER\\Software|Level");
  EXPECT_EQ(Text(back.GetMeta()->DependentTag), u"LOG");
}

TEST(CapabilityImage, EmptyCollectionDecodesToNothing) {
  CRCCapabilities empty;
  const auto image = ImageOf(empty);
  EXPECT_EQ(At<std::uint64_t>(image, 8), 0u);
  CRCCapabilities decoded;
  // Decoding an empty collection still consumes its 40-byte header.
  EXPECT_EQ(decoded.Deserialize(image.data(), image.size()), 40u);
  EXPECT_TRUE(decoded.Items.empty());
}

TEST(CapabilityImage, ProviderLayoutAndRoundTrip) {
  CRCProviders providers;
  CRCProvider provider;
  std::u16string_view dll = u"WiFiProvider.dll", name = u"WiFi", display = u"Wireless";
  std::copy(dll.begin(), dll.end(), provider.Dll.begin());
  std::copy(name.begin(), name.end(), provider.Name.begin());
  std::copy(display.begin(), display.end(), provider.DisplayName.begin());
  provider.Key = -3;
  provider.EstimatedReportSize = -200000;
  provider.Capabilities = std::make_unique<CRCCapabilities>();
  provider.Capabilities->Append(Sample());
  providers.InsertFront(provider);
  CRCProvider second;
  second.Key = 8;
  providers.InsertFront(second);

  const auto image = ImageOf(providers);
  // The provider inserted last is serialized first and owns no capabilities, so it takes 3128
  // bytes after the 40-byte collection header, and the other one starts at 3168.
  const std::size_t first = 40 + 3128;  // the provider inserted first stands second
  EXPECT_EQ(At<std::int32_t>(image, 40 + 2576), 8);
  EXPECT_EQ(TextAt(image, first + 8), u"WiFiProvider.dll");
  EXPECT_EQ(TextAt(image, first + 528), u"WiFi");
  EXPECT_EQ(At<std::int32_t>(image, first + 2576), -3);
  EXPECT_EQ(At<std::int64_t>(image, first + 2584), -200000);
  // Nothing above sets this field, so 2000 is what a new provider starts with.
  EXPECT_EQ(At<std::int32_t>(image, first + 2592), 2000);
  EXPECT_EQ(TextAt(image, first + 2596), u"Wireless");
  EXPECT_NE(At<std::uint64_t>(image, first + 3120), 0u);
  // The nested collection begins right behind its provider's 3128 bytes and keeps its count at
  // byte 8, as a collection on its own does.
  EXPECT_EQ(At<std::uint64_t>(image, first + 3128 + 8), 1u);

  CRCProviders decoded;
  EXPECT_EQ(decoded.Deserialize(image.data(), image.size()), image.size());
  ASSERT_EQ(decoded.Items.size(), 2u);
  // The reversal on decoding brings the provider with key -3 back to the front.
  const CRCProvider& back = decoded.Items.front();
  EXPECT_EQ(back.Key, -3);
  EXPECT_EQ(std::u16string(back.Dll.data()), u"WiFiProvider.dll");
  EXPECT_EQ(back.EstimatedReportSize, -200000);
  ASSERT_NE(back.Capabilities, nullptr);
  ASSERT_EQ(back.Capabilities->Items.size(), 1u);
  EXPECT_EQ(back.Capabilities->Items.front().Name, u"GENREG");
  // A provider without capabilities decodes to a null pointer and not to an empty collection.
  EXPECT_EQ(decoded.Items.back().Capabilities, nullptr);
}

// The full image is 40 + 3128 + 40 + 164 = 3372 bytes. The rooms end inside the outer header,
// right after it, one byte into the provider, inside the nested collection header (3168 to 3208)
// and inside the capability's header, and the last is one byte short.
TEST(CapabilityImage, SerializeStopsAtTheRoomLeft) {
  CRCProviders providers;
  CRCProvider provider;
  provider.Capabilities = std::make_unique<CRCCapabilities>();
  provider.Capabilities->Append(Sample());
  providers.InsertFront(provider);
  const auto full = ImageOf(providers);
  for (std::uint64_t room : {0u, 7u, 40u, 41u, 3200u, 3250u, static_cast<unsigned>(full.size() - 1)}) {
    SCOPED_TRACE(room);
    // The 16 spare bytes stay 0xAB unless something is written past the room.
    std::vector<std::uint8_t> buffer(full.size() + 16, 0xAB);
    std::uint64_t remaining = room;
    EXPECT_EQ(providers.Serialize(buffer.data(), remaining), room);
    EXPECT_EQ(remaining, 0u);
    // A short buffer gets an exact prefix of the full image, even when the cut falls within a
    // field.
    EXPECT_TRUE(std::equal(full.begin(), full.begin() + room, buffer.begin()));
    for (std::size_t at = room; at < buffer.size(); ++at) ASSERT_EQ(buffer[at], 0xAB) << at;
  }
}

TEST(CapabilityImage, TruncatedImageDecodesWithoutReadingPast) {
  CRCCapabilities source;
  source.Append(Sample());
  source.Append(Sample());
  const auto image = ImageOf(source);
  // At 40 the header announces two items and no bytes follow, and 85 ends within the first item's
  // header. The count in an image must therefore not be trusted beyond the bytes that are there.
  for (std::size_t size : {std::size_t{0}, std::size_t{12}, std::size_t{40}, std::size_t{85}, image.size() - 1}) {
    SCOPED_TRACE(size);
    std::vector<std::uint8_t> cut(image.begin(), image.begin() + size);  // exact allocation for ASan
    CRCCapabilities decoded;
    EXPECT_LE(decoded.Deserialize(cut.data(), cut.size()), size);
  }
}

// Min and Max travel with a DataType of 2, and RefPath with a Reference of 1 or 2. DataType,
// Reference, HasRange and DependentTag are taken over in each case.
TEST(CapabilityMeta, CopyTakesRangeAndRefPathOnlyWhenTheirKindsSaySo) {
  struct Case {
    std::int32_t dataType, reference;
    bool takesRange, takesRefPath;
  } cases[] = {{2, 1, true, true}, {2, 0, true, false}, {3, 2, false, true}, {0, 3, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.dataType << "/" << c.reference);
    const CRCCapabilityMeta source = Meta(c.dataType, c.reference, u"path", u"tag");
    CRCCapabilityMeta copy(source);
    // A copy starts out empty, so a part that is not carried shows as an empty text or 0.
    EXPECT_EQ(Text(copy.RefPath), c.takesRefPath ? u"path" : u"");
    EXPECT_EQ(copy.Min, c.takesRange ? -4 : 0);
    // The target has values of its own that differ from the source's, so a part that is not
    // carried must show as "own", 1 and 2, and not as cleared.
    const auto own = [] {
      CRCCapabilityMeta meta = Meta(0, 0, u"own", u"mine");
      meta.Min = 1;
      meta.Max = 2;
      return meta;
    };
    CRCCapabilityMeta assigned = own();
    assigned = source;
    // Decoding an image follows the same rules as assigning.
    CRCCapabilityMeta written = Meta(c.dataType, c.reference, u"path", u"tag");
    std::vector<std::uint8_t> image(CRCCapabilityMeta::kImageSize);
    std::uint64_t remaining = image.size();
    EXPECT_EQ(written.Serialize(image.data(), remaining), image.size());
    CRCCapabilityMeta decoded = own();
    EXPECT_EQ(decoded.Deserialize(image.data(), image.size()), image.size());
    for (const CRCCapabilityMeta* target : {&assigned, &decoded}) {
      EXPECT_EQ(target->DataType, c.dataType);
      EXPECT_EQ(target->Reference, c.reference);
      EXPECT_TRUE(target->HasRange);
      EXPECT_EQ(Text(target->DependentTag), u"tag");
      EXPECT_EQ(Text(target->RefPath), c.takesRefPath ? u"path" : u"own");
      EXPECT_EQ(target->Min, c.takesRange ? -4 : 1);
      EXPECT_EQ(target->Max, c.takesRange ? 9 : 2);
    }
  }
}

TEST(Capability, CopiesAreDeepAndLeaveReservedBehind) {
  CRCCapability source = Sample();
  source.Reserved = 77;
  source.ReservedText = u"carried";
  CRCCapability copy(source);
  CRCCapability assigned;
  // Starting from a used target shows that assignment also removes a text the source lacks and
  // replaces the old metadata path.
  assigned.SetDisplayName(u"old");
  assigned.SetMeta(Meta(2, 2, u"x|y|z", u""));
  assigned = source;
  for (CRCCapability* target : {&copy, &assigned}) {
    // Reserved stays behind at 0, while ReservedText is copied like the other texts.
    EXPECT_EQ(target->Reserved, 0u);
    EXPECT_EQ(target->Name, u"GENREG");
    EXPECT_FALSE(target->DisplayName.has_value());
    EXPECT_EQ(target->ReservedText, u"carried");
    EXPECT_FALSE(target->IsVisible());
    ASSERT_NE(target->GetMeta(), nullptr);
    EXPECT_NE(target->GetMeta(), source.GetMeta());
    EXPECT_EQ(Text(target->GetMeta()->RefPath), u"HKEY_CURRENT_USER\\Software|Level");
  }
  // Changes the source after copying; the copy keeps its name and DataType because it shares
  // neither with the source.
  source.SetName(u"other");
  source.GetMeta()->DataType = 9;
  EXPECT_EQ(copy.Name, u"GENREG");
  EXPECT_EQ(copy.GetMeta()->DataType, 3);
}

TEST(Capability, SetMetaCopiesFirstThenAssigns) {
  CRCCapability capability;
  const CRCCapabilityMeta first = Meta(3, 1, u"first", u"");
  capability.SetMeta(first);
  CRCCapabilityMeta* own = capability.GetMeta();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, &first);
  capability.SetMeta(Meta(1, 0, u"second", u"tag"));
  // The second call assigns into the object created by the first, so a pointer from GetMeta stays
  // valid across it.
  EXPECT_EQ(capability.GetMeta(), own);
  EXPECT_EQ(Text(own->RefPath), u"first");  // a Reference of 0 carries no path
  EXPECT_EQ(Text(own->DependentTag), u"tag");
}

TEST(Capability, GettersCopyOnlyWhatFits) {
  CRCCapability capability;
  capability.SetName(u"ABC");
  // The capacity includes the terminator, so "ABC" needs 4. With 3 the getter returns 0 and leaves
  // the buffer alone instead of cutting the text.
  struct Case {
    std::size_t capacity;
    std::size_t result;
    std::u16string buffer;
  } cases[] = {{8, 3, u"ABC"}, {4, 3, u"ABC"}, {3, 0, u"xxxxxxx"}, {0, 0, u"xxxxxxx"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.capacity);
    std::u16string buffer(8, u'x');
    // Ends the fill at seven units, so an untouched buffer reads as seven x.
    buffer[7] = 0;
    EXPECT_EQ(capability.GetName(buffer.data(), c.capacity), c.result);
    EXPECT_EQ(std::u16string(buffer.c_str()), c.buffer);
  }
  std::u16string untouched = u"keep";
  // Unset texts also give 0 and write nothing, not even a terminator, so a caller must not read
  // the buffer after a 0.
  EXPECT_EQ(capability.GetValue(untouched.data(), 5), 0u);
  EXPECT_EQ(capability.GetDisplayName(untouched.data(), 5), 0u);
  EXPECT_EQ(untouched, u"keep");
}

// SetVisible returns the new state, and any non-zero number, negative ones included, counts as
// visible.
TEST(Capability, VisibilityFollowsTheNumber) {
  CRCCapability capability;
  EXPECT_TRUE(capability.IsVisible());
  EXPECT_FALSE(capability.SetVisible(0));
  EXPECT_FALSE(capability.IsVisible());
  EXPECT_TRUE(capability.SetVisible(5));
  EXPECT_TRUE(capability.SetVisible(-1));
}

}  // namespace
}  // namespace wifi
