// Option tables: parsing, the --help texts, the manual page and the shell
// completion, all from the one table in main.cpp.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "Commands.h"

namespace ruvo::cli {

namespace {

// Not part of the commands' own tables: CommandHelp and CompletionWords append it. ParseArgs does
// not, so with a table that lacks it "--help" is an unknown option.
const Option kHelpOption{"--help", "-h", nullptr, "this help"};

std::string OptionLabel(const Option& o)
{
    // Four spaces stand in for a missing short name, the width of "-h, ", so the long names line
    // up.
    std::string text = o.shortName ? std::string(o.shortName) + ", " : "    ";
    text += o.name;
    if (o.arg) text += std::string(" ") + o.arg;
    return text;
}

void AppendOptions(std::string& text, const std::vector<Option>& options)
{
    // The first pass finds the widest label, which keeps the unsigned subtraction below from
    // wrapping. With a widest label of 20, the 10 characters of "-h, --help" get 12 spaces, and
    // the help text starts at column 24 like the others.
    size_t width = 0;
    for (const Option& o : options) width = std::max(width, OptionLabel(o).size());
    for (const Option& o : options) {
        const std::string label = OptionLabel(o);
        text += "  " + label + std::string(width - label.size() + 2, ' ') + o.help + "\n";
    }
}

// The result points into the table, so the table must outlive it. The shortName test comes first
// because comparing a string_view with a null pointer is undefined.
const Option* FindOption(const std::vector<Option>& table, std::string_view name)
{
    for (const Option& o : table)
        if (name == o.name || (o.shortName && name == o.shortName)) return &o;
    return nullptr;
}

// roff text: a leading "." or "'" and backslashes would be read as requests.
std::string Roff(std::string_view text)
{
    std::string out;
    for (char c : text) {
        // A bare "-" may be typeset as a hyphen; "\-" stays a minus sign that can be copied into a
        // shell.
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // "\&" prints nothing but moves the dot or quote off the start of the line. Only the start of
    // the whole text is looked at, so callers put the result where a line begins or inside one,
    // and the text itself should be a single line.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

void ManOptions(std::string& man, const std::vector<Option>& options)
{
    for (const Option& o : options) {
        // .TP takes the next line as the tag and what follows as its indented text, so names and
        // argument share one line and the help goes on its own.
        man += ".TP\n";
        if (o.shortName) man += "\\fB" + Roff(o.shortName) + "\\fR, ";
        man += "\\fB" + Roff(o.name) + "\\fR";
        if (o.arg) man += " \\fI" + Roff(o.arg) + "\\fR";
        man += "\n" + Roff(o.help) + "\n";
    }
}

std::string Words(const std::vector<Option>& options)
{
    std::string words;
    for (const Option& o : options) {
        words += std::string(words.empty() ? "" : " ") + o.name;
        if (o.shortName) words += std::string(" ") + o.shortName;
    }
    return words;
}

// Names joined by "|" for the bash script, which looks for "|$prev|" inside "|$values|". With
// "--output|-o" the word "-o" matches whole, while "--out" does not.
std::string ValueOptions(const std::vector<Option>& options)
{
    std::string words;
    for (const Option& o : options) {
        if (!o.arg) continue;
        words += std::string(words.empty() ? "" : "|") + o.name;
        if (o.shortName) words += std::string("|") + o.shortName;
    }
    return words;
}

}  // namespace

// Builds a new list on each call. Pointers from FindOption into it last only as long as the caller
// keeps that list.
std::vector<Option> Command::AllOptions() const
{
    std::vector<Option> all = options;
    if (moreOptions) {
        const std::vector<Option> more = moreOptions();
        all.insert(all.end(), more.begin(), more.end());
    }
    return all;
}

// Returns a pointer into the table AllCommands gives, or null for an unknown name.
const Command* FindCommand(std::string_view name)
{
    for (const Command& c : AllCommands())
        if (name == c.name) return &c;
    return nullptr;
}

// Ask with the long name: ParseArgs files "-o" under the option's long name, so a short name finds
// nothing here.
bool ParsedArgs::Has(std::string_view name) const
{
    return std::any_of(options.begin(), options.end(), [&](const auto& o) { return o.first == name; });
}

// The last occurrence wins. An absent option and one given an empty value both yield the empty
// text; Has tells them apart.
std::string ParsedArgs::Value(std::string_view name) const
{
    std::string value;
    for (const auto& o : options)
        if (o.first == name) value = o.second;
    return value;
}

std::vector<std::string> ParsedArgs::Values(std::string_view name) const
{
    std::vector<std::string> values;
    for (const auto& o : options)
        if (o.first == name) values.push_back(o.second);
    return values;
}

// The value counts only when the result is true: a number outside low to high has already been
// stored by then, while text that cannot be converted leaves it untouched.
bool WholeNumber(const std::string& text, long long low, long long high, long long& value)
{
    try {
        size_t used = 0;
        // Base 0 reads the prefix: "0x1F" is 31 and "010" is 8. Text without a number and numbers
        // too large for long long throw, which the catch turns into false.
        value = std::stoll(text, &used, 0);
        // For "12x" only 2 of 3 characters are used, so trailing text is refused.
        return used == text.size() && value >= low && value <= high;
    } catch (...) {
        return false;
    }
}

// Splits the words into options and operands, which may be mixed in any order. It stops at the
// first error, and out then still holds what was read before it, so callers must drop it on false.
bool ParseArgs(const std::vector<Option>& table, const Args& args, ParsedArgs& out, std::string& error)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // What follows "--" is an operand even when it starts with a dash.
        if (a == "--") {
            out.operands.insert(out.operands.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                args.end());
            break;
        }
        // The length test makes a lone "-" (standard input) and an empty word operands, and guards
        // a[1] below.
        if (a.size() < 2 || a[0] != '-') {
            out.operands.push_back(a);
            continue;
        }
        if (a[1] == '-') {
            const size_t eq = a.find('=');
            // Without "=" eq is npos, and substr then gives the whole word.
            const std::string name = a.substr(0, eq);
            const Option* o = FindOption(table, name);
            // The comma operator sets the message first, then returns false.
            if (!o) return error = "unknown option " + name, false;
            if (!o->arg && eq != std::string::npos) return error = name + " takes no value", false;
            std::string value;
            if (o->arg) {
                // Only the first "=" splits, so "--name=a=b" has the value "a=b", and "--name=" is
                // a valid empty value. A value in the next word is taken even if it begins with a
                // dash, which lets "--output -" work.
                if (eq != std::string::npos)
                    value = a.substr(eq + 1);
                else if (i + 1 < args.size())
                    value = args[++i];
                else
                    return error = name + " needs a value (" + o->arg + ")", false;
            }
            out.options.emplace_back(o->name, value);
            continue;
        }
        // Short options: flags may run together; one with a value takes the
        // rest of the word or the next argument.
        for (size_t k = 1; k < a.size(); ++k) {
            const std::string name = std::string("-") + a[k];
            const Option* o = FindOption(table, name);
            if (!o) return error = "unknown option " + name, false;
            if (!o->arg) {
                out.options.emplace_back(o->name, "");
                continue;
            }
            // "-ofile" gives "file". An "=" is not special here: "-o=file" gives "=file".
            if (k + 1 < a.size())
                out.options.emplace_back(o->name, a.substr(k + 1));
            else if (i + 1 < args.size())
                out.options.emplace_back(o->name, args[++i]);
            else
                return error = name + " needs a value (" + o->arg + ")", false;
            // The value used up the rest of the word, so its letters must not be read as flags.
            break;
        }
    }
    return true;
}

std::string CommandHelp(const Command& command, const Subcommand* sub)
{
    std::string text;
    // A subcommand's help shows its own options and --help only; those shared by the whole command
    // are listed in the command's help.
    if (sub) {
        text = std::string("Usage: ruvo ") + command.name + " " + sub->name + " " + sub->usage + "\n" +
               sub->summary + "\n\nOptions:\n";
        std::vector<Option> options = sub->options;
        options.push_back(kHelpOption);
        AppendOptions(text, options);
        return text;
    }
    text = std::string("Usage: ruvo ") + command.name + " " + (command.usage ? command.usage : "[OPTIONS]") +
           "\n" + command.summary + "\n";
    if (!command.subcommands.empty()) {
        text += "\nCommands:\n";
        for (const Subcommand& s : command.subcommands)
            text += std::string("  ") + command.name + " " + s.name + " " + s.usage + "\n      " + s.summary +
                    "\n";
    }
    std::vector<Option> options = command.AllOptions();
    options.push_back(kHelpOption);
    text += "\nOptions:\n";
    AppendOptions(text, options);
    text += "\nExit status: 0 success, 1 a file could not be handled, 2 bad usage.\n";
    return text;
}

std::string ToolHelp()
{
    std::string text =
        "Usage: ruvo COMMAND [OPTIONS] [ARGUMENTS]\n"
        "       ruvo COMMAND --help\n"
        "       ruvo --help | --version\n"
        "\n"
        "The command-line companion of Ruvo Classic: file information, tags,\n"
        "decoding, playback and playlists from scripts.\n"
        "\nCommands:\n";
    for (const Command& c : AllCommands()) {
        char line[256];
        // Names are padded to ten columns so the summaries line up; a longer name shifts its own
        // summary.
        std::snprintf(line, sizeof line, "  %-10s %s\n", c.name, c.summary);
        text += line;
    }
    text +=
        "\nA FILE of \"-\" is standard input; \"-o -\" writes to standard output.\n"
        "Exit status: 0 success, 1 a file could not be handled, 2 bad usage,\n"
        "128 + N when stopped by signal N.\n";
    return text;
}

std::string ManPage()
{
    // Fixed text here is escaped by hand, while text from the tables goes through Roff. Passing
    // these literals through Roff as well would print their font and macro codes as words.
    std::string man =
        ".TH RUVO 1 \"\" \"Ruvo Classic\" \"User Commands\"\n"
        ".SH NAME\nruvo \\- the command\\-line companion of Ruvo Classic\n"
        ".SH SYNOPSIS\n.B ruvo\n.I COMMAND\n[\\fIOPTIONS\\fR] [\\fIARGUMENTS\\fR]\n"
        ".SH DESCRIPTION\n"
        "File information, tags, decoding, playback and playlists of the Ruvo Classic libraries, for "
        "scripts.\n"
        "Every command answers \\fB\\-\\-help\\fR. A \\fIFILE\\fR of \\fB\\-\\fR is standard input; "
        "\\fB\\-o \\-\\fR writes to standard output.\n"
        "With \\fB\\-\\-json\\fR, output is one JSON object per line.\n"
        ".SH COMMANDS\n";
    for (const Command& c : AllCommands()) {
        man += std::string(".SS ruvo ") + Roff(c.name) + " " + Roff(c.usage ? c.usage : "[OPTIONS]") + "\n" +
               Roff(c.summary) + "\n";
        for (const Subcommand& s : c.subcommands)
            man += std::string(".TP\n.B ruvo ") + Roff(c.name) + " " + Roff(s.name) + " " + Roff(s.usage) +
                   "\n" + Roff(s.summary) + "\n";
        ManOptions(man, c.AllOptions());
        for (const Subcommand& s : c.subcommands) ManOptions(man, s.options);
    }
    man +=
        ".SH EXIT STATUS\n0 success; 1 a file could not be handled (the others are still done); 2 bad usage; "
        "128 + N when stopped by signal N (130 for Ctrl\\-C).\n"
        ".SH FILES\n\\fI$XDG_CONFIG_HOME/ruvo/RUVO.INI\\fR, the player's configuration.\n";
    return man;
}

// What completes after a command: its options and its subcommands' (with
// --help), and the subcommand names.
static std::pair<std::vector<Option>, std::string> CompletionWords(const Command& c)
{
    // The scripts do not check which subcommand was typed, so the options of all subcommands are
    // merged. An option that two of them share is listed twice.
    std::vector<Option> options = c.AllOptions();
    std::string subs;
    for (const Subcommand& sub : c.subcommands) {
        subs += std::string(subs.empty() ? "" : " ") + sub.name;
        options.insert(options.end(), sub.options.begin(), sub.options.end());
    }
    options.push_back(kHelpOption);
    return {options, subs};
}

std::string CompletionScript(std::string_view shell)
{
    // Both scripts dispatch on the command word; options come from the
    // table, so a new command or option completes without touching them.
    std::string commands;
    for (const Command& c : AllCommands()) commands += std::string(commands.empty() ? "" : " ") + c.name;
    if (shell == "bash") {
        // words and values start empty, so after an unknown command the script falls through to
        // completing file names.
        std::string s =
            "# bash completion for ruvo\n"
            "_ruvo() {\n"
            "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} words=\"\" "
            "values=\"\"\n"
            "    if [[ $COMP_CWORD -eq 1 ]]; then\n"
            "        COMPREPLY=($(compgen -W \"" +
            commands +
            " --help --version\" -- \"$cur\"))\n"
            "        return\n"
            "    fi\n"
            "    case ${COMP_WORDS[1]} in\n";
        for (const Command& c : AllCommands()) {
            const auto [options, subs] = CompletionWords(c);
            s += std::string("    ") + c.name + ") words=\"" + Words(options) + "\"";
            const std::string values = ValueOptions(options);
            if (!values.empty()) s += " values=\"" + values + "\"";
            // COMP_CWORD counts from 0 with "ruvo" itself, so 2 is the word after the command.
            // Only there are subcommand names offered, and the function returns before options or
            // files are tried.
            if (!subs.empty())
                s += std::string("\n        [[ $COMP_CWORD -eq 2 ]] && { COMPREPLY=($(compgen -W \"") + subs +
                     "\" -- \"$cur\")); return; }";
            s += " ;;\n";
        }
        // The -n test is needed: with no value options and an empty previous word both sides would
        // be "||" and match.
        s += "    esac\n"
             "    if [[ -n $values && \"|$values|\" == *\"|$prev|\"* ]]; then\n"
             "        COMPREPLY=($(compgen -f -- \"$cur\"))\n"
             "    elif [[ $cur == -* ]]; then\n"
             "        COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
             "    else\n"
             "        COMPREPLY=($(compgen -f -- \"$cur\"))\n"
             "    fi\n"
             "}\n"
             "complete -o filenames -o bashdefault -F _ruvo ruvo\n";
        return s;
    }
    if (shell == "zsh") {
        // zsh counts words from 1, so CURRENT 2 and $words[2] are the command word that bash has
        // at index 1.
        std::string s =
            "#compdef ruvo\n"
            "# zsh completion for ruvo\n"
            "_ruvo() {\n"
            "    if (( CURRENT == 2 )); then\n"
            "        local -a commands\n"
            "        commands=(\n";
        for (const Command& c : AllCommands()) {
            std::string summary;
            // The entry stands in single quotes, which cannot hold a quote: "disc's" is written as
            // disc'\''s, closing the string, adding a quote and opening it again.
            for (char ch : std::string_view(c.summary))
                summary += (ch == '\'' ? std::string("'\\''") : std::string(1, ch));
            s += std::string("            '") + c.name + ":" + summary + "'\n";
        }
        s += "        )\n"
             "        _describe command commands\n"
             "        return\n"
             "    fi\n"
             "    local -a opts subs\n"
             "    case $words[2] in\n";
        for (const Command& c : AllCommands()) {
            const auto [options, subs] = CompletionWords(c);
            s += std::string("    ") + c.name + ") opts=(" + Words(options) + ")";
            // Without subcommands the array stays empty, and ${#subs} is then 0, so the third word
            // completes as an option or a file.
            if (!subs.empty()) s += " subs=(" + subs + ")";
            s += " ;;\n";
        }
        s += "    esac\n"
             "    if (( CURRENT == 3 && ${#subs} )); then\n"
             "        compadd -a subs\n"
             "    elif [[ $PREFIX == -* ]]; then\n"
             "        compadd -a opts\n"
             "    else\n"
             "        _files\n"
             "    fi\n"
             "}\n"
             "_ruvo \"$@\"\n";
        return s;
    }
    // An unknown shell gives the empty text, which the caller can tell from a script.
    return {};
}

}  // namespace ruvo::cli
