#pragma once
// The system's own well-kept SHA-256: OpenSSL's libcrypto on Linux (Debian's
// libssl3), the Windows Cryptography API (BCrypt) on Windows. Both use the
// processor's SHA instructions where it has them, which makes checking an
// archive of 100,000 printouts take about as long as reading it; Qt 6.4's
// QCryptographicHash computes in plain C at a tenth of that speed.
#include "platform/sha256.h"

namespace velko {

class SystemFingerprints final : public Fingerprints {
  public:
    SystemFingerprints();
    ~SystemFingerprints() override;
    SystemFingerprints(const SystemFingerprints&) = delete;
    SystemFingerprints& operator=(const SystemFingerprints&) = delete;

    std::unique_ptr<Sha256> sha256() const override;

  private:
    [[maybe_unused]] void* provider_ = nullptr;  // Windows: the algorithm's handle
};

}  // namespace velko
