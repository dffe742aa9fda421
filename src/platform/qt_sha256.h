#pragma once
// SHA-256 from Qt's QCryptographicHash.
#include "platform/sha256.h"

namespace velko {

class QtFingerprints final : public Fingerprints {
  public:
    std::unique_ptr<Sha256> sha256() const override;
};

}  // namespace velko
