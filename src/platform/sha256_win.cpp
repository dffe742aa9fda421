// clang-format off
#include <windows.h>
#include <bcrypt.h>
// clang-format on

#include <algorithm>

#include "platform/system_fingerprints.h"

namespace velko {
namespace {

// SystemFingerprints stores the provider as void*; this turns it back into the BCrypt handle type.
BCRYPT_ALG_HANDLE algorithm(void* p) {
    return static_cast<BCRYPT_ALG_HANDLE>(p);
}

// A hash object of the provider, made anew after each result. Should Windows
// ever refuse one, the fingerprint is empty: the journal's reader then names
// the entry as damaged, nothing stops.
class BCryptSha256 final : public Sha256 {
  public:
    // The hash object is made at once. With a null provider, hash_ stays null, so add does nothing
    // and hex returns an empty string.
    explicit BCryptSha256(BCRYPT_ALG_HANDLE provider) : provider_(provider) { begin(); }
    ~BCryptSha256() override {
        if (hash_)
            BCryptDestroyHash(hash_);
    }
    BCryptSha256(const BCryptSha256&) = delete;
    BCryptSha256& operator=(const BCryptSha256&) = delete;

    void add(std::string_view bytes) override {
        while (hash_ && !bytes.empty()) {
            // The length parameter is a ULONG, so input goes in pieces of at most 1 << 30 bytes; 3
            // GiB, for example, takes three calls.
            const ULONG chunk = static_cast<ULONG>(std::min<std::size_t>(bytes.size(), 1u << 30));
            BCryptHashData(hash_, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())), chunk,
                           0);
            bytes.remove_prefix(chunk);
        }
    }

    std::string hex() override {
        // SHA-256's digest is 32 bytes, which become 64 hex digits.
        unsigned char digest[32];
        const bool done =
            hash_ && BCRYPT_SUCCESS(BCryptFinishHash(hash_, digest, sizeof digest, 0));
        // The finished object is destroyed and a new one begun before any return, even after a
        // failure, so the next add() feeds a fresh fingerprint whenever a new object could be
        // made.
        if (hash_)
            BCryptDestroyHash(hash_);
        hash_ = nullptr;
        begin();
        if (!done)
            return {};
        static constexpr char digits[] = "0123456789abcdef";
        std::string out;
        out.reserve(64);
        for (unsigned char c : digest) {
            out += digits[c >> 4];
            out += digits[c & 0x0F];
        }
        return out;
    }

  private:
    void begin() {
        // hash_ is set to null on any failure, because add and hex test it for null.
        if (!provider_ ||
            !BCRYPT_SUCCESS(BCryptCreateHash(provider_, &hash_, nullptr, 0, nullptr, 0, 0)))
            hash_ = nullptr;
    }

    BCRYPT_ALG_HANDLE provider_;
    BCRYPT_HASH_HANDLE hash_ = nullptr;
};

}  // namespace

// If the provider cannot be opened, provider_ stays null, and every hash object made from it
// yields empty fingerprints.
SystemFingerprints::SystemFingerprints() {
    BCRYPT_ALG_HANDLE h = nullptr;
    if (BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&h, BCRYPT_SHA256_ALGORITHM, nullptr, 0)))
        provider_ = h;
}

SystemFingerprints::~SystemFingerprints() {
    if (provider_)
        BCryptCloseAlgorithmProvider(algorithm(provider_), 0);
}

// Each call makes its own hash object from the one shared provider.
std::unique_ptr<Sha256> SystemFingerprints::sha256() const {
    return std::make_unique<BCryptSha256>(algorithm(provider_));
}

}  // namespace velko
