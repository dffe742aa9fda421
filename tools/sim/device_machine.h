#pragma once
// The Tolvaris, a portable read-out device with a memory card, as the PC sees
// it on the serial line (115200 baud, 8N1, one byte per character in
// Windows-1252). A pure state machine on bytes and milliseconds, like the
// adapter: the caller hands in what the PC wrote and collects what the device
// sends once it is due.
//
//  "ä" (0xE4)   echoed at once; "ß" (0xDF) drops whatever the device was
//               doing or sending and a half-typed command.
//  text CR      a command. The PC types one character at a time; a command
//               left unfinished for a second is forgotten.
//  "S"          as the first character of a command: stops a stream at once,
//               with or without CR.
//  answers      "i", "e", "x", "c", "r", "m": fixed layouts (device_answers.h).
//  settings     "I", "J" + 3 and "K0" + 2: the key code; "L", "M" + 3 and
//               "N0" + 2: the option letters; "A0", "B0", "C0", "D0" + 2 hex
//               digits: base settings. No answer.
//  "d"          the store file's stream; "s002" the whole card; "a" reads the
//               gaming machine and forwards its printout as plain text + EOT.
//  "l001"       the printouts are deleted (they stay on the card for "s002").
//  "w001"       the PC saw a bad answer or an error: a card error of class M2
//               is acknowledged and the status goes back to "00". No answer.
//  unknown      no answer; counted in the field "58" of "x".
// While a stream runs, the device hears only "S", "ä" and "ß". A card status
// of class M1 (01-34 hex) means no usable card: "d", "s002" and "l001" then do
// nothing.
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "sim/device_answers.h"
#include "sim/device_store.h"
#include "sim/line_machine.h"
#include "sim/printout_generator.h"

namespace velko::sim {

constexpr int kDeviceBaud = 115200;

enum class AnswerFault {
    wrong_checksum,  // the checksum one too high ("i" has none: unchanged)
    silence,         // no answer at all
    garbage,         // as many printable bytes as the answer, at random
    length,          // cut or filled up with "0" to `length` characters
};

struct AnswerFaultRule {
    char command = 'c';  // i, e, x, c, r or m
    AnswerFault fault = AnswerFault::wrong_checksum;
    std::size_t length = 0;  // for AnswerFault::length
    int times = 0;           // answers it spoils, then they are right again; 0 = all
};

enum class EchoFault {
    none,
    silent,  // "ä" is not echoed: the device seems not to be there
    noisy,   // a stray ">" comes before the echo
};

struct DeviceFaults {
    std::vector<AnswerFaultRule> answers;
    EchoFault echo = EchoFault::none;
    std::size_t cut_stream_after = 0;  // a stream breaks off after this many bytes; 0 = never
    std::optional<std::int64_t>
        vanish_after_ms;  // silent for good, this long after the PC's first byte
};

struct DeviceConfig {
    bool paced = false;  // at the line's rate (10 bits a character) instead of at once
    std::int64_t answer_delay_ms = 10;     // from CR to the first byte of an answer
    std::int64_t readout_delay_ms = 1500;  // "a": talking to the gaming machine first
    std::string version = "TOLVARIS V2.14";
    std::string key_code = "13572468";
    std::string options = "lES     ";
    std::uint8_t setting_a = 0x7E, setting_b = 0x30, setting_c = 0x90;
    std::optional<std::uint8_t> setting_d = 0x01;  // without it "e" has 8 characters
    std::uint8_t card_status = 0x00;
    std::uint8_t card_error = 0x00;
    std::array<std::uint8_t, 60> error_counts{};  // reported by "x", fields "00" to "59"
    int battery_percent = 87;
    CardIdentity card;
    int printouts = 3;          // on the card at the start
    int deleted_printouts = 2;  // older ones, deleted but still on the card
    int earlier_readouts = 40;  // read-outs before those, long overwritten
    // The gaming machine "a" reads. A key code the machine does not take gets
    // no printout and card status 37 (hex, class M2).
    std::string machine_key_code = "13572468";
    PrintoutRecipe printout;  // the first printout; later ones get the next seed and number
    std::uint32_t garbage_seed = 1;
    DeviceFaults faults;
};

class DeviceMachine : public LineMachine {
  public:
    explicit DeviceMachine(DeviceConfig config = {});

    // ---- the line
    void on_bytes_from_pc(std::string_view bytes, std::int64_t now_ms) override;
    std::string take_output_due(std::int64_t now_ms) override;
    std::optional<std::int64_t> next_event_ms() const override;
    int line_speed() const override { return kDeviceBaud; }
    bool paced() const override { return config_.paced; }

    // ---- the technician's hands
    // Reads a gaming machine with the device alone: the printout goes on the card.
    void trigger_printout(std::int64_t now_ms) override;
    void replug(std::int64_t) override {}  // the device has no plug-in of its own
    // Battery out or cable off: nothing more is sent, nothing heard.
    void vanish();
    void set_card_status(std::uint8_t code) { status_ = code; }

    // ---- for tests and the log
    bool busy() const override;
    int printouts_finished() const override { return printouts_finished_; }
    const std::string& sent() const { return sent_; }  // everything released so far
    void clear_sent() { sent_.clear(); }
    const CardStore& store() const { return store_; }
    const std::string& key_code() const { return key_code_; }
    const std::string& options() const { return options_; }
    std::uint8_t setting(char which) const;  // 'A' to 'D'
    std::uint8_t card_status() const { return status_; }
    std::size_t capacity() const { return config_.card.capacity(); }
    const std::vector<std::string>& commands() const { return commands_; }  // as received
    int streams_stopped() const { return streams_stopped_; }
    bool vanished() const { return vanished_; }
    const Printout& last_printout() const { return last_; }
    const DeviceConfig& config() const { return config_; }

    // What the status commands report now.
    DeviceStatus status() const;

  private:
    struct Segment {
        std::string bytes;
        std::int64_t start_us = 0;
        std::size_t taken = 0;
        bool stream = false;
        int printouts = 0;  // in a stream that goes out whole
    };

    void on_byte(char c, std::int64_t now);
    void on_command(const std::string& command, std::int64_t now);
    bool apply_setting(const std::string& command);
    void answer(const std::string& command, std::int64_t now);
    std::string spoiled(char command, std::string answer);
    void start_stream(std::string bytes, int printouts, std::int64_t at, const std::string& what);
    void start_readout(std::int64_t now);
    void finish_readout(std::int64_t now);
    void stop_streams(std::int64_t now);
    void drop_output();
    void queue(std::string bytes, std::int64_t at_ms, bool stream, int printouts = 0);
    std::int64_t byte_out_us(const Segment& s, std::size_t n) const;
    std::int64_t end_us(const Segment& s) const { return byte_out_us(s, s.bytes.size()); }
    std::size_t due_count(const Segment& s, std::int64_t now) const;
    void release(std::int64_t now, std::string& out);
    Printout next_printout(bool for_card);
    void count_error(std::size_t field);

    DeviceConfig config_;
    CardStore store_;
    std::string key_code_, options_;
    std::uint8_t settings_[4];
    bool has_d_;
    std::uint8_t status_;
    std::array<std::uint8_t, 60> error_counts_;
    std::vector<int> fault_left_;  // per rule of config_.faults.answers
    std::mt19937 garbage_;

    std::deque<Segment> queue_;
    std::int64_t line_free_us_ = 0;
    std::string command_;
    std::int64_t last_char_ms_ = 0;
    std::optional<std::int64_t> readout_at_;  // "a": when the machine's printout is in
    std::optional<std::int64_t> vanish_at_;
    bool vanished_ = false;
    std::string sent_;
    std::vector<std::string> commands_;
    Printout last_;
    int generated_ = 0;
    int printouts_finished_ = 0;
    int streams_stopped_ = 0;
};

}  // namespace velko::sim
