/*
 * Adapts Qt's QCryptographicHash to the Sha256 interface, and QtFingerprints hands each caller a
 * fresh instance of its own.
 */
#include "platform/qt_sha256.h"

#include <QByteArrayView>
#include <QCryptographicHash>

namespace velko {
namespace {

class QtSha256 final : public Sha256 {
  public:
    void add(std::string_view bytes) override {
        hash_.addData(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
    std::string hex() override {
        const QByteArray digest = hash_.result().toHex();
        // The reset right after result() makes the next add() begin a new fingerprint.
        hash_.reset();
        return digest.toStdString();
    }

  private:
    QCryptographicHash hash_{QCryptographicHash::Sha256};
};

}  // namespace

std::unique_ptr<Sha256> QtFingerprints::sha256() const {
    return std::make_unique<QtSha256>();
}

}  // namespace velko
