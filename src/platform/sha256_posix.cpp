/*
 * Computes SHA-256 through OpenSSL's EVP digest calls. Each object owns one context, prepared for
 * SHA-256 in the constructor, fed by add, then finished and prepared again by hex, so one object
 * yields fingerprint after fingerprint. A context that could not be made or prepared stays null;
 * add then does nothing and hex returns an empty string.
 */
#include <openssl/evp.h>

#include "platform/system_fingerprints.h"

namespace velko {
namespace {

// Should libcrypto ever refuse (out of memory), the fingerprint is empty:
// the journal's reader then names the entry as damaged, nothing stops.
class OpenSslSha256 final : public Sha256 {
  public:
    OpenSslSha256() : ctx_(EVP_MD_CTX_new()) {
        if (ctx_ && EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr) != 1) {
            EVP_MD_CTX_free(ctx_);
            ctx_ = nullptr;
        }
    }
    ~OpenSslSha256() override { EVP_MD_CTX_free(ctx_); }
    OpenSslSha256(const OpenSslSha256&) = delete;
    OpenSslSha256& operator=(const OpenSslSha256&) = delete;

    void add(std::string_view bytes) override {
        if (ctx_)
            EVP_DigestUpdate(ctx_, bytes.data(), bytes.size());
    }

    std::string hex() override {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        // The context is set up again straight after the final step so the next add() starts a new
        // fingerprint. If either step fails, the result is empty.
        if (!ctx_ || EVP_DigestFinal_ex(ctx_, digest, &n) != 1 ||
            EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr) != 1)
            return {};
        static constexpr char digits[] = "0123456789abcdef";
        std::string out;
        out.reserve(2 * n);
        for (unsigned int i = 0; i < n; ++i) {
            // The high nibble comes first, so a byte of 0xA3 becomes "a3".
            out += digits[digest[i] >> 4];
            out += digits[digest[i] & 0x0F];
        }
        return out;
    }

  private:
    EVP_MD_CTX* ctx_;
};

}  // namespace

SystemFingerprints::SystemFingerprints() = default;
SystemFingerprints::~SystemFingerprints() = default;

std::unique_ptr<Sha256> SystemFingerprints::sha256() const {
    return std::make_unique<OpenSslSha256>();
}

}  // namespace velko
