// velko-device-sim: the Tolvaris read-out device with its memory card, on a
// pseudo-terminal, for trying VELKO's device mode without the hardware.
//
//   velko-device-sim --link /tmp/com2 --paced
//   VELKO_COM2=/tmp/com2 velko

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "sim/device_machine.h"
#include "sim/pty_runner.h"
#include "sim/sim_main_support.h"

namespace {

using velko::sim::AnswerFault;
using velko::sim::AnswerFaultRule;
using velko::sim::DeviceConfig;
using velko::sim::EchoFault;
using velko::sim::machine_time_now;
using velko::sim::RunnerOptions;
using velko::sim::to_number;

// Printed to stdout for --help and after every parse error to stderr; the letters iexcrm named
// here are the same ones parse() checks.
const char* kUsage = R"(usage: velko-device-sim (--link PATH | --device TTY) [options]

The Tolvaris read-out device with its memory card, on a pseudo-terminal.
  --link PATH          create a pty and put a symbolic link to it at PATH
  --device TTY         talk on an existing tty instead (a socat end, a real port)
  --paced              send at the line's real rate (115200 baud: about 11.5
                       bytes per ms) instead of at once
  --printouts N        printouts on the card at the start (default 3)
  --deleted N          older, deleted printouts still on the card (default 2)
  --seed N             seed of the made-up printouts (default 1)
  --recent             date the printouts within the four weeks before now
                       (default: a date from the seed, 2003 to 2009)
  --length N           printout length in bytes (default: as the sections make it)
  --name TEXT          machine name in the printouts (default "SUPER GAME")
  --key CODE           key code stored in the device (default 13572468)
  --options TEXT       option letters stored in the device (default "lES     ")
  --machine-key CODE   key code of the gaming machine "a" reads (default
                       13572468); another one gets card status 37 (M2)
  --card-kib N         card capacity in KiB, 1 to 65535 (default 128): "s002"
                       sends that much, about 11 s for 128 KiB when paced
  --card-status HEX    card status: 00, 5A to FF ready; 01 to 34 class M1 (no
                       usable card: "d", "s002", "l001" do nothing); 35 to 59
                       class M2 (cleared by "w001")
  --card-error HEX     the card error field of "r" (default 00)
  --bad-checksum CMDS  answers to these status commands (letters of iexcrm)
                       carry a checksum one too high
  --no-answer CMDS     these status commands get no answer
  --garbage CMDS       these status commands are answered with random bytes
  --answer-length C=N  the answer to status command C cut or filled up to N
                       characters (for example e=7 or e=11)
  --fault-times N      each fault above spoils only the first N answers
  --no-echo            the attention character is not echoed: no device found
  --noisy-echo         a stray ">" comes before each echo
  --cut-stream N       streams ("d", "s002", "a") break off after N bytes
  --vanish-after S     S seconds after the PC's first byte the device goes silent
  --trigger-on-enter   Enter on stdin: the device reads a gaming machine on its
                       own and stores the printout on its card (also: kill -USR1)
  --save-sent FILE     at exit, write every byte sent to the PC into FILE
  --save-card FILE     at exit, write the card's store file TOLVARI1.TLV into FILE
  --write-card FILE    write the card's store file into FILE now and end (no line
                       needed): a card to import from a card reader
  --verbose            log every byte exchanged to stderr
)";

// The three file names each stay empty when their option is not given, which is how main() tells
// whether to write them.
struct Args {
    DeviceConfig config;
    RunnerOptions runner;
    std::string save_sent, save_card, write_card;
};

// Accepts only when strtoul read something, consumed the whole string, reported no range error and
// gave at most 0xFF; "5A" gives 0x5A, while "1FF" and "5Z" are refused, and a leading "0x" is also
// taken. out is written even on failure.
bool to_hex_byte(const char* s, std::uint8_t& out) {
    char* end = nullptr;
    // Cleared first so that an error left by an earlier call is not taken for this one.
    errno = 0;
    const unsigned long v = std::strtoul(s, &end, 16);
    out = static_cast<std::uint8_t>(v);
    return errno == 0 && end != s && *end == '\0' && v <= 0xFF;
}

// Exits with a message on anything it does not understand.
Args parse(int argc, char** argv) {
    Args a;
    // Applied after the loop, so --fault-times counts for fault options given before it as well as
    // after it.
    int fault_times = 0;
    auto fail = [](const std::string& msg) {
        std::fprintf(stderr, "velko-device-sim: %s\n\n%s", msg.c_str(), kUsage);
        std::exit(2);
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc)
                fail(std::string(arg) + " needs a value");
            return argv[++i];
        };
        auto number = [&]() {
            double d = 0;
            const char* v = value();
            if (!to_number(v, d))
                fail(std::string(arg) + ": not a number: " + v);
            return d;
        };
        auto hex_byte = [&]() {
            std::uint8_t b = 0;
            const char* v = value();
            if (!to_hex_byte(v, b))
                fail(std::string(arg) + ": not a hex byte: " + v);
            return b;
        };
        // Adds one rule per letter, with its last two values zero; "--no-answer ex" adds two
        // silence rules, for e and for x. A letter outside iexcrm fails the whole option, and
        // repeated letters give repeated rules.
        auto status_commands = [&](AnswerFault fault) {
            const std::string letters = value();
            for (char c : letters) {
                if (std::string_view("iexcrm").find(c) == std::string_view::npos)
                    fail(std::string(arg) + ": status commands are i, e, x, c, r and m");
                a.config.faults.answers.push_back({c, fault, 0, 0});
            }
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (arg == "--link") {
            a.runner.link = value();
        } else if (arg == "--device") {
            a.runner.device = value();
        } else if (arg == "--paced") {
            a.config.paced = true;
        } else if (arg == "--printouts") {
            a.config.printouts = static_cast<int>(number());
        } else if (arg == "--deleted") {
            a.config.deleted_printouts = static_cast<int>(number());
        } else if (arg == "--seed") {
            a.config.printout.seed = static_cast<std::uint32_t>(number());
        } else if (arg == "--recent") {
            a.config.printout.latest = machine_time_now();
        } else if (arg == "--length") {
            a.config.printout.length = static_cast<std::size_t>(number());
        } else if (arg == "--name") {
            a.config.printout.machine_name = value();
        } else if (arg == "--key") {
            a.config.key_code = value();
        } else if (arg == "--options") {
            a.config.options = value();
        } else if (arg == "--machine-key") {
            a.config.machine_key_code = value();
        } else if (arg == "--card-kib") {
            // Checked as a double before the 16-bit cast, so 65535 still fits and 1.5 becomes 1.
            const double kib = number();
            if (kib < 1 || kib > 65535)
                fail("--card-kib: 1 to 65535");
            a.config.card.cluster_blocks = 4;  // clusters of 1 KiB
            // With 1 KiB clusters the cluster count is the KiB given: --card-kib 128 gives 128
            // clusters.
            a.config.card.clusters = static_cast<std::uint16_t>(kib);
        } else if (arg == "--card-status") {
            // Any value from 00 to FF is taken; what each range means is left to the device
            // machine, as the usage text lists.
            a.config.card_status = hex_byte();
        } else if (arg == "--card-error") {
            a.config.card_error = hex_byte();
        } else if (arg == "--bad-checksum") {
            status_commands(AnswerFault::wrong_checksum);
        } else if (arg == "--no-answer") {
            status_commands(AnswerFault::silence);
        } else if (arg == "--garbage") {
            status_commands(AnswerFault::garbage);
        } else if (arg == "--answer-length") {
            // The form is a status letter, "=" and a number: "e=7" adds a length rule for e with
            // 7, while "e=" fails the size check and "q=7" fails the letter check.
            const std::string v = value();
            double n = 0;
            if (v.size() < 3 || v[1] != '=' ||
                std::string_view("iexcrm").find(v[0]) == std::string_view::npos ||
                !to_number(v.c_str() + 2, n))
                fail("--answer-length: a status command, \"=\" and a length, e.g. e=7");
            a.config.faults.answers.push_back(
                {v[0], AnswerFault::length, static_cast<std::size_t>(n), 0});
        } else if (arg == "--fault-times") {
            // Only the last --fault-times counts, since each one overwrites this value.
            fault_times = static_cast<int>(number());
        } else if (arg == "--no-echo") {
            a.config.faults.echo = EchoFault::silent;
        } else if (arg == "--noisy-echo") {
            a.config.faults.echo = EchoFault::noisy;
        } else if (arg == "--cut-stream") {
            a.config.faults.cut_stream_after = static_cast<std::size_t>(number());
        } else if (arg == "--vanish-after") {
            // Seconds to milliseconds, counted from the PC's first byte: 2.5 gives 2500.
            a.config.faults.vanish_after_ms = static_cast<std::int64_t>(number() * 1000);
        } else if (arg == "--trigger-on-enter") {
            a.runner.trigger_on_enter = true;
        } else if (arg == "--save-sent") {
            a.save_sent = value();
        } else if (arg == "--save-card") {
            a.save_card = value();
        } else if (arg == "--write-card") {
            a.write_card = value();
        } else if (arg == "--verbose" || arg == "-v") {
            a.runner.verbose = true;
        } else {
            fail("unknown option " + std::string(arg));
        }
    }
    // --write-card needs no line, so only without it must exactly one of --link and --device be
    // given.
    if (a.write_card.empty() && a.runner.link.empty() == a.runner.device.empty())
        fail("give either --link or --device");
    // Every answer rule gets the same count: the last --fault-times given, or 0 when there was
    // none.
    for (AnswerFaultRule& r : a.config.faults.answers) r.times = fault_times;
    return a;
}

// Every result file goes through write_result_file under this program's name, so its messages
// carry the same prefix as the rest.
bool write_file(const std::string& path, const std::string& bytes) {
    return velko::sim::write_result_file("velko-device-sim", path, bytes);
}

}  // namespace

int main(int argc, char** argv) {
    Args args = parse(argc, argv);
    velko::sim::DeviceMachine machine(args.config);
    if (!args.write_card.empty())
        return write_file(args.write_card, machine.store().card_file()) ? 0 : 1;
    velko::sim::PtyRunner runner(machine, args.runner);
    velko::sim::install_stop_and_print_signals(runner);

    std::string error;
    if (!runner.open(&error)) {
        std::fprintf(stderr, "velko-device-sim: %s\n", error.c_str());
        return 1;
    }
    // Capacity is divided by 1024 in whole numbers for the KiB shown.
    std::fprintf(stderr,
                 "velko-device-sim: Tolvaris on %s%s, 115200 baud%s, %zu printout(s) on a "
                 "card of %zu KiB, key code %s\n",
                 runner.tty_path().c_str(), velko::sim::link_note(args.runner.link).c_str(),
                 args.config.paced ? " (paced)" : "", machine.store().printouts().size(),
                 machine.capacity() / 1024, machine.key_code().c_str());
    runner.run();
    runner.close();

    // Each write is placed before "&& written", so a failure of the first never skips the second,
    // and any failure is kept and gives exit code 1.
    bool written = true;
    if (!args.save_sent.empty())
        written = write_file(args.save_sent, machine.sent()) && written;
    if (!args.save_card.empty())
        written = write_file(args.save_card, machine.store().card_file()) && written;
    // Printed whatever the writes gave, before the exit code reports them.
    std::fprintf(
        stderr, "velko-device-sim: %zu command(s), %d printout(s) sent, %d stream(s) stopped\n",
        machine.commands().size(), machine.printouts_finished(), machine.streams_stopped());
    return written ? 0 : 1;
}
