// The programs' one way of reading their command line (CLI11): the same layout of --help, values
// checked against their range, and an error that names the option and what it needs.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace cli {

class CommandLine {
  public:
    // `description`: what the program does (a line); `notes`: shown after the options.
    CommandLine(std::string program, std::string description, std::string notes = "");
    ~CommandLine();

    // An option without a value.
    void Flag(const std::string& name, bool& to, bool value, const std::string& meaning);
    // A path (`value`: its name in the usage, DIR or FILE); it may not be empty.
    void Path(const std::string& name, std::string& to, const std::string& value, const std::string& meaning);
    // A whole number from `min` to `max`, given to `store`.
    void Whole(const std::string& name, long long min, long long max, std::function<void(long long)> store,
               const std::string& value, const std::string& meaning);
    // Two whole numbers written "WxH" (a size), each from `min` to `max`, given to `store`.
    void Size(const std::string& name, int min, int max, std::function<void(int, int)> store,
              const std::string& meaning);
    // A number (finite) from `min`, above it when `aboveMin`, up to `max`.
    void Number(const std::string& name, double& to, double min, bool aboveMin, double max,
                const std::string& value, const std::string& meaning);
    // One of `choices` (compared without letter case, spaces, "-" and "_"), or its place in the list as a
    // number; `store` gets the place.
    void Choice(const std::string& name, const std::vector<std::string>& choices,
                std::function<void(int)> store, const std::string& value, const std::string& meaning);

    struct Outcome {
        bool run = false;  // false: stop with `exitCode` after printing `message`
        int exitCode = 0;
        std::string message;  // the usage for --help, or the fault and the usage
    };
    Outcome Parse(int argc, const char* const* argv);
    std::string Usage() const;

  private:
    std::string program_;
    std::unique_ptr<CLI::App> app_;
};

}  // namespace cli
