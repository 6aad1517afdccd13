/*
 * Takes one command line of the tool from its words to an exit code. Run sets up the context and a
 * batch of files; RunCommand then pulls out the options common to the commands, reads the command
 * from the front of what is left and passes the remaining words, sorted by Arguments, to that
 * command's function. Errors found on the way travel as exceptions up to RunCommand, which turns
 * them into a message on the error stream and an exit code. Files handed to KeepFile wait in the
 * shared batch and are committed only once the command has returned kExitOk and standard output
 * has been flushed without an error.
 */
#include "cli/cli.h"

#include "core/text/catalogue.h"
#include "core/text/text.h"
#include "cli/standard_output.h"

#include "core/files/io_error.h"
#include "core/files/text_file.h"
#include "system_locale/decimal_separator.h"

#include <QByteArray>

#include <new>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#ifndef LATINSQUARE_VERSION
// Used when the build does not define the version, so that --version still has something to print:
// "latinsquare-cli 0".
#define LATINSQUARE_VERSION "0"
#endif

namespace ls::cli {

// Sorts the words into flags, single options, repeatable options and positional words in one pass
// from left to right. The three lists name what the command accepts; a name in none of them throws
// UsageError, so an Arguments that exists holds only accepted names. Values are kept as text here
// and are not checked until IntOption, OpenRangeOption or the command reads them.
Arguments::Arguments(const std::vector<std::string>& words, const std::vector<std::string>& valued,
                     const std::vector<std::string>& flags, const std::vector<std::string>& repeatable)
{
    auto known = [](const std::vector<std::string>& list, const std::string& name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    for (std::size_t k = 0; k < words.size(); ++k) {
        const std::string& word = words[k];
        // Only a word of at least three characters starting with "--" is an option. A bare "--"
        // and a word with a single dash, such as "-3", are therefore positional.
        if (word.size() > 2 && word.rfind("--", 0) == 0) {
            std::string name = word.substr(2);
            std::optional<std::string> value;
            // Only the first "=" splits the word, so a value may hold others: "--sheet=a=b" gives
            // the name "sheet" and the value "a=b". With "--sheet=" the value is present but
            // empty, which is not the same as no value.
            if (const auto eq = name.find('='); eq != std::string::npos) {
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
            }
            // Given twice, an option would leave the user guessing which of
            // the two counts (--alpha 0.05 --alpha 0.5, --test anova --test c).
            const bool repeated = options_.count(name) > 0 || known(flags_, name);
            // The parameter flags holds the names allowed, the member flags_ those met so far. A
            // flag written with a value, as in "--summary=yes", does not pass here and goes on to
            // the test below, which refuses it as unknown unless the name is also listed as taking
            // a value.
            if (known(flags, name) && !value) {
                if (repeated)
                    throw UsageError("option " + Quote("--" + name) + " is given more than once");
                flags_.push_back(name);
                continue;
            }
            if (!known(valued, name) && !known(repeatable, name))
                throw UsageError("unknown option " + Quote("--" + name));
            // A repeatable option does not trip this: its values go to repeated_, and the test for
            // repetition looks only in options_ and flags_.
            if (repeated)
                throw UsageError("option " + Quote("--" + name) + " is given more than once");
            // Without "=", the next word is the value whatever it looks like, so "--difference -2"
            // gives "-2". Advancing k consumes that word; otherwise the loop would read it again
            // as a positional word or as an option.
            if (!value) {
                if (k + 1 >= words.size())
                    throw UsageError("option " + Quote("--" + name) + " needs a value");
                value = words[++k];
            }
            if (known(repeatable, name))
                repeated_.emplace_back(name, *value);
            else
                options_[name] = *value;
        } else {
            positional_.push_back(word);
        }
    }
}

// Gives the values in the order they stood on the command line, because repeated_ is a list of
// pairs and not a map. The result is empty when the option was not given.
std::vector<std::string> Arguments::Repeated(const std::string& name) const
{
    std::vector<std::string> values;
    for (const auto& [option, value] : repeated_)
        if (option == name)
            values.push_back(value);
    return values;
}

// An empty result means that the option was not given; one given with an empty value returns an
// empty string, so callers can tell the two apart.
std::optional<std::string> Arguments::Option(const std::string& name) const
{
    const auto it = options_.find(name);
    if (it == options_.end())
        return std::nullopt;
    return it->second;
}

bool Arguments::Flag(const std::string& name) const
{
    return std::find(flags_.begin(), flags_.end(), name) != flags_.end();
}

// The range includes both ends, and the fallback is returned without being checked against it. An
// absent option is the only way to get the fallback: text that is not a number throws instead.
int Arguments::IntOption(const std::string& name, int fallback, int low, int high) const
{
    const auto text = Option(name);
    if (!text)
        return fallback;
    int value = 0;
    // from_chars ignores the locale and accepts neither leading spaces nor a plus sign. It stops
    // at the first character that does not fit, so the test that it reached the end is what
    // refuses "12x" and "3.5"; a number too large for an int comes back as an error code.
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (ec != std::errc() || end != text->data() + text->size() || value < low || value > high)
        throw UsageError("--" + name + " takes a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not " + Quote(*text));
    return value;
}

// Both ends are excluded, unlike in IntOption: with low 0 and high 1, "0.05" passes while "0" and
// "1" are refused. The number is read with a decimal point whatever --decimal-separator says, so
// "0,05" is refused, as reading stops at the comma.
double Arguments::OpenRangeOption(const std::string& name, double fallback, double low, double high) const
{
    const auto text = Option(name);
    if (!text)
        return fallback;
    double value = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The range test is written as a negation so that it also refuses "nan", which from_chars
    // accepts: comparisons with it are false, and a plain "value <= low || value >= high" would
    // let it through.
    if (ec != std::errc() || end != text->data() + text->size() || !(value > low && value < high))
        throw UsageError("--" + name + " takes a number strictly between " + std::to_string(low).substr(0, 3) +
                         " and " + std::to_string(high).substr(0, 3) + ", not " + Quote(*text));
    return value;
}

// Only the path is put in lower case, so the extension must be passed in lower case and with its
// dot: "Plan.CSV" matches ".csv", while ".CSV" as the argument would match nothing.
bool HasExtension(const std::string& path, const char* extension)
{
    return QByteArray::fromStdString(path).toLower().endsWith(extension);
}

// Whatever pieces of input the message holds, it stays one line of
// printable text: no line break can forge a second message, no terminal
// escape reaches the terminal.
void Complain(const Context& context, const std::string& message)
{
    context.err << "latinsquare-cli: " << OneLine(message) << '\n';
}

// The message goes to the error stream at once and, when the context has a list for warnings, is
// also kept there as one line without the "warning: " prefix.
void Warn(const Context& context, const std::string& message)
{
    Complain(context, "warning: " + message);
    if (context.warnings)
        context.warnings->push_back(OneLine(message));
}

std::string Quote(std::string_view input) { return "'" + InputExcerpt(input) + "'"; }

// With a batch in the context the bytes are only held, so a successful return does not mean that
// the file exists yet, and a write error may surface only when Run commits the batch. Without a
// batch the file is written immediately and an error reaches the caller from here.
void KeepFile(const Context& context, const std::string& path, std::string bytes)
{
    if (context.files)
        context.files->Add(path, std::move(bytes));
    else
        WriteFileReplacing(path, bytes);
}

// Must be called before anything is written, since it protects the inputs from being replaced by
// an output. It returns normally when the paths are distinct and throws UsageError at the first
// clash, naming both files by their roles.
void RefuseSameFiles(const std::vector<NamedPath>& inputs, const std::vector<NamedPath>& outputs)
{
    for (std::size_t k = 0; k < outputs.size(); ++k) {
        const NamedPath& output = outputs[k];
        for (const NamedPath& input : inputs)
            if (SameFile(output.path, input.path))
                throw UsageError(output.role + " " + Quote(output.path) + " is the same file as " + input.role + " " +
                                 Quote(input.path) + ", which writing it would destroy");
        // Comparing with the earlier outputs alone covers each pair once and keeps an output from
        // being compared with itself: for A, B, C the pairs are B with A, then C with A and C with
        // B.
        for (std::size_t other = 0; other < k; ++other)
            if (SameFile(output.path, outputs[other].path))
                throw UsageError(output.role + " " + Quote(output.path) + " is the same file as " +
                                 outputs[other].role + " " + Quote(outputs[other].path));
    }
}

// kExitOk here means that the lines were handed on, not that they arrived. A file is left to
// KeepFile, and a failure of standard output is found later by CheckStandardOutput.
int EmitLines(const Context& context, const std::vector<std::string>& lines,
              const std::optional<std::string>& output)
{
    if (output) {
        KeepFile(context, *output, TextFileBytes(lines));
        return kExitOk;
    }
    for (const auto& line : lines)
        context.out << line << '\n';
    return kExitOk;
}

namespace {

// The commands and their options, the same words in both languages.
constexpr const char* kSynopsis =
"  latinsquare-cli analyse FILE --test anova|bennett|zimmerman|c|m [--alpha A]\n"
    "                          [--layout LAYOUT.csv] [--rows shared|within]\n"
    "                          [--columns shared|within] [--p-values] [--summary]\n"
    "                          [--permutations N] [--carryover]\n"
    "                          [--format text|json] [--output REPORT|REPORT.html]\n"
    "                          [--residual-chart CHART.svg|CHART.pdf|CHART.png|CHART.bmp]\n"
    "                          [--comparisons tukey|lsd|bonferroni|holm|scheffe|duncan|snk|dunnett]\n"
    "                          [--control LABEL] [--alternative two-sided|greater|less]\n"
    "                          [--polynomial] [--contrast \"NAME: c1,c2,...\"]...\n"
    "                          [--contrast-adjust none|bonferroni|holm|scheffe] [--sheet NAME]\n"
    "  latinsquare-cli exact c|m [--size N] [--output TABLE]\n"
    "  latinsquare-cli design --size N [--squares S] [--seed S] [--williams]\n"
    "                         [--output PLAN.csv|PLAN.xlsx]\n"
    "  latinsquare-cli power [--size N] [--trials T] [--level L]\n"
    "                        [--distribution uniform|exponential|triangular|normal]\n"
    "                        [--critical approximation|report] [--threads K]\n"
    "                        [--format text|csv] [--output LOG]\n"
    "                        [--chart CHART.svg|CHART.pdf|CHART.png|CHART.bmp]\n"
    "  latinsquare-cli plan --size N --sd SIGMA (--difference D | --means M1,M2,...\n"
    "                       | --effect-size F) [--squares S] [--power P]\n"
    "                       [--rows shared|within] [--columns shared|within]\n"
    "                       [--williams] [--alpha A] [--format text|json|csv]\n"
    "                       [--chart CHART.svg|CHART.pdf|CHART.png|CHART.bmp]\n"
    "  latinsquare-cli convert IN OUT [--long] [--sheet NAME]\n"
    "  latinsquare-cli --help | --version\n";

// UsageText puts this directly after the synopsis, hence the empty line at its start. The option
// names, ranges and defaults in it are plain text, so a change to an option accepted in RunCommand
// has to be made here, in the synopsis and in the Spanish text as well.
constexpr const char* kEnglishHelp =
    "\n"
    "FILE, IN and OUT are .asc tables (the cyclic layout) or .csv files; FILE and IN\n"
    "may also be .xlsx or .ods workbooks (the first sheet, or --sheet NAME), and OUT\n"
    "and design's --output an .xlsx plan sheet. A long CSV,\n"
    "one record per plot with the columns fila,columna,tratamiento,respuesta (or\n"
    "row,column,treatment,response), carries its own treatment layout; treatments are\n"
    "numbers 1..n or labels. analyse takes it directly, and for an .asc FILE\n"
    "--layout names a long CSV whose responses may be empty. design draws a Latin\n"
    "square of size N (3 to 100) at random, the same one for the same --seed, and\n"
    "prints it as a long CSV with empty responses (without --seed the seed is said\n"
    "on standard error). convert writes a long CSV when IN is one or with --long,\n"
    "otherwise the table CSV; a layout other than the cyclic one never goes into an\n"
    ".asc.\n"
    "\n"
    "In a long CSV an empty or NA response is a lost plot, and a column square\n"
    "(cuadrado) names the squares of a replicated experiment; analyse fits them by\n"
    "least squares, --rows and --columns saying whether the rows (columns) are the\n"
    "same units in every square (shared) or new ones (within, the default). design\n"
    "--squares S draws S squares into one plan with a square column.\n"
    "\n"
    "Every command also takes --decimal-separator . or --decimal-separator ,\n"
    "(default: the decimal point of the system locale) and --language es|en, the\n"
    "language of the reports, of what is said about the files read and of the column\n"
    "names of the files written (default es, Spanish; JSON keys stay as they are).\n"
    "analyse --p-values adds the block \"P-values\" below the report; --summary adds\n"
    "the blocks \"Summary\" and \"Diagnostics\" of the analysis of variance and\n"
    "--residual-chart writes its residual charts; --output REPORT.html writes one HTML\n"
    "page; --format json prints one JSON object with the figures, the p-values and the\n"
    "report. --comparisons adds the pairwise comparisons by that method (dunnett:\n"
    "each treatment against --control), --polynomial the orthogonal polynomial\n"
    "contrasts of treatments that are doses, --contrast a contrast of the treatment\n"
    "means (repeatable; one coefficient per treatment, summing to 0). The JSON has\n"
    "the randomization p-value only with --p-values; --permutations N takes it from\n"
    "N random permutations instead of every one (up to 7 x 7) or 100,000.\n"
    "analyse --carryover fits a cross-over trial (rows periods, columns subjects, as\n"
    "design --williams plans it) with the carry-over of each treatment into the next\n"
    "period; the periods are shared by the squares unless --rows within.\n";

// The same paragraphs in the same order as the English help. The option names and their values
// stay untranslated, because the words are parsed identically in both languages.
constexpr const char* kSpanishHelp =
    "\n"
    "FILE, IN y OUT son tablas .asc (la disposición cíclica) o archivos .csv; FILE e IN\n"
    "pueden ser también libros .xlsx u .ods (la primera hoja, o --sheet NOMBRE), y OUT\n"
    "y el --output de design una hoja de plan .xlsx. Un CSV largo, un registro por\n"
    "parcela con las columnas fila,columna,tratamiento,respuesta (o\n"
    "row,column,treatment,response), trae su propia disposición de tratamientos; los\n"
    "tratamientos son números 1..n o etiquetas. analyse lo toma directamente, y para un\n"
    "FILE .asc --layout nombra un CSV largo cuyas respuestas pueden estar vacías. design\n"
    "sortea un cuadrado latino de tamaño N (3 a 100), el mismo para la misma --seed, y\n"
    "lo escribe como CSV largo con las respuestas vacías (sin --seed la semilla se dice\n"
    "en la salida de errores). convert escribe un CSV largo cuando IN lo es o con\n"
    "--long, si no la tabla CSV; una disposición que no es la cíclica nunca va a un\n"
    ".asc.\n"
    "\n"
    "En un CSV largo una respuesta vacía o NA es una parcela perdida, y una columna\n"
    "cuadrado (square) nombra los cuadrados de un experimento replicado; analyse los\n"
    "ajusta por mínimos cuadrados, y --rows y --columns dicen si las filas (columnas)\n"
    "son las mismas unidades en todos los cuadrados (shared) o nuevas (within, por\n"
    "omisión). design --squares S sortea S cuadrados en un plan con columna cuadrado.\n"
    "\n"
    "Toda orden admite también --decimal-separator . o --decimal-separator ,\n"
    "(por omisión: el separador decimal de la configuración regional) y --language\n"
    "es|en, el idioma de los informes, de lo que se dice de los archivos leídos y de\n"
    "los nombres de columna de los archivos escritos (por omisión es, español; las\n"
    "claves del JSON no cambian).\n"
    "analyse --p-values añade el bloque \"Valores p\" tras el informe; --summary añade\n"
    "los bloques \"Resumen\" y \"Diagnóstico\" del análisis de varianza y\n"
    "--residual-chart escribe sus gráficos de residuos; --output INFORME.html escribe una\n"
    "página HTML; --format json escribe un objeto JSON con las cifras, los valores p y el\n"
    "informe. --comparisons añade las comparaciones por pares con ese método (dunnett:\n"
    "cada tratamiento contra --control), --polynomial los contrastes polinómicos\n"
    "ortogonales de tratamientos que son dosis, --contrast un contraste de las medias\n"
    "de los tratamientos (repetible; un coeficiente por tratamiento, que suman 0). El\n"
    "JSON lleva el valor p de aleatorización sólo con --p-values; --permutations N lo\n"
    "toma de N permutaciones al azar en lugar de todas (hasta 7 x 7) o de 100.000.\n"
    "analyse --carryover analiza un cross-over (filas periodos, columnas sujetos, como\n"
    "lo planea design --williams) con el efecto residual de cada tratamiento en el\n"
    "periodo siguiente; los periodos son comunes a los cuadrados salvo con --rows within.\n";

} // namespace

// Only the heading and the explanations depend on the language; the synopsis is shared. Any
// language other than Spanish gets the English text.
std::string UsageText(Language language)
{
    if (language == Language::Spanish)
        return std::string("uso:\n") + kSynopsis + kSpanishHelp;
    return std::string("usage:\n") + kSynopsis + kEnglishHelp;
}

namespace {

// Pulls "--NAME X" (or "--NAME=X") out of the words, wherever it stands:
// the options every command takes.
std::optional<std::string> TakeCommonOption(std::vector<std::string>& words, const std::string& name)
{
    // The name is compared as a whole word or with its "=" attached, so "--languages" is not
    // mistaken for "--language"; it stays among the words for Arguments to judge.
    const std::string option = "--" + name;
    std::optional<std::string> found;
    for (std::size_t k = 0; k < words.size(); ++k) {
        std::string value;
        // The number of words the option takes up, to be erased below: 2 for "--language en", 1
        // for "--language=en".
        std::size_t span = 0;
        if (words[k] == option) {
            if (k + 1 >= words.size())
                throw UsageError("option '" + option + "' needs a value");
            value = words[k + 1];
            span = 2;
        } else if (words[k].rfind(option + "=", 0) == 0) {
            value = words[k].substr(option.size() + 1);
            span = 1;
        } else {
            continue;
        }
        // Arguments cannot catch this repetition, because the option has been removed from the
        // words by the time it sees them.
        if (found)
            throw UsageError("option '" + option + "' is given more than once");
        found = value;
        // Erasing moves the next unread word to position k, so k steps back to meet the loop's
        // increment. From "--language en design", with k at 0, only "design" remains. Stepping
        // back from 0 wraps the unsigned k around, which is well defined, and the increment brings
        // it to 0 again.
        words.erase(words.begin() + k, words.begin() + k + span);
        --k;
    }
    return found;
}

// Removes the option from the words as well as reading it. The separator of the system is asked
// for only when the option is absent, so giving it makes the result independent of the machine's
// settings.
char TakeDecimalSeparator(std::vector<std::string>& words)
{
    const auto value = TakeCommonOption(words, "decimal-separator");
    if (!value)
        return ReportDecimalSeparator();
    if (*value != "." && *value != ",")
        throw UsageError("--decimal-separator takes '.' or ',', not " + Quote(*value));
    // The check above leaves only "." or ",", so the text is known to have a first character.
    return (*value)[0];
}

// Spanish unless --language says otherwise: every script and stored report
// made before the option existed keeps its bytes.
Language TakeLanguage(std::vector<std::string>& words)
{
    const auto value = TakeCommonOption(words, "language");
    if (!value)
        return Language::Spanish;
    const auto language = LanguageFromCode(*value);
    if (!language)
        throw UsageError("--language takes es (Spanish) or en (English), not " + Quote(*value));
    return *language;
}

// Said for a std::bad_alloc wherever it comes from: the one line a user
// sees instead of an abort, naming what could not be done.
std::string OutOfMemory(Language language, const std::string& command)
{
    // The command is still empty when memory ran out while the common options were being taken,
    // before the first word was read as a command.
    if (command.empty())
        return Say(language, "no hay memoria suficiente para leer la orden");
    return Say(language, "no hay memoria suficiente para la orden {}", {Quote(command)});
}

// The error carries an errno number. The text from strerror is copied into a string at once, as a
// later call may overwrite the buffer it points to.
std::string SystemReason(const IoError& error)
{
    return std::strerror(error.error());
}

// Every command ends here: output that did not reach standard output is an
// input/output error like any other.
int CheckStandardOutput(const Context& context, int code)
{
    // Output may still sit in the buffer, where a full disk or a closed pipe has not been noticed
    // yet. Without the flush the stream could look good here and fail after the exit code was
    // decided.
    context.out.flush();
    if (context.out)
        return code;
    // Only a StandardOutput buffer remembers the system's error number. With another kind of
    // buffer, such as that of a string stream, the cast gives null and the general EIO is
    // reported. The result is kExitIo even when the command itself had ended with another code.
    const auto* buffer = dynamic_cast<const StandardOutput*>(context.out.rdbuf());
    const int error = buffer && buffer->Error() != 0 ? buffer->Error() : EIO;
    Complain(context, std::string("standard output: ") + std::strerror(error));
    return kExitIo;
}

// Translates the outcome of a command into an exit code. The context is not const because the
// separator and the language are filled in here, before a command reads them. The command's name
// is declared outside the try block so that the handler for exhausted memory can still name it.
int RunCommand(const std::vector<std::string>& args, Context& context)
{
    std::ostream& out = context.out;
    std::ostream& err = context.err;
    std::string command;
    try {
        std::vector<std::string> words = args;
        // The common options come out first, wherever they stand, so that the front word is the
        // command: "--language en design --size 5" leaves "design --size 5". It also means that
        // the option lists below need not name them.
        context.decimalSeparator = TakeDecimalSeparator(words);
        context.language = TakeLanguage(words);
        if (words.empty())
            throw UsageError("no command given");
        command = words.front();
        words.erase(words.begin());
        if (command == "--help" || command == "-h" || command == "help") {
            out << UsageText(context.language);
            return kExitOk;
        }
        if (command == "--version") {
            out << "latinsquare-cli " << LATINSQUARE_VERSION << '\n';
            return kExitOk;
        }
        // The lists are, in order, the options with a value, the flags and the repeatable options.
        // An option missing from them is refused as unknown before Analyse runs, so a new one has
        // to be added here as well as read there.
        if (command == "analyse")
            return Analyse(Arguments(words,
                                     {"test", "alpha", "output", "layout", "format", "residual-chart", "rows",
                                      "columns", "comparisons", "control", "alternative", "contrast-adjust",
                                      "permutations", "sheet"},
                                     {"p-values", "summary", "polynomial", "carryover"}, {"contrast"}),
                           context);
        if (command == "exact")
            return Exact(Arguments(words, {"size", "output"}), context);
        if (command == "power")
            return Power(Arguments(words, {"size", "trials", "level", "distribution", "critical", "threads", "format", "output",
                                            "chart"}),
                         context);
        if (command == "convert")
            return Convert(Arguments(words, {"sheet"}, {"long"}), context);
        if (command == "plan")
            return Plan(Arguments(words, {"size", "sd", "difference", "means", "effect-size", "squares", "power", "rows",
                                          "columns", "alpha", "format", "chart"},
                                    {"williams"}),
                        context);
        if (command == "design")
            return Design(Arguments(words, {"size", "squares", "seed", "output"}, {"williams"}), context);
        // Reached only when no command matched, since each branch above returns.
        throw UsageError("unknown command " + Quote(command));
    } catch (const UsageError& e) {
        // A usage error is the one kind followed by the usage text; the other handlers print their
        // message alone.
        Complain(context, e.what());
        err << UsageText();
        return kExitUsage;
    } catch (const IoError& e) {
        Complain(context, e.path() + ": " + SystemReason(e));
        return kExitIo;
    } catch (const ProgramError& e) {
        Complain(context, e.what());
        return kExitIo;
    } catch (const std::bad_alloc&) {
        // This handler must stand before the one for std::exception, from which bad_alloc derives;
        // otherwise exhausted memory would be reported as an internal error.
        Complain(context, OutOfMemory(context.language, command));
        return kExitIo;
    } catch (const std::exception& e) {
        // The reason may be one of the core's own (a workbook that cannot be
        // made), which the catalogue says in the language.
        Complain(context, Say(context.language, "error interno: {}", {Say(context.language, e.what())}));
        return kExitIo;
    } catch (...) {
        // Something thrown that is not a std::exception has no message to show, so only the
        // general line is printed.
        Complain(context, Say(context.language, "error interno"));
        return kExitIo;
    }
}

// The files of a run that ended well, written together.
int WriteKeptFiles(Context& context, FileBatch& files)
{
    // Run calls this after RunCommand has returned, so the handlers there no longer apply and
    // errors in writing are reported here. Exceptions other than these two kinds pass on to the
    // caller.
    try {
        files.Commit();
        return kExitOk;
    } catch (const IoError& e) {
        Complain(context, e.path() + ": " + SystemReason(e));
    } catch (const std::bad_alloc&) {
        Complain(context, Say(context.language, "no hay memoria suficiente para escribir los archivos"));
    }
    return kExitIo;
}

} // namespace

// Files are written last, and only for a run that succeeded so far. The streams are passed in
// rather than fixed, so a caller can collect the output in a stream of its own.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool errIsTerminal)
{
    Context context{out, err, '.', nullptr, false, nullptr, {}};
    context.errIsTerminal = errIsTerminal;
    // The context keeps only a pointer to the batch, so the batch has to live until the command
    // and the commit are over.
    FileBatch files;
    context.files = &files;
    // The command runs first, as the argument of the call, and its output is then flushed and
    // checked.
    const int code = CheckStandardOutput(context, RunCommand(args, context));
    // A failed command, or output that could not be delivered, ends here without a commit. A run
    // whose standard output fails therefore returns kExitIo and leaves its kept files uncommitted.
    if (code != kExitOk)
        return code;
    return WriteKeptFiles(context, files);
}

} // namespace ls::cli
