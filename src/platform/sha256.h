#pragma once
// SHA-256 fingerprints of stored printouts and of the archive journal's
// entries. The code that needs them is handed an implementation: the
// system's own (system_fingerprints.h), never a hand-written one.
#include <memory>
#include <string>
#include <string_view>

namespace velko {

class Sha256 {
  public:
    virtual ~Sha256() = default;
    virtual void add(std::string_view bytes) = 0;
    // The fingerprint of everything added so far, as 64 lower-case hex
    // digits; the next add() starts a new one.
    virtual std::string hex() = 0;
};

class Fingerprints {
  public:
    virtual ~Fingerprints() = default;
    // A new running fingerprint; each may be used on its own thread.
    virtual std::unique_ptr<Sha256> sha256() const = 0;

    std::string sha256_hex(std::string_view bytes) const {
        auto h = sha256();
        h->add(bytes);
        return h->hex();
    }
};

}  // namespace velko
