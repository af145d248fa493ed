// The entry point of GUI programs: main calls the program's WinMain with the module instance,
// no previous instance, the command line (the arguments after the program name, joined by
// spaces, quoted where they hold spaces) and SW_SHOWDEFAULT, and returns its result.
#include <windows.h>

#include <string>

namespace {

std::string CommandLineOf(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (!line.empty()) line += ' ';
        const std::string argument = argv[i] != nullptr ? argv[i] : "";
        const bool quote = argument.empty() || argument.find_first_of(" \t") != std::string::npos;
        line += quote ? "\"" + argument + "\"" : argument;
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    std::string commandLine = CommandLineOf(argc, argv);
    return WinMain(DvProgramInstance(), nullptr, commandLine.data(), SW_SHOWDEFAULT);
}
