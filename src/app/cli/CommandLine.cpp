/*
 * Turns a program's options into CLI11 options and a parse into an outcome the caller can act on.
 * The methods that add an option register its name, help text and target with the one shared app,
 * so they have to run before Parse. For options with a value, CLI11 runs the check first and hands
 * the text on only if the check returns an empty string; the storing lambdas therefore convert the
 * same text again without testing it. Targets given by reference are written during Parse and must
 * still be alive then. Parse catches CLI11's parse exceptions and rewrites them as messages
 * followed by the usage.
 */
#include "app/cli/CommandLine.h"

#include <CLI/CLI.hpp>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace cli {

namespace {

// "  --scene N           scene to start in ...": the option and its value, then what it is for.
class Layout : public CLI::Formatter {
  public:
    Layout() { column_width(22); }
    std::string make_usage(const CLI::App* app, std::string name) const override {
        return "Usage: " + name + " [options]\n" + app->get_description() + "\n";
    }
    // Empty because make_usage already prints the description under the usage line; CLI11 would
    // otherwise show it twice.
    std::string make_description(const CLI::App*) const override { return ""; }
    // A type size of 0 marks a flag, which takes no value and so shows no value name.
    std::string make_option_opts(const CLI::Option* opt) const override {
        return opt->get_type_size() == 0 ? "" : " " + opt->get_type_name();
    }
    // Drops the group's title, leaving a blank line and then the options.
    std::string make_group(std::string, bool is_positional,
                           std::vector<const CLI::Option*> opts) const override {
        std::string out;
        for (const CLI::Option* opt : opts)
            if (!is_positional) out += make_option(opt, false);
        return "\n" + out;
    }
};

// The number must fill the whole text: "12x" stops before the end and fails, as do an empty text,
// a leading space or "+", and a value too large for long long. On such an overflow `out` keeps its
// old value, so callers start it at 0.
bool ReadWhole(const std::string& s, long long& out) {
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && error == std::errc() && end == s.data() + s.size();
}

// Reduces a name to what Choice compares, so "Low-Res" and "low res" both become "lowres". The
// cast to unsigned char is needed because tolower is undefined for negative values.
std::string Plain(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '-' && c != '_')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A check on the text given for an option: an empty string when it is fine, else what it needs.
CLI::Validator Check(std::function<std::string(const std::string&)> check) {
    // The empty description keeps the check from adding text of its own to the help.
    return CLI::Validator([check](std::string& text) { return check(text); }, "");
}

}  // namespace

// The app is named from `program_`, not `program`, which has already been moved from; this relies
// on `program_` being declared before `app_`.
CommandLine::CommandLine(std::string program, std::string description, std::string notes)
    : program_(std::move(program)), app_(std::make_unique<CLI::App>(std::move(description), program_)) {
    app_->formatter(std::make_shared<Layout>());
    app_->set_help_flag("--help,-h", "this text");
    if (!notes.empty()) app_->footer(notes);
}

// Defined here, where CLI::App is a complete type; the header only declares it, and the unique_ptr
// needs the full type to delete it.
CommandLine::~CommandLine() = default;

void CommandLine::Flag(const std::string& name, bool& to, bool value, const std::string& meaning) {
    // In the order given, so that the last of two opposite flags wins.
    app_->add_flag_callback(
            name, [&to, value] { to = value; }, meaning)
        ->trigger_on_parse();
}

void CommandLine::Path(const std::string& name, std::string& to, const std::string& value,
                       const std::string& meaning) {
    app_->add_option(name, to, meaning)->type_name(value)->check(Check([name](const std::string& s) {
        return s.empty() ? name + " needs a path" : "";
    }));
}

void CommandLine::Whole(const std::string& name, long long min, long long max,
                        std::function<void(long long)> store, const std::string& value,
                        const std::string& meaning) {
    app_->add_option_function<std::string>(
            name,
            [store](const std::string& s) {
                long long n = 0;
                ReadWhole(s, n);
                store(n);
            },
            meaning)
        ->type_name(value)
        ->check(Check([name, min, max](const std::string& s) {
            long long n = 0;
            // With a range of 1 to 9, "12" reads well but fails on `n <= max`. When `max` is the
            // largest long long, the message leaves out the upper bound.
            if (ReadWhole(s, n) && n >= min && n <= max) return std::string();
            return name + " needs a whole number from " + std::to_string(min) +
                   (max < std::numeric_limits<long long>::max() ? " to " + std::to_string(max) : "") +
                   ", not \"" + s + "\"";
        }));
}

void CommandLine::Size(const std::string& name, int min, int max, std::function<void(int, int)> store,
                       const std::string& meaning) {
    // Splits at the first "x" or "X": "1280x720" gives 1280 and 720, while "1280x720x2" fails
    // because "720x2" is no whole number. Both limits are ints, so the casts below lose nothing.
    auto read = [min, max](const std::string& s, long long& width, long long& height) {
        const size_t x = s.find_first_of("xX");
        return x != std::string::npos && ReadWhole(s.substr(0, x), width) &&
               ReadWhole(s.substr(x + 1), height) && width >= min && width <= max && height >= min &&
               height <= max;
    };
    app_->add_option_function<std::string>(
            name,
            [store, read](const std::string& s) {
                long long width = 0, height = 0;
                read(s, width, height);
                store(static_cast<int>(width), static_cast<int>(height));
            },
            meaning)
        ->type_name("WxH")
        ->check(Check([name, min, max, read](const std::string& s) {
            long long width = 0, height = 0;
            if (read(s, width, height)) return std::string();
            return name + " needs a width and a height from " + std::to_string(min) + " to " +
                   std::to_string(max) + ", written WxH, not \"" + s + "\"";
        }));
}

void CommandLine::Number(const std::string& name, double& to, double min, bool aboveMin, double max,
                         const std::string& value, const std::string& meaning) {
    app_->add_option_function<std::string>(
            name, [&to](const std::string& s) { to = std::strtod(s.c_str(), nullptr); }, meaning)
        ->type_name(value)
        ->check(Check([name, min, aboveMin, max, value](const std::string& s) {
            char* end = nullptr;
            const double d = std::strtod(s.c_str(), &end);
            // strtod stops at the first character it can't use, so `end` must be at the
            // terminator; isfinite refuses "inf" and "nan", which strtod accepts.
            const bool number = !s.empty() && end && *end == '\0' && std::isfinite(d);
            // With `min` 0, "0" passes when `aboveMin` is false and fails when it is true; the
            // message then says "above 0" instead of "from 0".
            if (number && (aboveMin ? d > min : d >= min) && d <= max) return std::string();
            std::string range = std::string(aboveMin ? "above " : "from ") + CLI::detail::to_string(min);
            if (max < std::numeric_limits<double>::max()) range += " to " + CLI::detail::to_string(max);
            return name + " needs " + (value == "S" || value == "D" ? "seconds" : "a number") + " (" + range +
                   "), not \"" + s + "\"";
        }));
}

void CommandLine::Choice(const std::string& name, const std::vector<std::string>& choices,
                         std::function<void(int)> store, const std::string& value,
                         const std::string& meaning) {
    // Gives the first place whose name or number matches, or -1, which the check turns into an
    // error before `store` can see it. For the choices Low and High, "high" and "1" both give 1,
    // but "01" matches nothing because numbers are compared as text. The list is copied, so the
    // caller's vector need not outlive this call.
    auto place = [choices](const std::string& s) {
        for (size_t k = 0; k < choices.size(); ++k)
            if (Plain(s) == Plain(choices[k]) || s == std::to_string(k)) return static_cast<int>(k);
        return -1;
    };
    std::string names;
    for (size_t k = 0; k < choices.size(); ++k)
        names += (k ? ", " : "") + std::to_string(k) + " " + choices[k];
    app_->add_option_function<std::string>(
            name, [store, place](const std::string& s) { store(place(s)); }, meaning)
        ->type_name(value)
        ->check(Check([name, place, names](const std::string& s) {
            return place(s) >= 0 ? std::string() : name + " needs one of " + names + ", not \"" + s + "\"";
        }));
}

std::string CommandLine::Usage() const {
    return app_->help();
}

// `run` becomes true only when parsing ends without an exception. Targets may already have been
// changed when a fault is found, so their values count only if `run` is true. The specific
// exceptions are caught before ParseError, their base, which would otherwise take them all.
CommandLine::Outcome CommandLine::Parse(int argc, const char* const* argv) {
    Outcome outcome;
    try {
        std::vector<std::string> args;
        // CLI11's parse of a vector takes the arguments last first, hence the backward loop; it
        // stops at 1 to leave out the program's name.
        for (int i = argc - 1; i >= 1; --i) args.emplace_back(argv[i]);
        app_->parse(args);
        outcome.run = true;
    } catch (const CLI::CallForHelp&) {
        // The exit code stays 0, which tells a request for help from a fault.
        outcome.message = Usage();
    } catch (const CLI::ExtrasError& e) {
        outcome.exitCode = 2;
        // Looks for the arguments within the exception's text and keeps the last one found there;
        // if none is found, the whole text is shown.
        std::string extra;
        for (int i = 1; i < argc; ++i)
            if (std::string(e.what()).find(argv[i]) != std::string::npos) extra = argv[i];
        outcome.message =
            program_ + ": unknown option " + (extra.empty() ? e.what() : extra) + "\n\n" + Usage();
    } catch (const CLI::ArgumentMismatch& e) {
        outcome.exitCode = 2;
        const std::string what = e.what();
        // CLI11's text starts with the option's name and a colon, so cutting at the first colon
        // leaves the name.
        outcome.message = program_ + ": " + what.substr(0, what.find(':')) + " needs a value\n\n" + Usage();
    } catch (const CLI::ParseError& e) {
        outcome.exitCode = 2;
        std::string why = e.what();
        // The checks' messages name their option; CLI11 puts it in front once more.
        if (why.rfind("--", 0) == 0)
            if (const size_t colon = why.find(": --"); colon != std::string::npos)
                why = why.substr(colon + 2);
        outcome.message = program_ + ": " + why + "\n\n" + Usage();
    }
    return outcome;
}

}  // namespace cli
