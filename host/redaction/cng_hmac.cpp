#include "host/redaction/cng_hmac.h"

#include <windows.h>
#include <bcrypt.h>

#include <fstream>
#include <iterator>

#include "base/utf8_text.h"
#include "host/common/host_error.h"

namespace ulhost {
namespace {

constexpr std::size_t kRandomKeyBytes = 32;
constexpr std::size_t kShortestKeyFile = 16;

// A hash object's memory holds what the key makes of the hash: wiped when
// it goes, after the object (declared first, it outlives the handle).
struct WipedObject {
  std::vector<UCHAR> bytes;
  ~WipedObject() {
    if (!bytes.empty()) SecureZeroMemory(bytes.data(), bytes.size());
  }
};

}  // namespace

void CngAlgorithmTraits::Close(Handle algorithm) { BCryptCloseAlgorithmProvider(algorithm, 0); }
void CngHashTraits::Close(Handle hash) { BCryptDestroyHash(hash); }

CngHmac::CngHmac(std::vector<std::uint8_t> key) : key_(std::move(key)) {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr,
                                                  BCRYPT_ALG_HANDLE_HMAC_FLAG))) {
    SecureZeroMemory(key_.data(), key_.size());
    throw Failure("the system's CNG offers no HMAC-SHA-256 for the redaction");
  }
  algorithm_.reset(algorithm);
  DWORD length = 0;
  ULONG got = 0;
  bool made = BCRYPT_SUCCESS(BCryptGetProperty(algorithm, BCRYPT_OBJECT_LENGTH, reinterpret_cast<PUCHAR>(&length),
                                               sizeof length, &got, 0));
  BCRYPT_HASH_HANDLE keyed = nullptr;
  if (made) {
    keyedObject_.resize(length);
    made = BCRYPT_SUCCESS(BCryptCreateHash(algorithm, &keyed, keyedObject_.data(), length, key_.data(),
                                           static_cast<ULONG>(key_.size()), 0));
  }
  if (!made) {
    // A failed create may have begun on the key's state.
    if (!keyedObject_.empty()) SecureZeroMemory(keyedObject_.data(), keyedObject_.size());
    SecureZeroMemory(key_.data(), key_.size());
    throw Failure("the system's CNG cannot hash for the redaction");
  }
  keyed_.reset(keyed);
}

CngHmac::~CngHmac() {
  keyed_.reset();
  if (!keyedObject_.empty()) SecureZeroMemory(keyedObject_.data(), keyedObject_.size());
  if (!key_.empty()) SecureZeroMemory(key_.data(), key_.size());
}

// The random number provider opened by name: Windows Vista knows no
// system-preferred one.
CngHmac CngHmac::WithRandomKey() {
  std::vector<std::uint8_t> key(kRandomKeyBytes);
  BCRYPT_ALG_HANDLE raw = nullptr;
  if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&raw, BCRYPT_RNG_ALGORITHM, nullptr, 0))) {
    throw Failure("the system's CNG gives no random key for the redaction");
  }
  const wifi::UniqueHandle<CngAlgorithmTraits> random(raw);
  if (!BCRYPT_SUCCESS(BCryptGenRandom(raw, key.data(), static_cast<ULONG>(key.size()), 0))) {
    throw Failure("the system's CNG gives no random key for the redaction");
  }
  return CngHmac(std::move(key));
}

CngHmac CngHmac::WithKeyFile(const std::filesystem::path& file) {
  const std::string shown = wifi::Utf16ToUtf8(file.u16string());
  std::ifstream in(file, std::ios::binary);
  if (!in) throw UsageError("cannot read the redaction key " + shown);
  std::vector<std::uint8_t> key((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw UsageError("cannot read the redaction key " + shown);
  if (key.size() < kShortestKeyFile) {
    SecureZeroMemory(key.data(), key.size());
    throw UsageError("the redaction key " + shown + " is shorter than " + std::to_string(kShortestKeyFile) + " bytes");
  }
  return CngHmac(std::move(key));
}

std::array<std::uint8_t, 32> CngHmac::operator()(std::string_view message) const {
  std::array<std::uint8_t, 32> digest{};
  WipedObject object{std::vector<UCHAR>(keyedObject_.size())};
  BCRYPT_HASH_HANDLE raw = nullptr;
  if (!BCRYPT_SUCCESS(BCryptDuplicateHash(keyed_.get(), &raw, object.bytes.data(),
                                          static_cast<ULONG>(object.bytes.size()), 0))) {
    throw Failure("the system's CNG cannot hash for the redaction");
  }
  const wifi::UniqueHandle<CngHashTraits> hash(raw);
  if (!BCRYPT_SUCCESS(BCryptHashData(raw, reinterpret_cast<PUCHAR>(const_cast<char*>(message.data())),
                                     static_cast<ULONG>(message.size()), 0)) ||
      !BCRYPT_SUCCESS(BCryptFinishHash(raw, digest.data(), static_cast<ULONG>(digest.size()), 0))) {
    throw Failure("the system's CNG cannot hash for the redaction");
  }
  return digest;
}

}  // namespace ulhost
