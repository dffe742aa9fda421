/*
 * Decides whether the device's store or a memory card may be emptied, and says what would be lost.
 * A card's store file is read and split into printouts off the window's thread, and each printout
 * text becomes a SHA-256 fingerprint. The completion then asks `holder` for each fingerprint and
 * counts those no archive file holds. For the device, the guard remembers only the latest complete
 * download and the connection it came in on, and compares the device's current count with it. The
 * shared `alive_` flag lets a card check that finishes after the guard is destroyed do nothing.
 */
#include "device/clear_guard.h"

#include <utility>

#include "device/device_streams.h"
#include "device/stream_storing.h"
#include "platform/file_io.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

}  // namespace

// A missing file leaves found false. An unreadable file sets readable false and gives no
// fingerprints. A card marked as having no printouts, or with no data, comes back found and
// readable with an empty list, which counts as nothing missing.
CardCheck read_card_printouts(const fs::path& card_file, const Fingerprints& fingerprints) {
    CardCheck c;
    std::error_code ec;
    // With the error_code overload, an error while checking yields false, so it reads as no file
    // instead of throwing.
    c.found = fs::exists(card_file, ec);
    if (!c.found)
        return c;
    const auto bytes = read_whole_file(card_file);
    if (!bytes) {
        c.readable = false;
        return c;
    }
    const CardFile card = read_card_file(*bytes);
    if (card.no_printouts || card.data.empty())
        return c;
    // Every stream kind other than a readout is split as a download.
    const StreamKind kind =
        card.kind == StreamKind::readout ? StreamKind::readout : StreamKind::download;
    // One fingerprint per printout, in stream order. Identical printouts keep one entry each, so
    // each is also counted once as missing.
    split_device_stream(card.data, kind, [&](std::string_view printout) {
        c.text_shas.push_back(fingerprints.sha256_hex(printout));
    });
    return c;
}

ClearGuard::ClearGuard(Parts parts) : p_(std::move(parts)) {}

// The flag drops first, so a card check that completes after this point returns before it touches
// the guard or calls its `done`.
ClearGuard::~ClearGuard() {
    *alive_ = false;
    p_.clock.finish_off_thread();
}

// A running store is named first; otherwise the unsaved count decides. Absent hooks count as
// nothing in the way. With 2 unsaved printouts the plural wording ("sind") is chosen.
std::string ClearGuard::refusal(const std::string& what) const {
    if (p_.storing && p_.storing())
        return what +
               " geht erst, wenn VELKO die Ausdrucke fertig gespeichert hat, die es "
               "gerade speichert.";
    const std::size_t n = p_.unsaved ? p_.unsaved() : 0;
    if (n > 0)
        return what + " geht nicht, solange " + german_count(n) +
               (n == 1 ? " empfangener Ausdruck" : " empfangene Ausdrucke") +
               " noch nicht gespeichert " + (n == 1 ? "ist" : "sind") +
               " (siehe unter der Dateiliste): sonst w\xE4re er vielleicht nirgends mehr. "
               "Sorgen Sie daf\xFCr, dass der Ordner wieder beschreibbar ist, oder speichern "
               "Sie die Ausdrucke beim Beenden an einem anderen Ort.";
    return {};
}

// Only the latest complete download is remembered: a new one replaces the connection, count and
// fingerprints of the one before.
void ClearGuard::download_complete(std::uint64_t connection, long long reported,
                                   std::vector<std::string> text_shas) {
    download_connection_ = connection;
    download_count_ = reported;
    download_shas_ = std::move(text_shas);
}

ClearGuard::DeviceVerdict ClearGuard::device_verdict(std::uint64_t connection,
                                                     long long reported_now) const {
    DeviceVerdict v;
    v.reported = reported_now;
    // A connected device that reports no printouts has nothing to lose.
    v.known = connection != 0 && (download_connection_ == connection || reported_now == 0);
    // When the verdict is known only because the device now reports zero, there is nothing to
    // compare. Missing stays 0, and the fingerprints of an older connection's download are not
    // handed on. Connection 0 never counts as known.
    if (v.known && download_connection_ != connection)
        return v;
    if (!v.known)
        return v;
    v.text_shas = download_shas_;
    // Example: a download during connection 3 stored 10 printouts, one of whose texts no archive
    // file holds, and the device now reports 12, so missing is 1 + 2 = 3. A lower count now adds
    // nothing. Without a holder hook, every fingerprint counts as missing.
    for (const std::string& sha : download_shas_)
        if (!p_.holder || p_.holder(sha).empty())
            ++v.missing;
    // Printouts the device took since the download are not in the archive.
    if (reported_now > download_count_)
        v.missing += reported_now - download_count_;
    return v;
}

// The result lives in a shared CardCheck, so the reading step and the completion see the same
// object. Reading and fingerprinting run off the window's thread; `holder` is asked only in the
// completion.
void ClearGuard::check_card(const fs::path& card_file, std::function<void(CardCheck)> done) {
    auto result = std::make_shared<CardCheck>();
    p_.clock.run_off_thread(
        [result, card_file, &fingerprints = p_.fingerprints] {
            *result = read_card_printouts(card_file, fingerprints);
        },
        [this, alive = alive_, result, done = std::move(done)] {
            // The guard is gone, so `done` is not called at all.
            if (!*alive)
                return;
            for (const std::string& sha : result->text_shas)
                if (!p_.holder || p_.holder(sha).empty())
                    ++result->missing;
            done(std::move(*result));
        });
}

// An unknown verdict is reported first. A missing count is given only when a complete download of
// this connection backs it; the text is empty when nothing is missing.
std::string device_clear_warning(const ClearGuard::DeviceVerdict& v) {
    if (!v.known)
        return "Seit der Tolvaris verbunden ist, hat VELKO keine vollst\xE4ndige Auslesung "
               "seiner Ausdrucke gespeichert: ob sie im Archiv sind, ist nicht bekannt. Lesen "
               "Sie sie zuerst mit \x84"
               "Ausdrucke vom Tolvaris auslesen\x93 aus.";
    if (v.missing > 0)
        return "Von den " + german_count(static_cast<std::size_t>(v.reported)) +
               " Ausdrucken, die der Tolvaris meldet, " +
               (v.missing == 1 ? std::string("ist 1 nicht im Archiv.")
                               : "sind " + german_count(static_cast<std::size_t>(v.missing)) +
                                     " nicht im Archiv.");
    return {};
}

// Journal notes use plain digits, unlike the German number words of the warnings.
std::string device_clear_note(const ClearGuard::DeviceVerdict& v) {
    if (!v.known)
        return "ob sie im Archiv waren, ist nicht bekannt (keine vollst\xE4ndige Auslesung "
               "seit der Verbindung)";
    if (v.missing == 0)
        return "alle im Archiv";
    return std::to_string(v.missing) + " nicht im Archiv";
}

// A card without a store file, or with an unreadable one, is noted as such before any count.
std::string card_clear_note(const CardCheck& c) {
    if (!c.found)
        return "keine Datei auf der Karte";
    if (!c.readable)
        return "die Datei auf der Karte war nicht lesbar; ob ihre Ausdrucke im Archiv waren, "
               "ist nicht bekannt";
    if (c.missing == 0)
        return "alle im Archiv";
    return std::to_string(c.missing) + " nicht im Archiv";
}

}  // namespace velko
