// The batch tool's one option parser: a command lists its options as table rows, the rules
// every command shares (missing value, unknown option, number ranges, options that need or
// exclude another one) are applied here.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

enum class OptionKind {
    Flag,   // no value
    Text,   // any text, or what `accepts` lets through
    Number, // a whole number within [min, max]
};

// One option of a command. Where it goes: a text into `text`, a number into `number`; `set`
// (may be null) becomes true when the option is given. An option counts as given for the rules
// below when its text is not empty, or else when its `set` is true.
template <class Args>
struct CommandOption {
    const char *name;
    OptionKind kind;
    QString Args::*text = nullptr;
    int Args::*number = nullptr;
    bool Args::*set = nullptr;
    int min = 0;
    int max = 0;
    bool (*accepts)(const QString &value) = nullptr;
    // A wrong value: "NAME erwartet <expects>, nicht "VALUE"."
    QString expects = {};
    // Not empty: the option must be given, else this is the message.
    QString whenMissing = {};
    // Not null: given, the option needs that one: "NAME braucht <needsWhat>."
    const char *needs = nullptr;
    QString needsWhat = {};
    // Not null: the option and that one exclude each other.
    const char *excludes = nullptr;
};

// A command's table: its options, the one file it works on, and a rule of its own (an empty
// message when the arguments pass it), checked after the required options.
template <class Args>
struct CommandTable {
    const char *command;
    QString Args::*file;
    std::vector<CommandOption<Args>> options;
    QString (*check)(const Args &args) = nullptr;
};

// A whole number within [min, max]; out unchanged when the text is none.
bool ParseBatchNumber(const QString &text, int min, int max, int &out);

namespace option_messages {
QString MissingValue(const QString &option);
QString Unknown(const QString &argument);
QString WrongValue(const char *option, const QString &expects, const QString &value);
QString NoFile(const char *command);
QString SecondFile(const QString &argument);
QString Needs(const char *option, const QString &what);
QString Exclude(const char *option, const char *other);
} // namespace option_messages

template <class Args>
const CommandOption<Args> *FindCommandOption(const CommandTable<Args> &table, const QString &name)
{
    for (const CommandOption<Args> &o : table.options)
        if (name == QLatin1String(o.name)) return &o;
    return nullptr;
}

template <class Args>
bool OptionGiven(const CommandOption<Args> &option, const Args &args)
{
    if (option.text && !(args.*option.text).isEmpty()) return true;
    return option.set && args.*option.set;
}

template <class Args>
bool OptionGiven(const CommandTable<Args> &table, const char *name, const Args &args)
{
    const CommandOption<Args> *option = FindCommandOption(table, QLatin1String(name));
    return option && OptionGiven(*option, args);
}

// Reads the arguments after the command name into out (defaults from Args{}); false with the
// first fault's German message in *error, out unchanged.
template <class Args>
bool ParseCommandLine(const CommandTable<Args> &table, const QStringList &args, Args &out, QString *error)
{
    namespace m = option_messages;
    Args parsed;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        const CommandOption<Args> *option = FindCommandOption(table, a);
        if (!option) {
            if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
                *error = m::Unknown(a);
                return false;
            }
            if (!(parsed.*table.file).isEmpty()) {
                *error = m::SecondFile(a);
                return false;
            }
            parsed.*table.file = a;
            continue;
        }
        if (option->kind != OptionKind::Flag) {
            if (i + 1 >= args.size()) {
                *error = m::MissingValue(a);
                return false;
            }
            const QString value = args.at(++i);
            const bool fits = option->kind == OptionKind::Number
                ? ParseBatchNumber(value, option->min, option->max, parsed.*option->number)
                : !option->accepts || option->accepts(value);
            if (!fits) {
                *error = m::WrongValue(option->name, option->expects, value);
                return false;
            }
            if (option->text) parsed.*option->text = value;
        }
        if (option->set) parsed.*option->set = true;
    }
    if ((parsed.*table.file).isEmpty()) {
        *error = m::NoFile(table.command);
        return false;
    }
    for (const CommandOption<Args> &o : table.options)
        if (!o.whenMissing.isEmpty() && !OptionGiven(o, parsed)) {
            *error = o.whenMissing;
            return false;
        }
    if (table.check) {
        const QString fault = table.check(parsed);
        if (!fault.isEmpty()) {
            *error = fault;
            return false;
        }
    }
    for (const CommandOption<Args> &o : table.options)
        if (o.needs && OptionGiven(o, parsed) && !OptionGiven(table, o.needs, parsed)) {
            *error = m::Needs(o.name, o.needsWhat);
            return false;
        }
    for (const CommandOption<Args> &o : table.options)
        if (o.excludes && OptionGiven(o, parsed) && OptionGiven(table, o.excludes, parsed)) {
            *error = m::Exclude(o.name, o.excludes);
            return false;
        }
    out = parsed;
    return true;
}
