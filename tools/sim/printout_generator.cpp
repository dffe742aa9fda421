/*
 * Makes a fake gaming-machine printout that depends only on its recipe. One Dice seeded from the
 * recipe is rolled in a fixed order: header, takings, the recent cashings, the footer's checksum,
 * then the older cashings. Writer collects lines with the recipe's line end and marker form. The
 * option letters pick the sections, and a target length is reached by adding old cashings and
 * cutting to size. euro_text formats money, and machine_time_now reads the local clock.
 */
#include "sim/printout_generator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>

namespace velko::sim {
namespace {

constexpr std::size_t kWidth = 24;

// std::mt19937 gives the same numbers everywhere; the std distributions do not.
class Dice {
  public:
    explicit Dice(std::uint32_t seed) : engine_(seed) {}
    // The raw engine number modulo the span. Each call uses up one number, so adding or moving any
    // roll changes every later value for the same seed.
    std::int64_t between(std::int64_t lo, std::int64_t hi) {
        return lo + static_cast<std::int64_t>(engine_() % static_cast<std::uint32_t>(hi - lo + 1));
    }

  private:
    std::mt19937 engine_;
};

std::string two_digits(int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

// Thousands with dots: 12.345
std::string grouped(std::int64_t v) {
    // 1234567 becomes "1.234.567".
    std::string digits = std::to_string(v < 0 ? -v : v);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += '.';
        out += digits[i];
    }
    return v < 0 ? "-" + out : out;
}

// Label on the left, value flush right, 24 columns.
std::string row(std::string label, const std::string& value, std::size_t width = kWidth) {
    // A label too long is cut so that label, one blank and value still fit. "Spiele" with "12.345"
    // gets 12 blanks between them to make 24 columns.
    if (label.size() + value.size() + 1 > width)
        label.resize(width > value.size() + 1 ? width - value.size() - 1 : 0);
    return label + std::string(width - label.size() - value.size(), ' ') + value;
}

std::string centred(const std::string& s) {
    // Pads on the left only: "ENDE AUSDRUCK" (13 characters) gets 5 blanks.
    const std::size_t left = s.size() < kWidth ? (kWidth - s.size()) / 2 : 0;
    return std::string(left, ' ') + s;
}

class Writer {
  public:
    Writer(const PrintoutRecipe& recipe)
        : eol_(recipe.crlf ? "\r\n" : "\n"), form_(recipe.markers) {}

    void line(const std::string& s) { text += s + eol_; }
    // A marked field: the value rules start reading four bytes after the marker.
    void field(char code, const std::string& content) {
        static const char* hex = "0123456789ABCDEF";
        switch (form_) {
            case MarkerForm::escape:
                // ESC, 'K', the code and a blank are the four bytes before the content.
                text += std::string("\x1BK") + code + " " + content + eol_;
                break;
            case MarkerForm::hexadecimal:
                // The line feed that ends the line before belongs to the marker.
                if (text.empty() || text.back() != '\n')
                    text += eol_;
                // The previous line's '\n' is removed and restarts the marker. With CRLF the CR
                // stays on the line before. The code '"' (0x22) is written as K22.
                text.pop_back();
                text +=
                    std::string("\nK") + hex[(code >> 4) & 0xF] + hex[code & 0xF] + content + eol_;
                break;
            case MarkerForm::none:
                line(content);
                break;
        }
    }
    const std::string& eol() const { return eol_; }

    std::string text;

  private:
    std::string eol_;
    MarkerForm form_;
};

struct Takings {
    // Money in cents, counts in games and hours.
    std::int64_t games, stake_cents, refill_cents, win_games, payout_cents, hours;
};

Takings roll_takings(Dice& dice) {
    Takings t{};
    t.games = dice.between(800, 60000);
    // 20 cents a game, plus up to 9.90 EUR.
    t.stake_cents = t.games * 20 + dice.between(0, 99) * 10;
    t.refill_cents = dice.between(0, 8) * 5000;
    t.win_games = t.games / static_cast<int>(dice.between(3, 6));
    // Between 60 and 82 percent of the stake, rounded down to 10 cents.
    t.payout_cents = t.stake_cents * dice.between(60, 82) / 100 / 10 * 10;
    t.hours = dice.between(20, 3000);
    return t;
}

// The same dice make a time up to four weeks before `latest`: the rest of a
// printout stays what it is for its seed.
MachineTime before(const MachineTime& latest, int back_days, int back_hours, int back_minutes) {
    using namespace std::chrono;
    // Calendar arithmetic in minutes, so going back crosses month and year ends properly.
    const sys_days date{year{latest.year} / latest.month / latest.day};
    const sys_time<minutes> then = date + hours{latest.hour} + minutes{latest.minute} -
                                   days{back_days} - hours{back_hours} - minutes{back_minutes};
    const sys_days then_day = floor<days>(then);
    const year_month_day ymd{then_day};
    const auto in_day = (then - then_day).count();
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(in_day / 60),
            static_cast<int>(in_day % 60)};
}

void write_header(Writer& w, Dice& dice, const PrintoutRecipe& recipe, Printout& p) {
    int day = static_cast<int>(dice.between(1, 28));
    int month = static_cast<int>(dice.between(1, 12));
    int year = static_cast<int>(dice.between(3, 9));
    int hour = static_cast<int>(dice.between(0, 23));
    int minute = static_cast<int>(dice.between(0, 59));
    if (recipe.latest) {
        // The rolled day, hour and minute become an offset of at most 27 days 23:59 before latest.
        // The rolls happen either way, so later values do not change.
        const MachineTime t = before(*recipe.latest, day - 1, hour, minute);
        year = t.year % 100, month = t.month, day = t.day, hour = t.hour, minute = t.minute;
    }
    const int number =
        recipe.printout_no > 0 ? recipe.printout_no : static_cast<int>(dice.between(1, 9999));
    char machine_no[8];
    std::snprintf(machine_no, sizeof machine_no, "%04d", static_cast<int>(dice.between(1, 9999)));
    p.machine_no = machine_no;
    p.hall_no = std::to_string(dice.between(1, 24));
    p.printout_no = std::to_string(number);
    // At most 21 characters, so padding to 23 always leaves at least two blanks.
    p.machine_name = recipe.machine_name.substr(0, kWidth - 3);
    p.time = "20" + two_digits(year) + two_digits(month) + two_digits(day) + "_" +
             two_digits(hour) + two_digits(minute);

    w.line("");
    // A field line prints one blank before its content, so the content is one shorter.
    constexpr std::size_t field_width = kWidth - 1;
    // Padding the name to the full width leaves the double blank that ends it.
    w.field('"', p.machine_name + std::string(field_width - p.machine_name.size(), ' '));
    w.field('$', row("Geraete-Nr.", p.machine_no, field_width));
    w.field('#', row("Halle-Nr.", p.hall_no, field_width));
    w.field('%', row("Ausdruck-Nr.", p.printout_no, field_width));
    // For example 07.03.05 14:09.
    w.field('&', two_digits(day) + "." + two_digits(month) + "." + two_digits(year) + " " +
                     two_digits(hour) + ":" + two_digits(minute));
    // Checked on the unpadded options, hence the size test.
    if (recipe.options.size() > 4 && recipe.options[4] == 'K')
        w.line(centred("*** KOPIE ***"));
    w.line(std::string(kWidth, '='));
}

void write_stakes(Writer& w, const Takings& t, bool brief) {
    w.line("EINSAETZE");
    w.line(row("Spiele", grouped(t.games)));
    w.line(row("Einwurf", euro_text(t.stake_cents)));
    if (!brief) {
        w.line(row("Muenzen", euro_text(t.stake_cents * 3 / 10)));
        w.line(row("Scheine", euro_text(t.stake_cents - t.stake_cents * 3 / 10)));
        w.line(row("Nachfuell.", euro_text(t.refill_cents)));
    }
    w.line(std::string(kWidth, '-'));
}

void write_wins(Writer& w, const Takings& t, bool brief) {
    w.line("GEWINNE");
    w.line(row("Gewinnspiele", grouped(t.win_games)));
    w.line(row("Auszahlung", euro_text(t.payout_cents)));
    if (!brief) {
        w.line(row("Sonderspiele", grouped(t.win_games / 7)));
        w.line(row("Hoechstgew.", euro_text(t.payout_cents / 97 / 10 * 10)));
    }
    w.line(std::string(kWidth, '-'));
}

void write_cash(Writer& w, const Takings& t) {
    w.line("KASSE");
    w.line(row("Bestand", euro_text(t.stake_cents - t.payout_cents)));
    w.line(row("Nachfuell.", euro_text(t.refill_cents)));
    w.line(row("Saldo", euro_text(t.stake_cents - t.payout_cents - t.refill_cents)));
    w.line(std::string(kWidth, '-'));
}

void write_statistics(Writer& w, const Takings& t, bool ascii) {
    w.line("Statistik");
    w.line(row("Laufzeit Std.", grouped(t.hours)));
    // hours is at least 20, so the division is safe.
    w.line(row("Spiele/Std.", grouped(t.games / t.hours + 1)));
    // Per mille, so a payout of 70.00 EUR on 100.00 EUR prints "70,0 %".
    const std::int64_t quota = t.payout_cents * 1000 / std::max<std::int64_t>(t.stake_cents, 1);
    w.line(
        row("Auszahlquote", std::to_string(quota / 10) + "," + std::to_string(quota % 10) + " %"));
    // Windows-1252, as the printer's character set has it; a 7-bit line cannot carry it.
    w.line(row(ascii ? "Tuer geoeffnet"
                     : "T\xFCr ge\xF6"
                       "ffnet",
               grouped(t.hours / 40 + 1)));
    w.line(std::string(kWidth, '-'));
}

// One more entry of the cashings list; also what fills a printout to length.
void write_cashing(Writer& w, Dice& dice, int n) {
    // Three rolls per entry: day, month, amount between 5 and 2500 EUR.
    const std::string when = two_digits(static_cast<int>(dice.between(1, 28))) + "." +
                             two_digits(static_cast<int>(dice.between(1, 12))) + ".";
    w.line(row(two_digits(n % 100) + " " + when, euro_text(dice.between(500, 250000))));
}

}  // namespace

std::string euro_text(std::int64_t cents) {
    const bool negative = cents < 0;
    if (negative)
        cents = -cents;
    // -123456 cents becomes "-1.234,56 EUR".
    return (negative ? "-" : "") + grouped(cents / 100) + "," +
           two_digits(static_cast<int>(cents % 100)) + " EUR";
}

Printout generate_printout(const PrintoutRecipe& recipe) {
    Dice dice(recipe.seed);
    Printout p;
    Writer w(recipe);
    write_header(w, dice, recipe, p);

    // The padding makes opt[0] to opt[5] exist for short option strings.
    const std::string opt = recipe.options + std::string(8, ' ');
    const Takings t = roll_takings(dice);
    // 'E' or 'G' gives the full section and lower case gives the brief one. A blank gives both
    // brief sections, and any other letter gives neither.
    const char section = opt[1];
    if (section == 'E' || section == 'e')
        write_stakes(w, t, section == 'e');
    if (section == 'G' || section == 'g')
        write_wins(w, t, section == 'g');
    if (section == ' ') {
        write_stakes(w, t, true);
        write_wins(w, t, true);
    }
    write_cash(w, t);
    if (opt[2] == 'S')
        write_statistics(w, t, recipe.ascii_only);

    int cashings = 0;
    // Entries are numbered 1 to 20.
    if (opt[3] == 'L') {
        w.line("Letzte Kassierungen");
        while (cashings < 20) write_cashing(w, dice, ++cashings);
        w.line(std::string(kWidth, '-'));
    }
    std::string footer;
    {
        // Built in its own Writer so its size is known before padding. Its checksum is rolled
        // before the old cashings, so the target length does not change it.
        Writer f(recipe);
        if (opt[5] == 'C')
            f.line(row("Checksumme", std::to_string(dice.between(10000, 65535))));
        if (opt[0] == 'L')
            f.line(centred("Zaehler geloescht"));
        f.line(centred("ENDE AUSDRUCK"));
        f.line("");
        footer = f.text;
    }
    // A longer printout: older cashings, as a machine with a long memory lists them.
    if (recipe.length > w.text.size() + footer.size()) {
        w.line("Kassierungen (alt)");
        while (w.text.size() + footer.size() < recipe.length) write_cashing(w, dice, ++cashings);
    }
    p.text = w.text + footer;
    // A length of 0 keeps the natural text. A shorter length cuts into the footer too. With 1000
    // and CRLF, the first 998 bytes are kept and CRLF is added.
    if (recipe.length > 0 && p.text.size() != recipe.length) {
        // Cut to the exact length, still ending with a line end.
        const std::string& eol = w.eol();
        if (recipe.length > eol.size())
            p.text = p.text.substr(0, recipe.length - eol.size()) + eol;
        else
            p.text = p.text.substr(0, recipe.length);
    }
    return p;
}

MachineTime machine_time_now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Local time through the POSIX localtime_r.
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}

}  // namespace velko::sim
