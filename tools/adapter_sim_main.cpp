// velko-adapter-sim: a read-out adapter with a gaming machine behind it, on a
// pseudo-terminal, for trying VELKO without the hardware.
//
//   velko-adapter-sim --link /tmp/com1 --paced --plug-in-every 60
//   VELKO_COM1=/tmp/com1 velko

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "sim/adapter_machine.h"
#include "sim/pty_runner.h"
#include "sim/sim_main_support.h"

namespace {

using velko::sim::AdapterConfig;
using velko::sim::machine_time_now;
using velko::sim::MarkerForm;
using velko::sim::RunnerOptions;
using velko::sim::to_number;

// Printed to stdout for --help and after every parse error to stderr, so each option listed here
// should have its branch in parse().
const char* kUsage = R"(usage: velko-adapter-sim (--link PATH | --device TTY) [options]

A read-out adapter with a gaming machine behind it, on a pseudo-terminal.
  --link PATH          create a pty and put a symbolic link to it at PATH
  --device TTY         talk on an existing tty instead (a socat end, a real port)
  --speed N            9600 (key-code command, default), 4800 (dialog with echo
                       and acknowledged transfer) or 110 (prints unasked)
  --key CODE           the machine's key code (default 13572468)
  --paced              send at the line's real rate (10 bits per character)
  --plug-in-every S    plug the adapter in every S seconds while a program has
                       the line open; it then sends a printout by itself
  --plug-in-after S    the first plug-in S seconds after the line was opened
                       (default: the same as --plug-in-every)
  --once               exit after one printout
  --length N           printout length in bytes (default: as the sections make it)
  --seed N             seed of the made-up printouts (default 1)
  --recent             date the printouts within the four weeks before now
                       (default: a date from the seed, 2003 to 2009)
  --name TEXT          machine name in the printout (default "SUPER GAME")
  --crlf               CR LF line ends (default LF)
  --hex-markers        field markers as LF "K26" instead of ESC "K&"
  --no-markers         an old machine without field markers
  --handshake          9600: SOH and SYN handshake before the printout
  --syn-on-enq         9600: answer ENQ with SYN
  --burst N            bytes per burst (default 64)
  --pause MS           pause between bursts in ms (default 150)
  --block N            4800: bytes per acknowledged block (default 52)
  --trigger-on-enter   Enter on stdin makes the machine print (also: kill -USR1)
  --save-sent FILE     at exit, write every byte sent to the PC into FILE
  --verbose            log every byte exchanged to stderr
)";

// What parse() fills: the machine's configuration, the pty runner's options, and a file for the
// sent bytes, which stays empty when nothing is to be saved.
struct Args {
    AdapterConfig config;
    RunnerOptions runner;
    std::string save_sent;
};

// Exits with a message on anything it does not understand.
Args parse(int argc, char** argv) {
    Args a;
    // Set before any option is read, and no option clears it, so the adapter is always plugged in
    // at start.
    a.config.plugged_in_at_start = true;
    // Exits with status 2 after the message and the usage text, so the code after a fail() call in
    // parse() is never reached.
    auto fail = [](const std::string& msg) {
        std::fprintf(stderr, "velko-adapter-sim: %s\n\n%s", msg.c_str(), kUsage);
        std::exit(2);
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument and moves i past it, so a value is never read again as an
        // option; an option in last place with no value fails.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc)
                fail(std::string(arg) + " needs a value");
            return argv[++i];
        };
        // Reads a double through to_number; the callers cast it, which lets seconds keep a
        // fraction and truncates the rest.
        auto number = [&]() {
            double d = 0;
            const char* v = value();
            if (!to_number(v, d))
                fail(std::string(arg) + ": not a number: " + v);
            return d;
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (arg == "--link") {
            a.runner.link = value();
        } else if (arg == "--device") {
            a.runner.device = value();
        } else if (arg == "--speed") {
            // Truncated before the check, so 4800.9 is accepted as 4800.
            const int s = static_cast<int>(number());
            if (s != 9600 && s != 4800 && s != 110)
                fail("--speed: 9600, 4800 or 110");
            a.config.speed = s;
        } else if (arg == "--key") {
            a.config.key_code = value();
        } else if (arg == "--paced") {
            a.config.paced = true;
        } else if (arg == "--plug-in-every") {
            // Seconds to milliseconds: 1.5 gives 1500, and any fraction of a millisecond is
            // dropped by the cast.
            a.runner.plug_in_every_ms = static_cast<std::int64_t>(number() * 1000);
        } else if (arg == "--plug-in-after") {
            a.runner.plug_in_after_ms = static_cast<std::int64_t>(number() * 1000);
        } else if (arg == "--once") {
            a.runner.once = true;
        } else if (arg == "--length") {
            a.config.printout.length = static_cast<std::size_t>(number());
        } else if (arg == "--seed") {
            a.config.printout.seed = static_cast<std::uint32_t>(number());
        } else if (arg == "--recent") {
            // The current machine time is taken once, while parsing, as the latest printout date.
            a.config.printout.latest = machine_time_now();
        } else if (arg == "--name") {
            a.config.printout.machine_name = value();
        } else if (arg == "--crlf") {
            a.config.printout.crlf = true;
        } else if (arg == "--hex-markers") {
            // --hex-markers and --no-markers set the same field, so the later of the two on the
            // command line wins.
            a.config.printout.markers = MarkerForm::hexadecimal;
        } else if (arg == "--no-markers") {
            a.config.printout.markers = MarkerForm::none;
        } else if (arg == "--handshake") {
            a.config.soh_handshake = true;
        } else if (arg == "--syn-on-enq") {
            a.config.syn_on_enq = true;
        } else if (arg == "--burst") {
            a.config.burst_size = static_cast<std::size_t>(number());
        } else if (arg == "--pause") {
            a.config.burst_pause_ms = static_cast<std::int64_t>(number());
        } else if (arg == "--block") {
            a.config.block_size = static_cast<std::size_t>(number());
        } else if (arg == "--trigger-on-enter") {
            a.runner.trigger_on_enter = true;
        } else if (arg == "--save-sent") {
            a.save_sent = value();
        } else if (arg == "--verbose" || arg == "-v") {
            a.runner.verbose = true;
        } else {
            // Anything not matched above, including a stray value, ends the program here.
            fail("unknown option " + std::string(arg));
        }
    }
    // Exactly one of --link and --device: both empty or both given compare equal and fail.
    if (a.runner.link.empty() == a.runner.device.empty())
        fail("give either --link or --device");
    // A size of zero is refused, while --pause is only warned about below.
    if (a.config.burst_size == 0 || a.config.block_size == 0)
        fail("--burst and --block: at least 1");
    // A pause of 2000 ms or more is still used; the note only warns that VELKO will then end the
    // transfer between bursts.
    if (a.config.burst_pause_ms >= 2000)
        std::fprintf(stderr,
                     "velko-adapter-sim: note: VELKO ends a transfer after 2 s of silence\n");
    return a;
}

}  // namespace

int main(int argc, char** argv) {
    Args args = parse(argc, argv);
    // The runner is built over the machine, and the signal handlers are tied to the runner before
    // the line is opened.
    velko::sim::AdapterMachine machine(args.config);
    velko::sim::PtyRunner runner(machine, args.runner);
    velko::sim::install_stop_and_print_signals(runner);

    std::string error;
    // A failure to open exits with 1, which keeps it apart from the usage errors' 2.
    if (!runner.open(&error)) {
        std::fprintf(stderr, "velko-adapter-sim: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "velko-adapter-sim: adapter on %s%s, %d baud%s, key code %s\n",
                 runner.tty_path().c_str(), velko::sim::link_note(args.runner.link).c_str(),
                 args.config.speed, args.config.paced ? " (paced)" : "",
                 args.config.key_code.c_str());
    // The line is closed once run() returns and before anything is written out.
    runner.run();
    runner.close();

    if (!args.save_sent.empty()) {
        // A failed write of the sent bytes exits with 1 and skips the summary.
        if (!velko::sim::write_result_file("velko-adapter-sim", args.save_sent, machine.sent()))
            return 1;
    }
    // The summary is printed only when every requested file was written.
    std::fprintf(stderr, "velko-adapter-sim: %d printout(s) sent, %d refused\n",
                 machine.printouts_finished(), machine.refusals());
    return 0;
}
